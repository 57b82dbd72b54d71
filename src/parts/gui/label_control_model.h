// CGUILabelControlModel: the model fields buttons and check boxes share (size, button colour,
// label font, CG and FLAT names with the state names derived from them, label text, its
// position and spacings) and their persistence around each control's own fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "parts/core/char_sprite_property.h"
#include "parts/gui/control_frame.h"
#include "platform/file_image.h"

namespace partsengine {

class CControlDefinitions;

template <size_t kStates>
class CGUILabelControlModel : public CGUIControlModel {
 public:
  // The suffixes appended to a CG or FLAT name for each state, in the code's UTF-8.
  using Suffixes = std::array<const char*, kStates>;
  using FlagSetter = std::function<void(bool)>;

  /* ===== setters: each stores and notifies only on a change ===== */
  void SetSize(int32_t width, int32_t height);
  void SetButtonColor(int32_t r, int32_t g, int32_t b);
  void SetCharProperty(const CCharSpriteProperty& style) { Store(m_style, style); }
  // The name and its state names.
  void SetCGName(const std::string& name);
  void SetFlatName(const std::string& name);
  void SetText(const std::string& text) { Store(m_text, text); }
  void SetTextPosition(int32_t position) { Store(m_textPosition, position); }
  void SetCharSpacing(int32_t spacing) { Store(m_charSpacing, spacing); }
  void SetLineSpacing(int32_t spacing) { Store(m_lineSpacing, spacing); }

  int32_t m_width, m_height;
  std::array<int32_t, 3> m_color = {200, 200, 200};
  CCharSpriteProperty m_style;
  std::string m_cgName;
  std::array<std::string, kStates> m_cgStates;
  std::string m_flatName;
  std::array<std::string, kStates> m_flatStates;
  std::string m_text;
  int32_t m_textPosition;
  int32_t m_charSpacing = 0;
  int32_t m_lineSpacing = 0;

 protected:
  // The suffixes must outlive the model (a static table).
  CGUILabelControlModel(const Suffixes& suffixes, int32_t width, int32_t height,
                        int32_t textPosition);

  /* Image: int32 width, height; the control's flag byte; int32 r, g, b; the font block; the CG
   * name; the FLAT name (from version 2 on); the text; int32 text position. Then the control's
   * own fields, then the tail: int32 character and line spacing. A read stops with false at the
   * first field that does not fit, the fields before it stored. */
  void WriteHead(fileimage::CFileImageMaker& out, bool flag) const;
  bool ReadHead(int32_t version, fileimage::CFileImageAnalyser& in, const FlagSetter& setFlag);
  void WriteTail(fileimage::CFileImageMaker& out) const;
  bool ReadTail(fileimage::CFileImageAnalyser& in);
  // Dump lines in the same order; the flag under its own key.
  void WriteHeadText(const std::string& prefix, std::string& text, const char* flagKey,
                     bool flag) const;
  void WriteTailText(const std::string& prefix, std::string& text) const;
  // EX keys in the same order; the flag is on only for 1.
  void LoadHeadEX(const CControlDefinitions& keys, const char* flagKey, const FlagSetter& setFlag);
  void LoadTailEX(const CControlDefinitions& keys);

 private:
  void Derive(const std::string& name, std::array<std::string, kStates>& states) const;

  const char* const* m_suffixes;
};

extern template class CGUILabelControlModel<4>;
extern template class CGUILabelControlModel<6>;

}  // namespace partsengine
