// The type numbers of the zoom, star, rotation and explosion effects.
#include "sprite/transition_3d_types.h"

#include <new>

#include "sprite/transition_explosion.h"
#include "sprite/transition_rotate.h"
#include "sprite/transition_zoom.h"

namespace viewtrans {

// Turns a type number into a new effect object, with the constructor flags selecting the variant
// within a family. The caller owns the result, which is only constructed here: its Create still
// has to run before it can draw. Null means either an unknown number or a failed allocation,
// because the nothrow form of new does not throw.
CDXTransitionType* Create3DTransitionType(int32_t type) {
  switch (type) {
    case 14:
      return new (std::nothrow) CDXTransitionZoomStar(true, false);
    case 15:
      return new (std::nothrow) CDXTransitionZoomStar(false, false);
    case 16:
      return new (std::nothrow) CDXTransitionZoomStar(true, true);
    case 17:
      return new (std::nothrow) CDXTransitionZoomStar(false, true);
    case 20:
      return new (std::nothrow) CDXTransitionRotateZ(true, true);
    case 21:
      return new (std::nothrow) CDXTransitionRotateZ(false, true);
    case 22:
      return new (std::nothrow) CDXTransitionRotateZ(true, false);
    case 23:
      return new (std::nothrow) CDXTransitionRotateZ(false, false);
    case 25:
      return new (std::nothrow) CDXTransitionRotate(false, false);
    case 26:
      return new (std::nothrow) CDXTransitionRotate(false, true);
    // The flag order here differs from 20 to 23, so flags cannot be computed from the number by
    // one shared rule.
    case 28:
      return new (std::nothrow) CDXTransitionRotate(true, true);
    case 29:
      return new (std::nothrow) CDXTransitionRotate(true, false);
    case 34:
      return new (std::nothrow) CDXTransitionPolyExplosion;
    case 48:
      return new (std::nothrow) CDXTransitionZoomInCrossFade;
    default:
      return nullptr;
  }
}

}  // namespace viewtrans
