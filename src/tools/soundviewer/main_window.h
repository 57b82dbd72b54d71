// dpsound::CMainWindow: the sound viewer's top-level window. A split window of one column and two
// rows holds the sound list above and the volume pane below a draggable border; a 33 ms timer
// refreshes all three. The window keeps its placement under the viewer's settings key, and the
// list keeps its own height, which places the border at the next opening.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/menu.h"
#include "platform/win32only/timers.h"
#include "tools/soundviewer/option_window.h"
#include "tools/soundviewer/sound_list_window.h"
#include "tools/viewer_kit/main_placement.h"
#include "tools/viewer_kit/split_window.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpsound {

// Menu commands.
enum : uint32_t {
  kCmdExit = 40208,
  kCmdListItems = 40209,
};

class CMainWindow : public CWindow {
 public:
  static constexpr uint32_t kRefreshMs = 33;
  static constexpr char kRegistryKey[] = "Software\\ZodurUzir\\DPSound";
  static constexpr int32_t kBorderThickness = 8;
  static constexpr int32_t kChildWidth = 400;
  static constexpr int32_t kChildHeight = 242;
  static constexpr int32_t kMinColumnWidth = 20;
  static constexpr int32_t kMinRowHeight = 50;

  CMainWindow(void* instance, std::string className);
  // Destroys a window still open (its children and placement go as at WM_DESTROY).
  ~CMainWindow() override;

  // Replaces each of the four with its stored value where one can be read.
  static void LoadPlacement(WindowPlacement* placement);
  /* Makes the window with the title at the placement, at least 200 × 150 and kept on its
   * display. False when the window or one of its children cannot be made. */
  bool Open(const std::string& title, WindowPlacement placement);

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  // The list refreshes, the volume pane follows the list's highlighted row, the split window
  // moves a dragged border; any failure destroys the window. False when it did.
  bool Refresh();

  static platform::MenuBar Menu();

  CSoundListWindow* ListWindow() { return m_list.get(); }
  COptionWindow* OptionWindow() { return m_option.get(); }
  CSplitWindow* SplitWindow() { return m_split.get(); }
  const win32only::CTimer& Timer() const { return m_timer; }

 private:
  int64_t OnCreate(HWND hwnd);
  int64_t OnDestroy(HWND hwnd);
  int64_t OnCommand(HWND hwnd, uint64_t wParam);
  bool MakeListWindow(HWND hwnd);
  bool MakeOptionWindow(HWND hwnd);
  bool MakeSplitWindow(HWND hwnd);
  void ChooseListItems(HWND hwnd);

  void* m_instance;
  std::unique_ptr<CSoundListWindow> m_list;
  std::unique_ptr<COptionWindow> m_option;
  std::unique_ptr<CSplitWindow> m_split;
  win32only::CTimer m_timer;
  CMainPlacement m_placement{kRegistryKey};
};

}  // namespace dpsound
