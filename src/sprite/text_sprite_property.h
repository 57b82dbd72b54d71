// The text style (CTextSpriteProperty) and the text cache's key, ordered field by field.
#pragma once

#include <cstdint>
#include <string>

class CTextSpriteProperty {
 public:
  struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 255;
  };

  int32_t m_type = 0;
  int32_t m_size = 16;  // pixels
  Colour m_colour{255, 255, 255, 255};
  float m_bold = 0.0f;  // pixels
  float m_edge = 0.0f;  // pixels
  Colour m_edgeColour{0, 0, 0, 255};
};

// A copy of the style and the character text. Order: type, size, colour bytes (R, G, B, A as
// unsigned bytes), bold, edge, edge colour bytes, then the text (bytes, the shorter first on a
// common prefix).
class CTextSpriteCacheProperty {
 public:
  CTextSpriteCacheProperty(const CTextSpriteProperty& style, std::string text)
      : m_style(style), m_text(std::move(text)) {}

  bool operator<(const CTextSpriteCacheProperty& other) const;

  CTextSpriteProperty m_style;
  std::string m_text;
};
