// Builds font pack files for tests, benchmarks and fuzz seeds: fonts of sizes of 1-bit glyphs,
// and fields that break the header, the index or a glyph.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace omrtest {

struct FontPackGlyph {
  uint16_t width = 0;  // supersampled pixels
  // Rows top-down, one byte a pixel (non-zero: set); height × width bytes. Empty: no data.
  std::vector<uint8_t> pixels;
  std::optional<uint32_t> offset;              // default: where the writer puts the data
  std::optional<int32_t> stored;               // default: the zlib stream's size
  std::optional<std::vector<uint8_t>> packed;  // replaces the zlib stream
};

struct FontPackSize {
  int32_t height = 64;  // 4 × the text size
  std::vector<FontPackGlyph> glyphs;
};

struct FontPackWriter {
  std::string signature = std::string("FNA\0", 4);
  uint32_t zero = 0;
  std::optional<uint32_t> indexSize;  // default: the real index size
  std::vector<std::vector<FontPackSize>> fonts;

  std::vector<uint8_t> Build() const;
};

// A glyph whose pixels are w × h bytes from a function of (x, y).
template <typename F>
FontPackGlyph MakeGlyph(uint16_t width, int32_t height, F set) {
  FontPackGlyph glyph;
  glyph.width = width;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) glyph.pixels.push_back(set(x, y) ? 1 : 0);
  return glyph;
}

}  // namespace omrtest
