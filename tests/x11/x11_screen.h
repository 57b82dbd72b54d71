// What the X server shows on its screen, read back from the root window: the pixels a person
// sees, whatever size the runtime believes its window has.
#pragma once

#include <cstdint>
#include <vector>

namespace omrtest {

// The whole screen as RGBA rows, top to bottom; false when the display cannot be read.
bool ReadX11Screen(std::vector<uint8_t>* rgba, int32_t* width, int32_t* height);

}  // namespace omrtest
