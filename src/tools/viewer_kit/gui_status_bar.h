// The holder of the parts viewer's status window: its handle and its parent's, through which
// the main window sends the status text, and a list of entries nothing fills.
#pragma once

#include <string>
#include <vector>

#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

class CGuiStatusBar {
 public:
  virtual ~CGuiStatusBar() = default;

  HWND m_hwnd = nullptr;
  HWND m_parent = nullptr;
  std::vector<std::string> m_entries;
};

}  // namespace dpparts
