// The debugger's tool bar: pause, resume, the five step commands and the two breakpoint
// commands, with separators, pictures drawn here and a tooltip for each button.
#pragma once

#include <string>
#include <vector>

#include "tools/kit/tool_bar.h"

namespace dpanalysis {

class CToolBarWnd {
 public:
  static constexpr int kButtonCount = 11;
  static constexpr uint64_t kControlId = 125;

  struct Button {
    bool present = false;
    int image = 0;
    int command = 0;
    std::string tooltip;  // system code page
    bool separator = false;
  };

  CToolBarWnd() = default;
  virtual ~CToolBarWnd() = default;

  // Fills the records, makes the bar and its tooltips in the parent; false when either fails.
  bool Create(HWND parent, void* instance);
  HWND GetHwnd() const { return m_bar.GetHwnd(); }
  CToolBar& Bar() { return m_bar; }
  const Button& Record(int slot) const { return m_buttons[slot]; }
  // The eleven 16 × 15 pictures of the bar.
  static const std::vector<CToolPicture>& Pictures();

 private:
  CToolBar m_bar;
  Button m_buttons[kButtonCount];
};

}  // namespace dpanalysis
