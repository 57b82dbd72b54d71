// Picture files and game-folder files for the CG tests.
#include "support/cg_fixtures.h"

#include <fstream>

#include "support/picture_writers.h"
#include "support/qnt_writer.h"

namespace omrtest {

std::vector<uint8_t> SolidRgba(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> rgba;
  rgba.reserve(size_t(width) * size_t(height) * 4);
  for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, a});
  return rgba;
}

// Reorders each pixel from RGBA to the blue, green, red, alpha order of 32-bit bitmaps: 10, 20,
// 30, 255 goes in as 30, 20, 10, 255. The loop's bound drops an incomplete pixel at the end of the
// input instead of reading past it.
std::vector<uint8_t> Bmp32(int width, int height, const std::vector<uint8_t>& rgba) {
  BmpWriter bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bitCount = 32;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    bmp.pixels.insert(bmp.pixels.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
  return bmp.Build();
}

std::vector<uint8_t> Bmp8(int width, int height, const std::vector<uint8_t>& alpha) {
  BmpWriter bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bitCount = 8;
  bmp.pixels = alpha;
  return bmp.Build();
}

std::vector<uint8_t> Qnt(int width, int height, const std::vector<uint8_t>& rgba, bool colour,
                         bool alpha) {
  QntWriter qnt;
  qnt.SetPixels(width, height, rgba, colour, alpha);
  return qnt.Build();
}

bool WriteGameFile(const std::filesystem::path& root, const std::string& relative,
                   const std::vector<uint8_t>& bytes) {
  // An absolute `relative` would replace root entirely, so it must not start with a slash.
  const std::filesystem::path path = root / relative;
  // With an error code create_directories does not throw. If the folder could not be made, the
  // stream fails to open and the function returns false through the same check as a failed write.
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace omrtest
