// The character style every text of a part is drawn in (CCharSpriteProperty), the style with its
// character and line spacing (CTextDecoration) with its record, dump and EX keys, and the copy of
// a style into the sprite engine's current text property.
#pragma once

#include <cstdint>
#include <string>

#include "parts/core/color_rgba.h"
#include "platform/file_image.h"

namespace common {
class CEXReader;
}

namespace partsengine {

class IPartsSpriteEngine;

/* Font number, nominal size (pixels), glyph colour, extra stroke ("bold") and outline widths in
 * pixels and the outline colour. Both alphas are 255 whenever a colour is set through a
 * constructor or a setter; only a direct assignment of a member makes them differ. */
class CCharSpriteProperty {
 public:
  CCharSpriteProperty() { m_colour.Set(255, 255, 255), m_edgeColour.Set(0, 0, 0); }
  // Type and size as given; each colour channel clamped to 0..255, both alphas 255.
  CCharSpriteProperty(int32_t type, int32_t size, int32_t r, int32_t g, int32_t b, float weight,
                      float edge, int32_t er, int32_t eg, int32_t eb);
  virtual ~CCharSpriteProperty() = default;
  CCharSpriteProperty(const CCharSpriteProperty&) = default;
  CCharSpriteProperty& operator=(const CCharSpriteProperty&) = default;

  // Every field, alphas included; floats by plain equality (a NaN equals nothing).
  bool operator==(const CCharSpriteProperty& other) const;
  bool operator!=(const CCharSpriteProperty& other) const { return !(*this == other); }

  /* The square one character occupies: the size rounded up to even, plus twice the larger of the
   * rounded-up weight and edge, each capped at the size. */
  int32_t GetCellSize() const;
  // The size that gives this cell (an odd cell counts one more), without any cap.
  void SetCellSize(int32_t cell);

  int32_t m_type = 0;
  int32_t m_size = 16;
  CColorRGBA m_colour;
  float m_weight = 0.0f;
  float m_edge = 0.0f;
  CColorRGBA m_edgeColour;
};

/* A style with the pixels added between two characters of a run and between two rows.
 * Its record, 48 bytes little-endian without tag or version:
 *   0 font type, 4 font size, 8 colour b, 12 g, 16 r (int32 each),
 *   20 weight, 24 edge width (float32),
 *   28 edge colour b, 32 g, 36 r, 40 character spacing, 44 line spacing (int32 each).
 * Alphas are not stored: they read back as 255, colours clamped. */
class CTextDecoration {
 public:
  CTextDecoration() = default;
  virtual ~CTextDecoration() = default;
  CTextDecoration(const CTextDecoration&) = default;
  CTextDecoration& operator=(const CTextDecoration&) = default;

  bool WriteBinary(fileimage::CFileImageMaker& out) const;
  // False, with the decoration unchanged, when the image holds less than the whole record.
  bool ReadBinary(fileimage::CFileImageAnalyser& in);
  // Eight lines "prefix key = value\r\n".
  bool DumpText(const std::string& prefix, std::string& out) const;
  // The eight keys under "prefix."; a missing key reads as 0.
  bool LoadEX(const common::CEXReader& node, const std::string& prefix);

  CCharSpriteProperty m_style;
  int32_t m_charSpacing = 0;
  int32_t m_lineSpacing = 0;
};

// Font type, size, colour, weight, edge width and edge colour (alphas 255) become the sprite
// engine's current text property; nothing without an engine.
void ApplyCharPropertyToSpriteEngine(IPartsSpriteEngine* engine, const CCharSpriteProperty& style);

}  // namespace partsengine
