// CPartsInfoWindow: the frame under the parts list that splits its area into the detail pane above
// and the parts tree pane below, with a border between them that can be dragged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/partsviewer/parts_engine_wrapper.h"
#include "tools/partsviewer/parts_tree_pane.h"
#include "tools/partsviewer/parts_window.h"
#include "tools/viewer_kit/split_window.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

class CPartsInfoWindow : public CWindow {
 public:
  static constexpr int32_t kColumns = 1;
  static constexpr int32_t kRows = 2;
  static constexpr int32_t kBorderWidth = 8;
  static constexpr int32_t kPaneWidth = 400;  // both panes are made at this size
  static constexpr int32_t kPaneHeight = 142;
  static constexpr int32_t kMinColumnWidth = 50;
  static constexpr int32_t kMinRowHeight = 20;
  static constexpr COLORREF kBorderColour = RGB(210, 210, 210);

  explicit CPartsInfoWindow(std::string className = "DPPartsInfoWindow");
  // Takes the panes down with the window while this object is whole.
  ~CPartsInfoWindow() override;

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  // The panes and their split window while the window exists; null before and after.
  CPartsWindow* GetPartsWindow() const { return m_partsPane.get(); }
  CChildWindow* GetChildWindow() const { return m_treePane.get(); }
  CSplitWindow* GetSplitWindow() const { return m_split.get(); }

  // Handed over before the window is made; the panes get them when they are made.
  CWindow** m_lastClickedPane = nullptr;
  CPartsEngineWrapper* m_snapshot = nullptr;

 private:
  int64_t OnCreate(HWND hwnd);
  void OnDestroy();

  std::unique_ptr<CSplitWindow> m_split;
  std::unique_ptr<CPartsWindow> m_partsPane;
  std::unique_ptr<CChildWindow> m_treePane;
};

}  // namespace dpparts
