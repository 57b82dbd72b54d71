// The text-input object over the host's text input.
#include "app/input_string.h"

#include "platform/host/text_input.h"

namespace halm0 {

namespace {
// A font face name field holds 31 bytes and its terminating zero.
constexpr size_t kFaceBytes = 31;
}  // namespace

void CInputString::SetCompositionFont(int32_t size, std::string_view face, int32_t weight) {
  if (m_fontSet && size == m_fontSize && face == m_fontFace && weight == m_fontWeight) return;
  m_fontSize = size;
  m_fontFace = std::string(face);
  m_fontWeight = weight;
  m_fontSet = true;
  ApplyFont();
}

void CInputString::SetCompositionPos(int32_t x, int32_t y) {
  if (m_posSet && x == m_posX && y == m_posY) return;
  m_posX = x;
  m_posY = y;
  m_posSet = true;
  ApplyPos();
}

void CInputString::SetTransform(int32_t offsetX, int32_t offsetY, float scaleX, float scaleY) {
  if (offsetX == m_offsetX && offsetY == m_offsetY && scaleX == m_scaleX && scaleY == m_scaleY)
    return;
  m_offsetX = offsetX;
  m_offsetY = offsetY;
  m_scaleX = scaleX;
  m_scaleY = scaleY;
  Reapply();
}

void CInputString::Reapply() {
  if (m_fontSet) ApplyFont();
  if (m_posSet) ApplyPos();
}

void CInputString::OpenIme() {
  if (m_textInput && m_window) m_textInput->Start(*m_window);
}

void CInputString::CloseIme() {
  if (m_textInput) m_textInput->Stop();
}

// The host's input methods offer no candidate list.
bool CInputString::GetCandidates() {
  m_candidates.clear();
  return false;
}

void CInputString::ApplyFont() {
  if (!m_textInput) return;
  platform::TextInputFont font;
  // The height follows the horizontal scale, truncated toward zero.
  font.height = m_scaleX == 1.0f ? -m_fontSize : -int32_t(float(m_fontSize) * m_scaleX);
  font.weight = m_fontWeight;
  font.face = m_fontFace.substr(0, kFaceBytes);
  m_textInput->SetCompositionFont(font);
}

void CInputString::ApplyPos() {
  if (!m_textInput) return;
  platform::TextInputRect rect;
  rect.x = int32_t(float(m_posX) * m_scaleX) + m_offsetX;
  rect.y = int32_t(float(m_posY) * m_scaleY) + m_offsetY;
  m_textInput->SetCompositionRect(rect);
}

}  // namespace halm0
