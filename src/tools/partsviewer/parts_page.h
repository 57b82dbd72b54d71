// dpparts::CDPPartsWindow: the parts viewer's parts page, the parts list above the part detail
// pane, both fed by one snapshot of part numbers; and the page's part-count texts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "tools/partsviewer/parts_engine_wrapper.h"
#include "tools/partsviewer/parts_info_window.h"
#include "tools/partsviewer/parts_list_window.h"
#include "tools/viewer_kit/list_item.h"
#include "tools/viewer_kit/split_window.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

// Parts per kind code; a kind missing from the map counts 0.
using PartsCountMap = std::map<int32_t, int32_t>;

// "ﾎﾞﾀﾝ:%d, " … for every kind with parts, in kind order, then "計:%d" unless there are none.
std::string FormatPartsCountSummary(const PartsCountMap& shown, const PartsCountMap& hidden);
// A header and 22 lines: shown, hidden and their sum for each kind, then the totals.
std::string FormatPartsCountDetail(const PartsCountMap& shown, const PartsCountMap& hidden);

class CDPPartsWindow : public CWindow {
 public:
  // The snapshot is taken on every 31st refresh, and at the first.
  static constexpr int32_t kSnapshotPeriod = 30;
  static constexpr int32_t kBorderThickness = 8;
  static constexpr int32_t kPaneWidth = 400;
  static constexpr int32_t kPaneHeight = 292;
  static constexpr int32_t kMinColumnWidth = 50;
  static constexpr int32_t kMinRowHeight = 20;

  explicit CDPPartsWindow(std::string className = "DPPartsDPPartsWindow");
  ~CDPPartsWindow() override;

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  // Takes a new snapshot when its period is over (marking it changed for this refresh only),
  // then refreshes the panes.
  void Refresh();
  // Refills the snapshot now and marks it changed: the page was just chosen.
  void TakeSnapshot();

  // Empty without a parts list.
  std::string GetPartsCountSummary() const;
  std::string GetPartsCountDetail() const;
  // The parts list's column switches; all on without a list.
  CListItem GetListItems() const;

  // Set by the tab window before the window is made.
  CWindow** m_lastClickedPane = nullptr;
  int32_t m_refreshCount = 10000;
  CPartsEngineWrapper m_snapshot;
  std::unique_ptr<CSplitWindow> m_split;
  std::unique_ptr<CDPPartsListWindow> m_list;
  std::unique_ptr<CPartsInfoWindow> m_detail;

 private:
  int64_t OnCreate(HWND hwnd);
  void OnDestroy();
};

}  // namespace dpparts
