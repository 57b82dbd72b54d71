// The mouse cursor's rules and its settings file.
#include "input/mouse_cursor.h"

#include <vector>

#include "platform/codepage.h"
#include "platform/file_image.h"
#include "platform/file_util.h"
#include "platform/host/cursor.h"
#include "platform/message_box.h"

namespace tuvo {

// Decides whether the system cursor is visible. Update weighs the hide flags against each new
// cursor sample, HideByKey and HideByPad raise two of those flags, and SetHiddenByGame sets the
// one that comes before them inside the window. Show and Hide do the switching, and m_shown makes
// a repeated call do nothing. Load and Save carry the three options in a small binary file.
CMouseCursor::CMouseCursor(platform::CursorDisplay* display)
    : m_display(display ? display : &platform::ProcessCursorDisplay()) {}

// The counter is left where this object moved it: the owner shows the cursor for good first.
CMouseCursor::~CMouseCursor() = default;

uint32_t CMouseCursor::Now() const { return m_clock ? m_clock->GetTime() : 0; }

void CMouseCursor::Show() {
  if (m_shown) return;
  m_display->ShowCursor(true);
  m_shown = true;
}

void CMouseCursor::Hide() {
  if (!m_shown) return;
  m_display->ShowCursor(false);
  m_shown = false;
}

void CMouseCursor::ResetIdle() {
  m_hiddenByIdle = false;
  m_lastMoveTime = Now();
}

void CMouseCursor::Update(const CursorSample& sample) {
  // The position is stored ahead of the early returns, so a move is measured against the sample
  // just before, even one taken outside the window.
  const bool moved = sample.x != m_lastX || sample.y != m_lastY;
  m_lastX = sample.x;
  m_lastY = sample.y;
  if (!sample.insideActiveClient || m_menuOpen) {
    Show();
    ResetIdle();
    return;
  }
  if (m_hiddenByGame) {
    Hide();
    return;
  }
  // With the last move at 10000, a tick at 12999 leaves the cursor alone and one at 13000 hides
  // it.
  if (m_idleOption) {
    if (moved) {
      if (m_hiddenByIdle) {
        m_hiddenByIdle = false;
        Show();
      }
      m_lastMoveTime = Now();
    } else if (!m_hiddenByIdle && Now() - m_lastMoveTime >= kIdleDelayMs) {
      m_hiddenByIdle = true;
      Hide();
    }
  }
  if ((m_keyOption && m_hiddenByKey && moved) || (m_padOption && m_hiddenByPad && moved)) {
    m_hiddenByKey = m_hiddenByPad = false;
    Show();
    ResetIdle();
  }
}

void CMouseCursor::HideByRule(bool option, bool& hiddenFlag) {
  if (!option || hiddenFlag) return;
  const uint32_t now = Now();
  // Key and pad share this time: after a key hide at 5000, a pad hide at 5999 is dropped and one
  // at 6000 works.
  if (now - m_lastKeyPadHideTime < kKeyHideIntervalMs) return;
  hiddenFlag = true;
  Hide();
  m_lastKeyPadHideTime = now;
}

void CMouseCursor::HideByKey() { HideByRule(m_keyOption, m_hiddenByKey); }
void CMouseCursor::HideByPad() { HideByRule(m_padOption, m_hiddenByPad); }

void CMouseCursor::SetHiddenByGame(bool hidden) {
  if (hidden == m_hiddenByGame) return;
  if (hidden) {
    Hide();
    m_hiddenByGame = true;
    return;
  }
  if (!m_hiddenByKey && !m_hiddenByIdle) Show();
  ResetIdle();
  m_hiddenByGame = false;
}

void CMouseCursor::ShowForGood() {
  SetHiddenByGame(false);
  // Still needed after the call above, which returns early when the game hides nothing and leaves
  // a cursor hidden by key or idle as it is.
  Show();
}

void CMouseCursor::SetOption(CursorOption option, bool on) {
  switch (option) {
    case CursorOption::kIdle:
      if (on == m_idleOption) return;
      if (on) {
        // Update does not track the last move while the option is off, so an old time could hide
        // the cursor on the next tick.
        ResetIdle();
      } else if (!m_hiddenByGame) {
        Show();
        ResetIdle();
      }
      m_idleOption = on;
      return;
    case CursorOption::kKey:
      if (on == m_keyOption) return;
      // Update checks the flag only while the option is on; left set, it would no longer be
      // cleared by a mouse move.
      if (!on && m_hiddenByKey) {
        m_hiddenByKey = false;
        Show();
      }
      m_keyOption = on;
      return;
    case CursorOption::kPad:
      if (on == m_padOption) return;
      if (!on && m_hiddenByPad) {
        m_hiddenByPad = false;
        Show();
      }
      m_padOption = on;
      return;
  }
}

bool CMouseCursor::GetOption(CursorOption option) const {
  switch (option) {
    case CursorOption::kIdle:
      return m_idleOption;
    case CursorOption::kKey:
      return m_keyOption;
    case CursorOption::kPad:
      return m_padOption;
  }
  return false;
}

/* ===== settings file ===== */

bool CMouseCursor::Load(std::string_view folder) {
  const std::string path = std::string(folder) + kFileName;
  if (!filesystem::FileExists(path)) return true;
  std::vector<uint8_t> bytes;
  if (!filesystem::LoadFileToVector(path, bytes) || bytes.empty())
    return ::ErrorBox(platform::Sys("セーブファイル【 %s 】\nの読み込みに失敗しました"),
                      path.c_str());
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  std::string tag;
  int32_t version = 0;
  if (!in.ReadFixedString(tag, 4) || tag != "VMC") return false;
  if (!in.ReadInt(version) || version < 0 || version > kVersion) return false;
  // A short file changes nothing.
  int32_t idle = 0, key = 0, pad = 0;
  if (!in.ReadInt(idle)) return false;
  if (version >= 1 && !in.ReadInt(key)) return false;
  if (version >= 2 && !in.ReadInt(pad)) return false;
  // Stored only after every read has succeeded. A version 1 file sets idle and key, and pad
  // becomes off.
  m_idleOption = idle != 0;
  m_keyOption = key != 0;
  m_padOption = pad != 0;
  return true;
}

bool CMouseCursor::Save(std::string_view folder) const {
  const std::string path = std::string(folder) + kFileName;
  fileimage::CFileImageMaker out;
  out.WriteString("VMC");
  out.WriteInt(kVersion);
  out.WriteInt(m_idleOption ? 1 : 0);
  out.WriteInt(m_keyOption ? 1 : 0);
  out.WriteInt(m_padOption ? 1 : 0);
  const std::vector<uint8_t>& image = out.GetImage();
  if (!platform::WriteFileAtomic(path, image.data(), image.size()))
    return ::ErrorBox(platform::Sys("セーブファイル【 %s 】\nの保存に失敗しました"), path.c_str());
  return true;
}

}  // namespace tuvo
