// Builds small bitmap fonts (BDF, which FreeType reads) for tests of system-font text, so that
// what a face has or lacks never depends on the fonts installed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace omrtest {

struct BdfGlyph {
  uint32_t codePoint;  // Unicode
  int32_t advance;     // pixels
  // The glyph's box in pixels from the baseline: its left, and its top above the baseline.
  int32_t left;
  int32_t top;
  std::vector<std::string> rows;  // '#' set, anything else clear; all rows the same length
};

struct BdfFontWriter {
  std::string family = "Test Bitmap";
  int32_t pixelSize = 64;  // the only size the face has
  int32_t ascent = 56;     // the rest of pixelSize lies below the baseline
  std::vector<BdfGlyph> glyphs;

  std::string Build() const;
  bool Save(const std::filesystem::path& path) const;
};

// A 16-pixel face (ascent 14) whose every printable ASCII character is an 8-pixel cell inked
// over its columns 1-6 and rows 0-13, so that where text was drawn shows as blocks.
BdfFontWriter AsciiBlockFont(std::string family);

}  // namespace omrtest
