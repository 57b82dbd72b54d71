// Window shots through the host's read-back and libpng.
#include "support/window_shot.h"

#include <png.h>

#include <fstream>
#include <vector>

#include "platform/host/window.h"
#include "support/picture_writers.h"

namespace omrtest {

std::filesystem::path SaveWindowShot(platform::Window& window, const std::string& name) {
  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  // An empty path is the sign of failure here and in SavePixelsShot.
  if (!window.ReadPresentedPixels(&rgba, &width, &height)) return {};
  return SavePixelsShot(rgba, width, height, name);
}

std::filesystem::path SavePixelsShot(const std::vector<uint8_t>& rgba, int32_t width,
                                     int32_t height, const std::string& name) {
  // Widening before the multiplication matters: 30000 by 20000 pixels need 2400000000 bytes, more
  // than an int32_t holds. A buffer longer than needed is accepted.
  if (width < 1 || height < 1 || rgba.size() < size_t(width) * size_t(height) * 4) return {};
  const std::vector<uint8_t> file = BuildPng(width, height, PNG_COLOR_TYPE_RGBA, 8, rgba);
  std::error_code error;
  const std::filesystem::path folder = OMR_X11_SHOTS_DIR;
  // The error is not read here: if the folder is missing, opening the file fails and the stream
  // test at the end yields the empty path.
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path path = folder / (name + ".png");
  // A shot saved earlier under the same name is replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  return out ? path : std::filesystem::path();
}

}  // namespace omrtest
