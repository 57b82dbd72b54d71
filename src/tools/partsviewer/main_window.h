// dpparts::CMainWindow: the parts viewer's top-level window. A split window of two columns holds
// the tab window (parts page or sprite page) at the left and the pixel view at the right, over a
// status bar with the part counts or the sprite memory. A 33 ms timer refreshes everything from
// the live engines; the placement is kept under the viewer's settings key.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/menu.h"
#include "platform/win32only/timers.h"
#include "tools/kit/status_bar.h"
#include "tools/partsviewer/tab_window.h"
#include "tools/partsviewer/view_window.h"
#include "tools/viewer_kit/gui_status_bar.h"
#include "tools/viewer_kit/main_placement.h"
#include "tools/viewer_kit/mouse.h"
#include "tools/viewer_kit/split_window.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

// Menu commands.
enum : uint32_t {
  kCmdExit = 40094,
  kCmdListItems = 40095,
  kCmdViewBackground = 40098,
  kCmdThumbnailBackground = 40099,
  kCmdHideHiddenSprites = 40100,
  kCmdHideHiddenParts = 40101,
  kCmdPartsCountDetail = 40211,
};

class CMainWindow : public CWindow {
 public:
  static constexpr uint32_t kRefreshMs = 33;
  static constexpr const char* kRegistryKey = kPartsSettingsKey;
  static constexpr int32_t kBorderThickness = 8;
  static constexpr int32_t kPaneWidth = 392;
  static constexpr int32_t kPaneHeight = 600;
  static constexpr int32_t kMinColumnWidth = 50;
  static constexpr int32_t kMinRowHeight = 20;

  CMainWindow(void* instance, std::string className);
  // Destroys a window still open (its children and placement go as at WM_DESTROY).
  ~CMainWindow() override;

  // Replaces each of the four with its stored value where one can be read.
  static void LoadPlacement(WindowPlacement* placement);
  // Makes the window with the title at the placement (at least 200 × 150, on its display).
  bool Open(const std::string& title, WindowPlacement placement);

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  // The timer's refresh: border dragging, the tab window, the view's sprite, the view, the
  // status text.
  void OnTimer();

  // Menu 130, both check marks cleared.
  static platform::MenuBar Menu();
  bool IsMenuItemChecked(uint32_t command) const;

  CTabWindow* TabWindow() { return m_tab.get(); }
  CViewWindow* ViewWindow() { return m_view.get(); }
  CSplitWindow* SplitWindow() { return m_split.get(); }
  std::string StatusText() const { return m_statusWindow.Text(0); }
  const win32only::CTimer& Timer() const { return m_timer; }
  CWindow* LastClickedPane() const { return m_lastClickedPane; }

 private:
  int64_t OnCreate(HWND hwnd);
  int64_t OnSize(HWND hwnd, int32_t width, int32_t height);
  int64_t OnDestroy(HWND hwnd);
  int64_t OnCommand(HWND hwnd, uint64_t wParam);
  int64_t OnMouseWheel(uint64_t wParam);
  void CreateViewWindow(HWND hwnd);
  void CreateTabWindow(HWND hwnd);
  void CreateSplitWindow(HWND hwnd);
  void CreateStatusWindow(HWND hwnd);
  void UpdateStatusText();
  // Flips the item's check mark and shows the menu again; the new mark.
  bool FlipCheck(uint32_t command);
  void SelectThumbnailColor(HWND hwnd);
  void SelectViewBackground(HWND hwnd);
  void ToggleHideHiddenSprites();
  void SelectViewItems(HWND hwnd);
  void ToggleHideHiddenParts();
  void ShowPartsCountDetail();
  uint32_t ChooseColor(HWND hwnd, uint32_t initial);

  void* m_instance;
  // The pane the left button was pressed in last; the panes write themselves here.
  CWindow* m_lastClickedPane = nullptr;
  std::unique_ptr<CSplitWindow> m_split;
  std::unique_ptr<CViewWindow> m_view;
  std::unique_ptr<CTabWindow> m_tab;
  CGuiStatusBar m_status;
  dpanalysis::CStatusBar m_statusWindow;
  CMouse m_mouse;
  win32only::CTimer m_timer;
  CMainPlacement m_placement{kRegistryKey};
  platform::MenuBar m_menu = Menu();
};

}  // namespace dpparts
