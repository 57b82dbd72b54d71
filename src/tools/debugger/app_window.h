// The debugger's main window: menu 123, the tool bar, the status bar, a tab window with the three
// workspace trees and the call stack beside the source view and the breakpoint list. It keeps its
// place and font size in the settings, refreshes its title every 500 ms, and hands every command
// to the plug-in object. Its model (title, run state, stack rows, font size, the source view's
// cursor) is kept also while no window exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/menu.h"
#include "platform/win32only/timers.h"
#include "tools/debugger/bp_window.h"
#include "tools/debugger/func_stack_window.h"
#include "tools/debugger/image_list.h"
#include "tools/debugger/source_wnd.h"
#include "tools/debugger/toolbar_wnd.h"
#include "tools/debugger/tree_view_wnd.h"
#include "tools/debugger/workspace.h"
#include "tools/kit/split_wnd_lr.h"
#include "tools/kit/status_bar.h"
#include "tools/kit/tab_window.h"
#include "tools/kit/text_child_wnd.h"

class IDebugFile;

namespace dpanalysis {

class CAppWindow;
class CDebugVM;
class CFuncStackInfo;
class IBreakPointList;

// What the debugger window asks of the plug-in object.
class IApp {
 public:
  // Executes a command of the window, its toolbar or a context menu; always 0.
  virtual int OnCommand(CAppWindow* window, int command, intptr_t parameter) = 0;
  // Rebuilds the title and the call stack; follow moves the source view to the VM's position.
  virtual void UpdateTitle(CAppWindow* window, bool follow) = 0;
  virtual ~IApp() = default;
};

enum class RunState { kRunning, kPaused };

inline constexpr const char* kDebuggerSettingsKey = "Software\\Zoduruzir\\Halm2IDE\\DPAnalysis";
inline constexpr int kDefaultFontSize = 16;
inline constexpr uint64_t kStatusBarId = 40093;
inline constexpr uint64_t kSourceTreeId = 40053;
inline constexpr uint64_t kFunctionTreeId = 40058;
inline constexpr uint64_t kStructTreeId = 40059;

class CAppWindow : public CWindow {
 public:
  explicit CAppWindow(CDebugVM* vm);
  ~CAppWindow() override;

  void SetApp(IApp* app) { m_app = app; }
  void SetInstance(void* instance) { m_instance = instance; }
  // Creates the window (its WM_CREATE builds every child and the source table), then the
  // workspace trees; false when any step fails, with nothing left open.
  bool Create(IDebugFile* debugFile);
  void Destroy() { DestroyAndUnregister(); }
  bool IsOpen() const { return m_hwnd && win32only::IsWindow(m_hwnd); }
  void Activate();

  void SetTitle(std::string title);
  void SetRunState(RunState state);
  // The call-stack rows and, with follow, the VM's position in the source view.
  void ShowPosition(const CFuncStackInfo& snapshot, bool follow);
  void SetFontSize(int size);
  void ToggleBreakpointAtCursor();
  void InsertBreakpointAndRun();
  void DeleteSelectedBreakpoint();
  // Flips the shown flag of the file the workspace chose.
  void ToggleSourceShown() { m_workspace.ToggleSourceShown(); }

  // The menu as built and marked.
  const platform::MenuBar& Menu() const { return m_menu; }
  bool IsMenuItemEnabled(int command) const;
  bool IsMenuItemChecked(int command) const;

  int64_t OnCreate(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnSize(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnMove(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnCommand(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnTimer(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND hwnd, uint64_t wParam, int64_t lParam) override;

  /* ===== the children ===== */
  CDebugVM* m_vm;
  IApp* m_app = nullptr;
  void* m_instance = nullptr;
  CSplitWndLR m_outer;
  CSplitWndLR m_inner;
  CTabWindow m_tab;
  CFuncStackWnd m_funcStack;
  CSourceWnd m_source;
  CBPWnd m_bpWnd;
  CToolBarWnd m_toolBar;
  CStatusBar m_statusBar;
  CStatusWnd m_status;
  CTreeViewWnd m_trees[3];  // sources, functions, structs
  CWorkSpace m_workspace;
  CImageList m_imageList;
  win32only::CTimer m_timer;
  IDebugFile* m_debugFile = nullptr;
  // The list the breakpoint commands act on: the window's own unless the plug-in sets another.
  IBreakPointList* m_breakPoints;

  /* ===== the model ===== */
  std::string m_title;
  RunState m_runState = RunState::kRunning;
  std::vector<std::string> m_stackRows;
  bool m_followed = false;  // the last ShowPosition moved the view
  int m_fontSize = kDefaultFontSize;
  // The source view's cursor, for the breakpoint commands; -1 when none.
  int m_cursorFile = -1;
  int m_cursorLine = -1;

 private:
  bool CreateChildren(HWND hwnd);
  void BuildMenu();
  void ApplyMenu();
  platform::MenuItem* FindMenuItem(int command);
  void EnableCommand(int command, bool enabled);
  void CheckFontItem(int command);
  // The client area's place and size while neither maximised nor minimised.
  void NoteNormalRect();
  void StorePlacement();

  platform::MenuBar m_menu;
  win32only::RECT m_normal;  // left, top, width, height of the client area
  bool m_hasNormal = false;
};

}  // namespace dpanalysis
