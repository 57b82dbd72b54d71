// A single-line edit pane: typed characters, Backspace, Delete and the caret keys change a text
// in the system code page; every change goes to the parent as WM_COMMAND with EN_UPDATE in the
// high word, the control id in the low word and the pane in lParam. The text scrolls sideways
// to keep the caret in view. Multi-byte characters are never split.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32only/font.h"
#include "tools/kit/kit_window.h"

namespace dpanalysis {

inline constexpr uint32_t EN_UPDATE = 0x0400;

// The text and caret of an edit; each operation answers whether the text changed.
class CEditText {
 public:
  explicit CEditText(size_t limit = 30000) : m_limit(limit) {}
  // Takes one byte of a typed character; a multi-byte one is inserted once whole. Control
  // bytes other than those of a character are ignored.
  bool TypeByte(uint8_t byte);
  bool Backspace();
  bool Delete();
  void Left();
  void Right();
  void Home() { m_caret = 0; }
  void End() { m_caret = m_text.size(); }
  // Replaces the text; the caret goes to its end. A text over the limit is cut at a character.
  void SetText(const std::string& text);
  const std::string& Text() const { return m_text; }
  size_t Caret() const { return m_caret; }

 private:
  // The start of the character that ends at the caret.
  size_t PreviousStart() const;

  std::string m_text;
  std::string m_pending;
  size_t m_caret = 0;
  size_t m_limit;
};

class CEditWnd : public CWindow {
 public:
  explicit CEditWnd(KitCopy copy = KitCopy::kDebugger);
  // A child pane of the parent at the place given, with the control id and style (WS_BORDER
  // draws a frame); the font's character height and face name.
  bool Create(HWND parent, uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
              uint64_t id, int32_t fontHeight, const std::string& faceName);
  // Sets the text without a notice.
  void SetText(const std::string& text);
  const std::string& Text() const { return m_edit.Text(); }
  size_t Caret() const { return m_edit.Caret(); }
  // The first byte shown at the left edge.
  size_t Scroll() const { return m_scroll; }

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;
  int64_t OnPaint(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnKeyDown(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnLButtonDown(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnSetFocus(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnKillFocus(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND, uint64_t, int64_t) override { return 0; }

 private:
  void Changed(bool changed);
  void KeepCaretInView();

  CEditText m_edit;
  win32only::CFont m_font;
  HWND m_parent = nullptr;
  uint64_t m_id = 0;
  size_t m_scroll = 0;
  bool m_focused = false;
};

}  // namespace dpanalysis
