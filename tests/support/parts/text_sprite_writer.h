// Builds a text sprite's record (kind 13) for tests and fuzz seeds, field by field, so a test can
// also write what the reader must refuse (a highlight count the image cannot hold, a cut record).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace omrtest {

struct TextDecorationImage {
  int32_t type = 0, size = 16;
  int32_t r = 255, g = 255, b = 255;  // written b, g, r
  float weight = 0, edge = 0;
  int32_t er = 0, eg = 0, eb = 0;  // written eb, eg, er
  int32_t charSpacing = 0, lineSpacing = 0;
};

struct TextHighlightImage {
  int32_t first = 0, count = 0, r = 0, g = 0, b = 0;
};

struct TextSpriteImage {
  TextDecorationImage text;
  TextDecorationImage ruby{0, 10};
  bool showLineBreaks = false;
  int32_t elapsed = 0, perChar = 0, position = 7;
  int32_t area[4] = {0, 0, 0, 0};  // x, y, width, height
  std::optional<int32_t> count;    // default: the number of highlights
  std::vector<TextHighlightImage> highlights;
  std::string body;  // the stored text, markup included; written with its NUL
  bool tags = false, dashes = true;
  std::optional<size_t> cutAt;  // the record ends after this many bytes
};

// The 48-byte decoration record.
std::vector<uint8_t> WriteTextDecorationImage(const TextDecorationImage& decoration);
std::vector<uint8_t> WriteTextSpriteImage(const TextSpriteImage& image);

}  // namespace omrtest
