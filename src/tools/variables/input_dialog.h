// The value input dialog (dialog 105): a borderless edit with a "×" button at a screen point.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/dialog_window.h"
#include "tools/kit/kit_window.h"

namespace dpvariable {

class CInputDlg : public platform::DialogLogic {
 public:
  enum : int {
    kResourceId = 105,
    kIdEdit = 40142,
    kIdClose = 40144,
    kTextLimit = 2047,
  };

  // Opens the dialog with the text at the screen point; true when a non-empty text was
  // confirmed, which is then in m_text. Without a person (headless) it answers as Escape.
  bool Show(HWND owner, void* instance, const std::string& text, int32_t x, int32_t y);
  // The layout: the dialog at (m_x, m_y) m_width × m_height pixels, the edit at (2, 2)
  // 136 × 20 holding m_text and "×" at (138, 2) 20 × 20.
  platform::DialogTemplate InitDialog() const;

  // Enter takes the edit's text and ends with 0 when it is not empty, else -1; Escape and "×"
  // end with -1.
  int OnCommand(int id, const std::vector<platform::DialogItem>& items) override;
  int OnClose() override { return OnCommand(platform::kDialogCancel, {}); }

  int m_result = -1;
  std::string m_text;  // system code page
  int32_t m_x = 0;
  int32_t m_y = 0;
  int32_t m_width = 160;
  int32_t m_height = 24;
};

}  // namespace dpvariable
