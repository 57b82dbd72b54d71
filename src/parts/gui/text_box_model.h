// The models of the two text controls: CGUITextControlModel holds what both keep (size, font,
// read-only flag, text within a maximum character count, the four colours, CG name, character
// spacing) with their setters; CGUITextBoxModel adds the input state and the one-line box's image,
// dump and EX definition.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "parts/core/char_sprite_property.h"
#include "parts/gui/control_frame.h"

class IEXReader;

namespace partsengine {

class CControlDefinitions;

// Colour channels r, g, b as the script gives them (not clamped).
using TextColor = std::array<int32_t, 3>;

class CGUITextControlModel : public CGUIControlModel {
 public:
  /* ===== setters: each stores and notifies only on a change ===== */
  // Both stored when either differs.
  void SetSize(int32_t width, int32_t height);
  void SetReadOnly(bool on) { Store(m_readOnly, on); }
  // Stored, cut to the maximum character count, then notified.
  void SetText(const std::string& text);
  // Stored, the text cut to it (0 or less empties it), then notified.
  void SetMaxChars(int32_t count);
  void SetBackColor(const TextColor& color) { Store(m_backColor, color); }
  void SetReadOnlyBackColor(const TextColor& color) { Store(m_readOnlyBackColor, color); }
  void SetFrameColor(const TextColor& color) { Store(m_frameColor, color); }
  void SetSelectionColor(const TextColor& color) { Store(m_selectionColor, color); }
  void SetCharSpacing(int32_t spacing) { Store(m_charSpacing, spacing); }
  void SetCharProperty(const CCharSpriteProperty& font) { Store(m_font, font); }
  // The fill colour of the current state.
  const TextColor& GetFillColor() const { return m_readOnly ? m_readOnlyBackColor : m_backColor; }

  int32_t m_width;
  int32_t m_height;
  CCharSpriteProperty m_font;
  bool m_readOnly = false;
  std::string m_text;
  int32_t m_maxChars = 2000;
  TextColor m_backColor = {255, 255, 255};
  TextColor m_readOnlyBackColor = {150, 150, 150};
  TextColor m_frameColor = {100, 100, 100};
  TextColor m_selectionColor = {200, 200, 200};
  std::string m_cgName;
  int32_t m_charSpacing = 0;

 protected:
  // A black font of the size; the box's size.
  CGUITextControlModel(int32_t width, int32_t height, int32_t fontSize);

  /* ===== the fields both images, dumps and definitions share, in their order ===== */
  // Width, height, font, read-only, text, maximum.
  void WriteHead(fileimage::CFileImageMaker& out) const;
  bool ReadHead(fileimage::CFileImageAnalyser& in);
  // The four colours.
  void WriteColors(fileimage::CFileImageMaker& out) const;
  bool ReadColors(fileimage::CFileImageAnalyser& in);
  void DumpHead(const std::string& prefix, std::string& text) const;
  void DumpColors(const std::string& prefix, std::string& text) const;
  void LoadHead(const CControlDefinitions& keys);
  void LoadColors(const CControlDefinitions& keys);
};

class CGUITextBoxModel : public CGUITextControlModel {
 public:
  // The text area is inset by half the margin on every side.
  static constexpr int32_t kMargin = 6;

  // 200 x 30, font size 24.
  CGUITextBoxModel() : CGUITextControlModel(200, 30, 24) {}

  // Stored and notified; no state names are derived.
  void SetCGName(const std::string& name) { Store(m_cgName, name); }

  /* ===== persistence =====
   * Image: int32 width, height; the character-style block; byte read-only; text; int32 maximum;
   * background, read-only background, frame and selection colour (int32 r, g, b each); CG name;
   * int32 character spacing; byte input state (from image version 5). A short image fails with
   * the fields read so far kept; a whole one has its text cut to the maximum. */
  void WriteBinary(fileimage::CFileImageMaker& out) const;
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  void WriteText(const std::string& prefix, std::string& text) const;
  // Every key is read (a missing one gives 0, 0.0 or ""), then the text is cut to the maximum.
  void LoadEX(IEXReader* reader, const std::string& prefix);

  bool m_inputState = true;
};

}  // namespace partsengine
