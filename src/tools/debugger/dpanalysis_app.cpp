// The script debugger plug-in: its frame, its connection to the main system and the title line.
#include "tools/debugger/dpanalysis_app.h"

#include <new>

#include "iface/component_registry.h"
#include "iface/halm0_ini.h"
#include "iface/main_system.h"
#include "iface/services.h"
#include "platform/codepage.h"
#include "platform/format_string.h"
#include "tools/debugger/debugger_state.h"
#include "vm/vm_debug_interface.h"

namespace dpanalysis {

// m_vm is declared before m_window, so it is already constructed when the window takes its
// address, and it is destroyed after the window. Keep that order. The callback makes a change
// reported by the window's breakpoint list refresh the VM's trace filter.
CApp::CApp() : m_window(&m_vm) {
  g_debuggerState.m_app = this;
  m_breakPoints = &m_window.m_bpWnd;
  m_window.m_bpWnd.m_changed = [this] { SyncTraceFilter(); };
}

CApp::~CApp() {
  // The slot is cleared only if it still points here, because a CApp created later has put itself
  // there.
  if (g_debuggerState.m_app == this) g_debuggerState.m_app = nullptr;
}

int CApp::Release() {
  // The count is copied first, since the member is gone after the delete.
  const int n = --m_refCount;
  if (n <= 0) delete this;
  return n;
}

bool CApp::Init() {
  IMainSystem* main = GetMainSystem();
  if (!main) return false;
  // Only the presence of the ini matters here; the pointer is not kept.
  if (!Lookup<IHalm0Ini2>(main)) return false;
  auto* debugFile = Lookup<IDebugFile>(main);
  if (!debugFile) return false;
  m_funcStack.m_debugFile = debugFile;
  m_window.m_debugFile = debugFile;
  m_ideWnd = Lookup<IIDEWnd>(main);
  return m_funcStack.Init();
}

bool CApp::Open() {
  if (m_window.IsOpen()) {
    m_window.Activate();
    return true;
  }
  if (!m_vm.Open()) return false;
  // No null check is needed: m_vm.Open() succeeds only when the trace setter exists.
  m_vm.m_setTraceCallback->SetTraceCallback(this);
  // Breakpoints and the step mode can remain from an earlier window, so the filter is brought up
  // to date at once.
  SyncTraceFilter();
  ResetDebuggerState();
  m_window.SetApp(this);
  if (!m_window.Create(m_funcStack.m_debugFile)) return false;
  m_window.GetHwnd()->Show(platform::WindowVisibility::kShown);
  win32only::UpdateWindow(m_window.GetHwnd());
  return true;
}

bool CApp::Close() {
  m_window.Destroy();
  return true;
}

const char* CApp::MenuName() { return platform::Sys("ﾃﾞﾊﾞｯｶﾞ(&D)"); }

int32_t CApp::CurrentIP() const { return m_vm.m_debug ? m_vm.m_debug->GetIP() : -1; }

void CApp::FindLine(int32_t offset, int& file, int& line) const {
  // Both stay -1 when there is no debug information to ask.
  file = line = -1;
  if (m_funcStack.m_debugFile) m_funcStack.m_debugFile->FindLine(&file, &line, uint32_t(offset));
}

void CApp::UpdateTitle(CAppWindow* window, bool follow) {
  int file = -1;
  int line = -1;
  FindLine(CurrentIP(), file, line);
  m_funcStack.Refresh();

  CDebuggerState& state = g_debuggerState;
  const bool known = file >= 0 && size_t(file) < state.m_sourceNames.size();
  const uint32_t ip = uint32_t(CurrentIP());
  // Lines are stored 0-based and shown 1-based: a stored 11 appears as 12, and an unknown -1 as 0.
  std::string title =
      known ? FormatString(
                  platform::Sys("ﾃﾞﾊﾞｯｶﾞ - OmrelRun [IP = 0x%08X, File = \"%s\"(%d), Line = %d]"),
                  ip, state.m_sourceNames[size_t(file)].c_str(), file, line + 1)
            : FormatString(
                  platform::Sys("ﾃﾞﾊﾞｯｶﾞ - OmrelRun [IP = 0x%08X, File = \"NULL\"(%d), Line = %d]"),
                  ip, file, line + 1);
  if (window) window->SetTitle(std::move(title));

  if (file < 0) return;  // no line information: the call stack keeps its rows
  // A hidden file never becomes the current one: the view stays on the last followed file.
  const bool shown = known && state.m_shownFlags[size_t(file)] != 0;
  // A file index beyond the source table counts as hidden too. If the VM enters hidden file 3
  // after file 1 was followed, the state becomes file 1, line -1, and file 1 stays the one to
  // return to.
  if (!shown) {
    file = m_lastFollowedFile;
    line = -1;
  }
  state.m_currentFile = file;
  state.m_currentLine = line;
  if (window) window->ShowPosition(m_funcStack, follow);
  m_lastFollowedFile = file;
}

IDorvyDebugPlugin* CreatePlugin(void* instance) {
  // A failed allocation gives a null result instead of an exception.
  CApp* app = new (std::nothrow) CApp;
  if (app) app->Window().SetInstance(instance);
  return app;
}

}  // namespace dpanalysis
