// The parts state in a script int array: element 0 the unpacked length, then the zlib stream,
// four bytes an element in memory order, the last padded with zero bytes.
#pragma once

#include <cstdint>
#include <vector>

class IVMArray;

namespace partsengine {

/* A load inflates at most kFreeImageBytes plus kMaxImageRatio times the array's stream bytes and
 * refuses an array that claims a longer image, so a damaged or hostile array unpacks no more.
 * A save whose default deflate packs tighter than the bound is written in stored blocks instead:
 * every save loads back, but a state deflated tighter elsewhere is refused. */
inline constexpr int64_t kFreeImageBytes = int64_t(4) << 20;
inline constexpr int64_t kMaxImageRatio = 16;
bool ImageFitsStream(int64_t imageBytes, int64_t streamBytes);

// An empty image leaves the array untouched and succeeds.
bool PackFileImage(const std::vector<uint8_t>& image, IVMArray* array);
// False for fewer than two elements, a negative length or one beyond the bound above, and a
// stream that does not inflate to exactly that length (inflated once, into the claimed length);
// each but the first says why on the debug output, with the sizes.
bool UnpackFileImage(IVMArray* array, std::vector<uint8_t>& image);

}  // namespace partsengine
