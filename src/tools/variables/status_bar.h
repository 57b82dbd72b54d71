// The variable viewer's status line: memory use, the current function and the object path shown
// in the free-watch view.
#pragma once

#include <cstdint>
#include <string>

#include "tools/kit/status_bar.h"

namespace dpvariable {

// The status window (made by the viewer, id 40081) and the text last set on it.
struct CStatusWnd {
  dpanalysis::CStatusBar* bar = nullptr;  // not owned
  std::string text;
};

class CStatusBar {
 public:
  static constexpr uint64_t kControlId = 40081;
  virtual ~CStatusBar() = default;

  // Rebuilds the text and sets it as part 0 without borders.
  void Update();
  // The line as Update builds it, system code page.
  std::string BuildText() const;

  CStatusWnd m_wnd;
  int32_t m_memoryBytes = 0;
  std::string m_funcName;    // system code page
  std::string m_objectPath;  // system code page
};

}  // namespace dpvariable
