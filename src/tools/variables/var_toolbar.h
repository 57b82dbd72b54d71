// The variable viewer's tool bar: resume, pause and the global list's type column, with tooltips.
#pragma once

#include <vector>

#include "tools/kit/tool_bar.h"

namespace dpvariable {

class CToolBar {
 public:
  static constexpr uint64_t kControlId = 40080;
  static constexpr int kResume = 40074;
  static constexpr int kPause = 40075;
  static constexpr int kTypeColumn = 40076;

  // The bar along the top of the parent with its three buttons enabled, and their tooltips;
  // false when the bar or its tooltip pane cannot be made.
  bool Create(HWND parent, void* instance = nullptr);
  dpanalysis::CToolBar& Bar() { return m_bar; }
  static const std::vector<dpanalysis::CToolPicture>& Pictures();

 private:
  dpanalysis::CToolBar m_bar;
};

}  // namespace dpvariable
