// Fonts by face name.
#include "platform/win32only/font.h"

#include <utility>

#include "platform/host/font_lookup.h"

namespace win32only {

namespace {
// Resolves a face name and weight to a font file, through the platform lookup or a process-wide
// override. The override is read at each Create, so fonts created earlier keep their file until
// they are created again.
constexpr size_t kFaceBytes = 31;

struct Override {
  std::string file;
  std::string family;
};
Override& FileOverride() {
  static Override s_override;
  return s_override;
}
}  // namespace

void SetFontFileOverride(std::string file, std::string family) {
  FileOverride() = {std::move(file), std::move(family)};
}

bool FindFontFileWithChar(std::string_view sysFace, int32_t weight, uint32_t codePoint,
                          FontFace* face) {
  if (!FileOverride().file.empty()) return false;
  return platform::FindFontFileWithChar(sysFace, weight, codePoint, face);
}

// Counts bytes, not characters: fifteen two-byte characters take 30 and fit.
void CFont::SetFaceName(std::string_view face) { m_face = std::string(face.substr(0, kFaceBytes)); }

bool CFont::Create() {
  m_file = {};
  m_family.clear();
  if (!FileOverride().file.empty()) {
    m_file = {FileOverride().file, 0};
    m_family = FileOverride().family;
    return true;
  }
  return platform::FindFontFile(m_face, m_weight, &m_file, &m_family);
}

}  // namespace win32only
