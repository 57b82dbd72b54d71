// The parts state in a script int array: element 0 the unpacked length, then the zlib stream,
// four bytes an element in memory order, the last padded with zero bytes.
#pragma once

#include <cstdint>
#include <vector>

class IVMArray;

namespace partsengine {

// An empty image leaves the array untouched and succeeds.
bool PackFileImage(const std::vector<uint8_t>& image, IVMArray* array);
// False for fewer than two elements, a negative length or one beyond what the stream can hold,
// and a stream that does not inflate to exactly that length.
bool UnpackFileImage(IVMArray* array, std::vector<uint8_t>& image);

}  // namespace partsengine
