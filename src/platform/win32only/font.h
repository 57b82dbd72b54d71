// Fonts by face name (platform/host/font_lookup.h finds their files).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/font_lookup.h"

namespace win32only {

using platform::FontFace;

// The first face in the sorted list for the face name (system code page) that has the code
// point; false when none has it, and always while a test font is served (below), whose face is
// then the only one.
bool FindFontFileWithChar(std::string_view sysFace, int32_t weight, uint32_t codePoint,
                          FontFace* face);

// Tests: every face a CFont creates resolves to this file (and family), so that drawn text
// never depends on the fonts installed; an empty file puts fontconfig back.
void SetFontFileOverride(std::string file, std::string family);

class CFont {
 public:
  virtual ~CFont() = default;

  void SetHeight(int32_t height) { m_height = height; }
  // At most 31 bytes are kept, as a face name field holds.
  void SetFaceName(std::string_view face);
  void SetWeight(int32_t weight) { m_weight = weight; }
  void SetUnderline(bool on) { m_underline = on; }
  void SetStrikeOut(bool on) { m_strikeOut = on; }

  // Finds the face's file (forgetting one held); false when none is found. Faces such as
  // "黑体" map to an installed font through fontconfig.
  bool Create();
  bool IsCreated() const { return !m_file.file.empty(); }
  int32_t Height() const { return m_height; }
  int32_t Weight() const { return m_weight; }
  const std::string& FaceName() const { return m_face; }
  const std::string& File() const { return m_file.file; }
  const FontFace& Face() const { return m_file; }
  const std::string& Family() const { return m_family; }

 private:
  int32_t m_height = 0;
  std::string m_face;
  int32_t m_weight = 0;
  bool m_underline = false;
  bool m_strikeOut = false;
  FontFace m_file;
  std::string m_family;
};

}  // namespace win32only
