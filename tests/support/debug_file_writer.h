// Debug-information files for tests: a small body and the packed file around it, which switches
// a run into development mode when it lies beside the program file.
#pragma once

#include <cstdint>
#include <vector>

namespace omrtest {

// One line table of two lines, one source file "a.src" with 3 bytes, then the function count.
std::vector<uint8_t> DebugFileBody(int32_t functions);
// "QDBG", the version, "KEYC", then the packed body with its sizes (the unpacked size as given
// when not negative).
std::vector<uint8_t> DebugFileImage(const std::vector<uint8_t>& body, int32_t version = 3,
                                    int32_t claimedUnpacked = -1);

}  // namespace omrtest
