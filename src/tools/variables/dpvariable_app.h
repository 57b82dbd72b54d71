// The variable viewer: at once its main window ("変数デバッガ": tool bar, group check boxes, the
// four list tabs beside the free-watch view, the status line and menu 127) and the plug-in frame
// the main system registers. It refreshes every second, pauses and resumes the VM, searches the
// globals, runs the page-leak search, keeps its settings, and shows a variable the debugger's
// source view picks.
#pragma once

#include <cstdint>
#include <string>

#include "iface/debug.h"
#include "platform/host/menu.h"
#include "platform/win32only/timers.h"
#include "tools/debugger/var_document.h"
#include "tools/kit/split_wnd_lr.h"
#include "tools/kit/status_bar.h"
#include "tools/kit/tab_window.h"
#include "tools/variables/check_box_window.h"
#include "tools/variables/current_func_var_wnd.h"
#include "tools/variables/free_var_wnd.h"
#include "tools/variables/func_stack_var_wnd.h"
#include "tools/variables/global_var_wnd.h"
#include "tools/variables/inc_search_wnd.h"
#include "tools/variables/root_var_wnd.h"
#include "tools/variables/status_bar.h"
#include "tools/variables/var_toolbar.h"

class IVMDebug;

namespace dpvariable {

inline constexpr const char* kViewerSettingsKey = "Software\\Zoduruzir\\Halm2IDE\\DPVariable";
inline constexpr const char* kFontSettingsKey = "Software\\Zoduruzir\\Halm3IDE\\DPVariable";

// The window's commands (menu, tool bar and the check-box strip).
enum : int {
  kCmdClose = 40003,
  kCmdSearch = 40073,
  kCmdFontLarge = 40055,
  kCmdFontMedium = 40056,
  kCmdFontSmall = 40057,
  kCmdResume = 40074,
  kCmdPause = 40075,
  kCmdTypeNames = 40076,
  kCmdPageLeaks = 40210,
  kCmdGroupsChanged = 400,
};

class CApp : public CWindow, public IDorvyDebugPlugin {
 public:
  static constexpr int32_t kDefaultWidth = 1024;
  static constexpr int32_t kDefaultHeight = 768;
  static constexpr int kDefaultFontSize = 16;
  static constexpr uint32_t kRefreshMs = 1000;

  CApp();
  ~CApp() override;

  /* ===== the tool frame ===== */
  int AddRef() override { return ++m_refCount; }
  int Release() override;
  // The ".DebugV" path beside the program and the document's VM views; false without the main
  // system, the start-up ini or a VM view.
  bool Init() override;
  // Activates an open window; else lists the globals (false when the ".DebugV" file cannot be
  // read) and makes the window, shown and in front.
  bool Open() override;
  bool Close() override;
  const char* MenuName() override;

  // Shows where the VM holds the page: the list that refers to it with the row selected, and
  // the item in the free-watch view.
  void ShowVariable(int32_t page, int32_t cell);
  void SetFontSize(int size);
  bool IsOpen() const { return m_hwnd && win32only::IsWindow(m_hwnd); }

  // The menu as built and marked.
  const platform::MenuBar& Menu() const { return m_menu; }
  bool IsMenuItemChecked(int command) const;

  int64_t OnCreate(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnSize(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnMove(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnCommand(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnTimer(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND hwnd, uint64_t wParam, int64_t lParam) override;

  /* ===== the children ===== */
  void* m_instance = nullptr;
  std::string m_debugVPath;
  CVarDocument m_document;
  CSplitWndLR m_split;
  CTabWindow m_tab;
  CRootVarWnd m_root;
  CGlobalVarWnd m_global;
  CCurrentFuncVarWnd m_currentFunc;
  CFuncStackVarWnd m_funcStack;
  CFreeVarWnd m_free;
  CIncSearchWnd m_search;
  CCheckBoxWindow m_checkBox;
  CToolBar m_toolBar;
  dpanalysis::CStatusBar m_statusWnd;
  CStatusBar m_status;
  win32only::CTimer m_timer;
  int m_fontSize = kDefaultFontSize;

 private:
  bool CreateChildren(HWND hwnd);
  void BuildMenu();
  void ApplyMenu();
  void CheckFontItem(int command);
  void EnableResume(bool resumeOn);
  void BringGlobalsForward();
  void FindLeaks();
  void Tick();
  void NoteNormalRect();
  void StorePlacement();

  int m_refCount = 1;
  IVMDebug* m_debug = nullptr;
  platform::MenuBar m_menu;
  win32only::RECT m_normal{};  // left, top, width, height of the client area
  bool m_hasNormal = false;
};

// A new viewer object with one reference; the instance handle is the window's.
IDorvyDebugPlugin* CreatePlugin(void* instance);

}  // namespace dpvariable
