// Saves what a window last showed, read back from the host, as a PNG under the build folder's
// "x11-shots/", so that a person can look at what an X11 test saw.
#pragma once

#include <filesystem>
#include <string>

namespace platform {
class Window;
}

namespace omrtest {

// The file written; empty when the window gave no pixels or the file could not be written.
std::filesystem::path SaveWindowShot(platform::Window& window, const std::string& name);

}  // namespace omrtest
