// Builds bitmap, TGA and PNG pictures for tests, benchmarks and fuzz seeds.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace omrtest {

// A Windows bitmap with the 54-byte headers. Pixels are given top-down in file order (blue,
// green, red[, fourth byte] or the 8-bit index), bitCount / 8 bytes each; Build lays the rows
// out bottom-up with 4-byte padding (after a zero palette of coloursUsed entries, 256 when 0,
// for 8 bits).
struct BmpWriter {
  int32_t width = 1;
  int32_t height = 1;
  uint16_t bitCount = 24;
  uint32_t coloursUsed = 0;
  std::vector<uint8_t> pixels;
  std::optional<size_t> truncateTo;  // cut the file to this many bytes

  std::vector<uint8_t> Build() const;
};

// A TGA file with the 18-byte header and a version 2 footer ("TRUEVISION-XFILE."). The pixel
// data is written as given: rows bottom-up, or run-length packets for type 10 (RlePackets
// builds them).
struct TgaWriter {
  uint8_t imageType = 2;
  uint16_t width = 1;
  uint16_t height = 1;
  uint8_t depth = 24;
  std::vector<uint8_t> data;  // the pixel data after the header
  bool footer = true;

  std::vector<uint8_t> Build() const;
};

// Run-length packets of one pixel value repeated count times (count 1 to 128).
std::vector<uint8_t> TgaRunPacket(int count, const std::vector<uint8_t>& pixel);
// A raw packet of the given pixels (1 to 128 pixels of bytes bytes each).
std::vector<uint8_t> TgaRawPacket(const std::vector<uint8_t>& pixels, int bytes);

// A PNG through libpng's writer; rows top-down in PNG sample order (R, G, B[, A], 16-bit samples
// big-endian), tightly packed.
enum class PngInterlace { kNone, kAdam7 };
std::vector<uint8_t> BuildPng(int width, int height, int colourType, int bitDepth,
                              const std::vector<uint8_t>& samples,
                              PngInterlace interlace = PngInterlace::kNone);

}  // namespace omrtest
