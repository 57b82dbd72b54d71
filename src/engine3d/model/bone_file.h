// The ".bone" file beside a model: per-bone physics settings and the collision shapes.
#pragma once

#include <cstddef>
#include <cstdint>

/* Integers are 32-bit signed and floats 32-bit IEEE, both little-endian.

     tag            4   "BON" and its NUL
     version        4   0
     bone count     4   the skeleton's bone count
     bone records   40  each, in bone order:
        0   4   physics flag (any value but 0 sets it; written 1 or 0)
        4  12   lower angle limits x, y, z (degrees)
       16  12   upper angle limits x, y, z (degrees)
       28   4   drag
       32   4   mass
       36   4   collision damping
     shape count    4
     shape records  40 + 4 · n each:
        0   4   kind (0 sphere)
        4  12   point 1 x, y, z (in the bone's space)
       16  12   point 2 x, y, z
       28   4   radius
       32   4   bone index
       36   4   n, the index list length
       40  4n   the index list (stored ascending without repeats)

   The file is named after the model: "<name>.pol.bone". A reader that stops at a cut or a wrong
   header keeps what it stored before: each bone once its whole record was read, the shape list
   replaced only once the shape count was read, then each shape once it was whole. Values are
   stored as they come (bone indices out of range, negative radii, crossed limits): the physics
   tolerates them. */
namespace murlengine::bonefile {

inline constexpr char kTag[] = "BON";
inline constexpr int32_t kVersion = 0;
inline constexpr size_t kBoneRecordSize = 40;
inline constexpr size_t kShapeRecordSize = 40;

}  // namespace murlengine::bonefile
