// A tool bar pane: a row of picture buttons and separators along the top of its parent, buttons
// enabled or greyed, a tooltip under the pointer, and a click sent to the parent as WM_COMMAND
// with the button's command. Also the tooltip pane it shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32only/font.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/kit/kit_window.h"

namespace dpanalysis {

inline constexpr uint8_t TBSTATE_ENABLED = 0x04;
inline constexpr uint8_t TBSTYLE_BUTTON = 0x00;
inline constexpr uint8_t TBSTYLE_SEP = 0x01;
inline constexpr uint32_t TB_ENABLEBUTTON = platform::WM_USER + 1;
inline constexpr uint32_t TB_ISBUTTONENABLED = platform::WM_USER + 9;
inline constexpr uint32_t TB_BUTTONCOUNT = platform::WM_USER + 24;
inline constexpr uint32_t TB_GETITEMRECT = platform::WM_USER + 29;

struct TBBUTTON {
  int image = 0;
  int command = 0;
  uint8_t state = TBSTATE_ENABLED;
  uint8_t style = TBSTYLE_BUTTON;
};

// A button picture, 16 × 15, rows from the top; kTransparentPixel shows the face.
struct CToolPicture {
  static constexpr int32_t kWidth = 16;
  static constexpr int32_t kHeight = 15;
  static constexpr COLORREF kTransparentPixel = 0xFF000000;
  std::vector<COLORREF> pixels = std::vector<COLORREF>(kWidth * kHeight, kTransparentPixel);
};

// A small yellow box with one line of text, shown over the other panes of its parent.
class CToolTipWnd : public CWindow {
 public:
  CToolTipWnd();
  bool Create(HWND parent);
  // Shows the text with its top-left corner at the parent's client point; an empty text hides.
  void Show(int32_t x, int32_t y, const std::string& text);
  const std::string& Text() const { return m_text; }
  bool IsShown() const;
  int64_t OnPaint(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND, uint64_t, int64_t) override { return 0; }

 private:
  win32only::CFont m_font;
  std::string m_text;
};

class CToolBar : public CWindow {
 public:
  static constexpr int32_t kButtonWidth = 23;
  static constexpr int32_t kButtonHeight = 22;
  static constexpr int32_t kSeparatorWidth = 8;
  static constexpr int32_t kHeight = kButtonHeight + 4;

  // A pane across the top of the parent with the buttons; pictures indexes the images.
  bool Create(HWND parent, uint64_t id, const std::vector<TBBUTTON>& buttons,
              const std::vector<CToolPicture>* pictures);
  // The tooltip pane, in the parent; false when it cannot be made.
  bool CreateToolTips();
  // Tools: a button's command, its rectangle and its tooltip text.
  void AddTool(int command, const win32only::RECT& rect, const std::string& text);
  bool EnableButton(int command, bool enabled);
  bool IsButtonEnabled(int command) const;
  bool GetItemRect(int index, win32only::RECT* rect) const;
  const std::vector<TBBUTTON>& Buttons() const { return m_buttons; }
  // The tooltip text of a command; empty without one.
  std::string ToolTipOf(int command) const;
  CToolTipWnd& ToolTip() { return m_tip; }

  int64_t OnPaint(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnSize(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnMouseMove(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnLButtonDown(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnLButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnUserMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;
  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND hwnd, uint64_t wParam, int64_t lParam) override;

 private:
  struct Tool {
    int command;
    win32only::RECT rect;
    std::string text;
  };
  int ButtonAt(int32_t x, int32_t y) const;
  void ShowTipFor(int index);

  std::vector<TBBUTTON> m_buttons;
  std::vector<Tool> m_tools;
  const std::vector<CToolPicture>* m_pictures = nullptr;
  CToolTipWnd m_tip;
  HWND m_parent = nullptr;
  uint64_t m_id = 0;
  int m_pressed = -1;
  int m_hovered = -1;
};

}  // namespace dpanalysis
