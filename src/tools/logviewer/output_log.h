// The log viewer plug-in: named log tabs that collect text from the debug output (the first tab,
// "Ulme") and from scripts (the OutputLog library), shown under a tab strip in one window. The
// object exists from component creation on, in every mode; only its menu entry needs debug mode.
// While it exists it is the process's OutputLog target and listens to the debug output.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "iface/debug.h"
#include "iface/output_log.h"
#include "tools/kit/kit_window.h"
#include "tools/kit/tab_window.h"
#include "tools/logviewer/log_wnd.h"

namespace dplogviewer {

// Window commands.
enum : uint32_t {
  kCmdClose = 40003,
  kCmdSaveAs = 40031,
};

class COutputLog : public dpanalysis::CWindow, public IDorvyDebugPlugin, public IOutputLog {
 public:
  explicit COutputLog(void* instance = nullptr);
  // Deletes the tabs (saving those marked for it), then the strip, then the window.
  ~COutputLog() override;

  /* ===== the tool frame ===== */
  int AddRef() override { return ++m_refCount; }
  int Release() override;
  bool Init() override { return true; }
  // Brings an open window forward; else makes it with a strip entry for every tab.
  bool Open() override;
  bool Close() override;
  const char* MenuName() override;

  /* ===== the tabs (the OutputLog library checks tab numbers first) ===== */
  // -1 only when the window is open and the tab's window cannot be made.
  int32_t AddTab(const char* name) override;
  int32_t GetNumofTab() override { return int32_t(m_tabs.size()); }
  void AddText(int32_t tab, const char* text) override;
  void ClearTab(int32_t tab) override;
  // Names relative to the log folder only: a rooted, drive or UNC name, or one with a ".."
  // element, is refused.
  bool SaveText(int32_t tab, const char* fileName) override;
  bool SetSaveOnClose(int32_t tab, const char* fileName) override;
  void CancelSaveOnClose(int32_t tab) override;

  /* ===== the window ===== */
  int64_t OnCreate(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnSize(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnCommand(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND hwnd, uint64_t wParam, int64_t lParam) override;

  CLogWnd* Tab(int32_t index);
  int32_t DefaultTab() const { return m_defaultTab; }
  dpanalysis::CTabWindow& Strip() { return m_tabWindow; }
  HWND Window() { return Params().handle; }

 private:
  // The tab's window and strip entry; false when the window cannot be made.
  bool MakeTabWindow(CLogWnd& tab);
  void SaveAs(HWND hwnd);

  int m_refCount = 1;
  void* m_instance;
  dpanalysis::CTabWindow m_tabWindow;
  std::vector<std::unique_ptr<CLogWnd>> m_tabs;
  int32_t m_defaultTab = -1;
  int m_debugHook = 0;
};

// The component's object (count 1); null without memory.
IDorvyDebugPlugin* CreatePlugin(void* instance);

}  // namespace dplogviewer
