// CGUIComboBoxModel: the combo box's size, text insets, background name, shown text and font,
// with its image, dump and EX definition.
#pragma once

#include <cstdint>
#include <string>

#include "parts/core/char_sprite_property.h"
#include "parts/gui/control_frame.h"

class IEXReader;

namespace partsengine {

class CGUIComboBoxModel : public CGUIControlModel {
 public:
  // A black font of size 16.
  CGUIComboBoxModel();

  /* ===== setters: each stores and notifies only on a change ===== */
  // Both stored, and one notice, when either differs; no range check.
  void SetSize(int32_t width, int32_t height);
  void SetMargin(int32_t x, int32_t y);
  void SetCharSpacing(int32_t spacing) { Store(m_charSpacing, spacing); }
  void SetCGName(const std::string& name) { Store(m_cgName, name); }
  void SetText(const std::string& text) { Store(m_text, text); }
  void SetCharProperty(const CCharSpriteProperty& style) { Store(m_style, style); }

  /* ===== persistence =====
   * Image: int32 width, height, margin x, margin y; CG name; text; the character-style block;
   * int32 character spacing. A short image fails with the fields read so far kept. */
  void WriteBinary(fileimage::CFileImageMaker& out) const;
  bool LoadBinary(fileimage::CFileImageAnalyser& in);
  void WriteText(const std::string& prefix, std::string& text) const;
  // Every key is read (a missing one gives 0, 0.0 or "").
  void LoadEX(IEXReader* reader, const std::string& prefix);

  int32_t m_width = 200;
  int32_t m_height = 16;
  int32_t m_marginX = 8;
  int32_t m_marginY = 2;
  std::string m_cgName;
  std::string m_text;
  CCharSpriteProperty m_style;
  int32_t m_charSpacing = 0;
};

}  // namespace partsengine
