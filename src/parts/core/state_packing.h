// The parts state in a script int array: element 0 the unpacked length, then the zlib stream,
// four bytes an element in memory order, the last padded with zero bytes.
#pragma once

#include <cstdint>
#include <vector>

class IVMArray;

namespace partsengine {

/* What a load unpacks is budgeted by what the array holds: a state's image may pass its stream
 * by kFreeImageBytes plus kMaxImageRatio times the stream, so a small damaged or hostile array
 * never costs more than a bounded multiple of its own size. The allowance is wide enough for the
 * states games save (a few MiB that deflate a few times over), so saves of earlier builds load; a
 * save whose default deflate packs tighter than the budget is written in stored blocks instead,
 * which any load accepts. */
inline constexpr int64_t kFreeImageBytes = int64_t(4) << 20;
inline constexpr int64_t kMaxImageRatio = 16;
bool ImageFitsStream(int64_t imageBytes, int64_t streamBytes);

// An empty image leaves the array untouched and succeeds.
bool PackFileImage(const std::vector<uint8_t>& image, IVMArray* array);
// False for fewer than two elements, a negative length or one beyond the budget above, and a
// stream that does not inflate to exactly that length (inflated once, into the claimed length).
bool UnpackFileImage(IVMArray* array, std::vector<uint8_t>& image);

}  // namespace partsengine
