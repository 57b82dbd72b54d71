// The parts viewer's toolbar: a pane along the top of its parent with up to seven picture
// buttons (push or check buttons, and separators). A click on a push button sends WM_COMMAND;
// a check button toggles. Checked and pressed states can be read at any time, by method or by
// TB_ISBUTTONCHECKED / TB_ISBUTTONPRESSED, as the pixel view polls them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32only/font.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

inline constexpr uint8_t TBSTATE_CHECKED = 0x01;
inline constexpr uint8_t TBSTATE_PRESSED = 0x02;
inline constexpr uint8_t TBSTATE_ENABLED = 0x04;
inline constexpr uint8_t TBSTYLE_BUTTON = 0x00;
inline constexpr uint8_t TBSTYLE_SEP = 0x01;
inline constexpr uint8_t TBSTYLE_CHECK = 0x02;
inline constexpr uint32_t TB_CHECKBUTTON = platform::WM_USER + 2;
inline constexpr uint32_t TB_ISBUTTONCHECKED = platform::WM_USER + 10;
inline constexpr uint32_t TB_ISBUTTONPRESSED = platform::WM_USER + 12;

struct ToolbarEntry {
  int32_t bitmapIndex = 0;
  int32_t command = 0;
  uint8_t state = TBSTATE_ENABLED;
  uint8_t style = TBSTYLE_BUTTON;
};

class CGuiToolbar : public CWindow {
 public:
  static constexpr int kControlId = 101010;
  static constexpr int kButtonCount = 7;
  static constexpr int32_t kBitmapWidth = 27;
  static constexpr int32_t kBitmapHeight = 16;
  static constexpr int32_t kButtonWidth = kBitmapWidth + 7;
  static constexpr int32_t kButtonHeight = kBitmapHeight + 6;
  static constexpr int32_t kSeparatorWidth = 8;
  static constexpr int32_t kHeight = kButtonHeight + 4;

  CGuiToolbar();
  ~CGuiToolbar() override;

  // Makes the toolbar in the parent from the first seven entries; false without entries or a
  // window.
  bool Create(HWND parent);
  bool IsChecked(int command) const;
  bool IsPressed(int command) const;
  // Sets or clears a button's check, as TB_CHECKBUTTON (wParam the command, lParam non-zero to
  // check) does; false for no such button.
  bool CheckButton(int command, bool on);
  // The button's rectangle in the toolbar's client area; false for no such button.
  bool GetItemRect(int index, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  std::vector<ToolbarEntry> m_entries;  // filled by the owner before Create
  std::vector<ToolbarEntry> m_buttons;  // built by Create
  int32_t m_reserved[3] = {0, 0, 0};

 private:
  const ToolbarEntry* Find(int command) const;
  ToolbarEntry* Find(int command) {
    return const_cast<ToolbarEntry*>(static_cast<const CGuiToolbar*>(this)->Find(command));
  }
  int ButtonAt(int32_t x, int32_t y) const;
  void Paint(HWND hwnd);

  HWND m_parent = nullptr;
  win32only::CFont m_font;
  int m_pressed = -1;
};

}  // namespace dpparts
