// Saves what a window last showed, read back from the host, as a PNG under the build folder's
// "x11-shots/", so that a person can look at what an X11 test saw.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
class Window;
}

namespace omrtest {

// The file written; empty when the window gave no pixels or the file could not be written.
std::filesystem::path SaveWindowShot(platform::Window& window, const std::string& name);
// The same for pixels read otherwise (RGBA, rows top to bottom), such as a captured screen.
std::filesystem::path SavePixelsShot(const std::vector<uint8_t>& rgba, int32_t width,
                                     int32_t height, const std::string& name);

}  // namespace omrtest
