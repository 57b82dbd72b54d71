// The script debugger plug-in: the tool frame the main system registers, the VM's trace callback
// that implements breakpoints and the step modes, and the commands of the debugger window.
#pragma once

#include <cstdint>
#include <vector>

#include "iface/debug.h"
#include "tools/debugger/app_window.h"
#include "tools/debugger/bp_list.h"
#include "tools/debugger/debug_vm.h"
#include "tools/debugger/func_stack_info.h"
#include "vm/vm_interface.h"

class IIDEWnd;

namespace dpanalysis {

enum class StepMode : int32_t {
  kNone = 0,              // stop only at breakpoints
  kLine = 1,              // stop at the first instruction of another source line
  kLineNoSystem = 2,      // as kLine
  kFunctionEnd = 3,       // stop when the call depth falls below the saved one
  kNextLine = 4,          // stop below the saved depth, or on another line at it
  kNextLineNoSystem = 5,  // as kNextLine
};

// Window commands.
enum : int {
  kCmdClose = 40003,
  kCmdToggleSourceShown = 40034,
  kCmdExportSources = 40035,
  kCmdPause = 40036,
  kCmdResume = 40037,
  kCmdStep = 40038,
  kCmdLineStep = 40039,
  kCmdLineStepNoSystem = 40041,
  kCmdRunToFunctionEnd = 40043,
  kCmdRunToNextLine = 40045,
  kCmdRunToNextLineNoSystem = 40047,
  kCmdToggleBreakPoint = 40049,
  kCmdEditCondition = 40050,
  kCmdDeleteAllBreakPoints = 40051,
  kCmdBreakPointAndRun = 40052,
  kCmdFontLarge = 40055,
  kCmdFontMedium = 40056,
  kCmdFontSmall = 40057,
  kCmdFlipEnabled = 40060,
  kCmdDeleteBreakPoint = 40061,
  kCmdOpenSourceInIDE = 40203,
};

class CApp : public IDorvyDebugPlugin, public IVMTraceCallback, public IApp {
 public:
  CApp();
  CApp(const CApp&) = delete;
  CApp& operator=(const CApp&) = delete;
  ~CApp() override;

  /* ===== the tool frame ===== */
  int AddRef() override { return ++m_refCount; }
  int Release() override;
  // Needs the start-up ini and the debug information; the IDE window may be missing.
  bool Init() override;
  // Activates an open window; else connects to the VM, installs the trace callback, resets the
  // shared state (breakpoints and step mode stay) and opens the window.
  bool Open() override;
  // Closes the window only: the trace, the breakpoints and the step mode stay in force.
  bool Close() override;
  const char* MenuName() override;

  /* ===== the VM's trace: after every instruction, with the next one's offset ===== */
  bool Trace(int32_t codeOffset) override;

  /* ===== the window's side ===== */
  int OnCommand(CAppWindow* window, int command, intptr_t parameter) override;
  void UpdateTitle(CAppWindow* window, bool follow) override;
  // Saves the position and depth the step is measured from and lets the VM run.
  void StartStepping(StepMode mode);
  // Hands the hand-off position's file name and line to the IDE window; nothing without a window
  // or for a position outside the source table or a file without a name.
  void OpenSourceInIDE();

  // The list the trace and the commands use; the window's own list by default.
  void SetBreakPointList(IBreakPointList* list) {
    m_breakPoints = list;
    m_window.m_breakPoints = list;
    SyncTraceFilter();
  }
  // Tells the VM which instructions the trace must see; called whenever the step mode or the
  // breakpoints change.
  void SyncTraceFilter();
  CAppWindow& Window() { return m_window; }
  CDebugVM& VM() { return m_vm; }
  CFuncStackInfo& FuncStack() { return m_funcStack; }
  StepMode Mode() const { return m_stepMode; }

 private:
  void StopHere();
  void SetStepMode(StepMode mode);
  // Stops the VM unless the debugger already has.
  void Stop();
  void FindLine(int32_t offset, int& file, int& line) const;
  int32_t CurrentIP() const;

  int m_refCount = 1;
  IIDEWnd* m_ideWnd = nullptr;
  CFuncStackInfo m_funcStack;
  CDebugVM m_vm;
  StepMode m_stepMode = StepMode::kNone;
  int m_savedFile = -1;
  int m_savedLine = -1;
  int32_t m_savedDepth = 0;
  int m_lastFollowedFile = 0;
  CAppWindow m_window;
  IBreakPointList* m_breakPoints = nullptr;
  std::vector<uint32_t> m_traceAddresses;  // reused by SyncTraceFilter
};

// A new debugger object with one reference; the instance handle is the window's.
IDorvyDebugPlugin* CreatePlugin(void* instance);

}  // namespace dpanalysis
