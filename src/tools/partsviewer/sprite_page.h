// CDPSpriteWindow: the parts viewer's sprite page, the thumbnail of the sprite under the pointer
// above the list of every sprite, in a split window of one column. The page owns the engine
// access whose changed flag has the list read the sprites again on every 31st refresh.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/partsviewer/sprite_engine_access.h"
#include "tools/partsviewer/sprite_list_window.h"
#include "tools/partsviewer/thumbnail_window.h"
#include "tools/viewer_kit/split_window.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

class CDPSpriteWindow : public CWindow {
 public:
  // The rows are read on every 31st refresh, and at the first.
  static constexpr int32_t kRefreshPeriod = 30;
  static constexpr int32_t kColumns = 1;
  static constexpr int32_t kRows = 2;
  static constexpr int32_t kBorderThickness = 8;
  static constexpr int32_t kPaneWidth = 400;
  static constexpr int32_t kPaneHeight = 292;
  static constexpr int32_t kMinColumnWidth = 50;
  static constexpr int32_t kMinRowHeight = 50;
  static constexpr COLORREF kBorderColour = RGB(210, 210, 210);

  explicit CDPSpriteWindow(std::string className = "DPPartsDPSpriteWindow");
  // Takes the window and its panes down while the object is whole.
  ~CDPSpriteWindow() override;

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  // Counts toward the next reading, follows a dragged border, refreshes the list and shows the
  // sprite under the pointer in the thumbnail.
  void Refresh();

  // Null until the window is made (and after it is destroyed).
  CDPSpriteListWindow* List() const { return m_list.get(); }
  CThumbnailWindow* Thumbnail() const { return m_thumbnail.get(); }
  CSplitWindow* Split() const { return m_split.get(); }

  // Set by the tab window before the window is made; handed to the list.
  CWindow** m_lastClickedPane = nullptr;
  int32_t m_refreshCount = 10000;
  // Its changed flag is the page's: the tab window sets it when the page is chosen.
  CSpriteEngine m_engine;

 private:
  int64_t OnCreate(HWND hwnd);
  void OnDestroy();

  std::unique_ptr<CSplitWindow> m_split;
  std::unique_ptr<CDPSpriteListWindow> m_list;
  std::unique_ptr<CThumbnailWindow> m_thumbnail;
};

}  // namespace dpparts
