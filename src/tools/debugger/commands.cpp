// The commands of the debugger window, its toolbar and its context menus. A resume or step only
// sets flags: the VM's debug loop reads them when the handler has returned.
#include "iface/services.h"
#include "platform/codepage.h"
#include "platform/format_string.h"
#include "platform/ide_channel.h"
#include "platform/message_box.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/debugger/source_export.h"
#include "vm/vm_debug_interface.h"

namespace dpanalysis {

// The status bar says what became of the position: handed over only when the IDE answered.
void CApp::OpenSourceInIDE() {
  // Routes the command numbers of the debugger to the VM, the window and the breakpoint list, and
  // hands a source position to the IDE. OnCommand is the single switch; window and list may each
  // be null, and the cases test them before calling into them. The cases that drive the run have
  // several pieces of state to keep in line: the title, the shared paused flag, the step mode and
  // the window's run state.
  const uint64_t ideNumber = m_ideWnd ? m_ideWnd->GetWindow() : 0;
  const CDebuggerState& state = g_debuggerState;
  const int file = state.m_handOffFile;
  // A file outside the source table, or one without a name, returns without touching the status
  // bar, so its earlier text stays.
  if (file < 0 || size_t(file) >= state.m_sourceNames.size()) return;
  const std::string& name = state.m_sourceNames[size_t(file)];
  if (name.empty()) return;
  const int line = state.m_handOffLine;
  std::string text;
  // Zero covers both a missing m_ideWnd and one that reports no window; nothing is sent then.
  if (ideNumber == 0) {
    text = FormatString(platform::Sys("IDEが指定されていないため渡しませんでした: %s %d行"),
                        name.c_str(), line);
  } else {
    const platform::IDESendResult result = platform::HandOffSourceFile(ideNumber, name, line);
    if (result == platform::IDESendResult::kAnswered)
      text = FormatString(platform::Sys("IDEに渡しました: %s %d行"), name.c_str(), line);
    else
      text = FormatString(platform::Sys("IDEに渡せませんでした（%s）: %s %d行"),
                          platform::Sys(platform::IDESendResultText(result)), name.c_str(), line);
  }
  m_window.m_statusBar.SetText(0, text, false);
}

int CApp::OnCommand(CAppWindow* window, int command, intptr_t) {
  IBreakPointList* list = m_breakPoints;
  // A true value also proves that list is not null, which lets the selection cases call it
  // directly.
  const bool selected = list && list->HasSelectedRow();
  switch (command) {
    case kCmdClose:
      if (window) window->Destroy();
      break;
    case kCmdToggleSourceShown:
      if (window) window->ToggleSourceShown();
      break;
    case kCmdExportSources:
      if (ExportSources(m_funcStack.m_debugFile, window ? window->GetHwnd().Get() : nullptr))
        platform::ShowMessageBox(platform::MessageBoxKind::kInfo, platform::Sys("デバッガ"),
                                 platform::Sys("ソースコードを出力しました"));
      else
        ErrorBox("%s", platform::Sys("ソースコードの出力に失敗しました"));
      break;
    case kCmdPause:
      UpdateTitle(window, true);
      Stop();
      // A pause also ends any step mode in force.
      SetStepMode(StepMode::kNone);
      if (window) window->SetRunState(RunState::kPaused);
      break;
    case kCmdResume:
      UpdateTitle(window, true);
      // The VM is continued only out of a pause. The flag is cleared even without a debug
      // interface. The step mode and run state are set in either case, so a resume while running
      // still drops a step mode.
      if (g_debuggerState.m_paused) {
        if (m_vm.m_debug) m_vm.m_debug->Continue();
        g_debuggerState.m_paused = false;
      }
      SetStepMode(StepMode::kNone);
      if (window) window->SetRunState(RunState::kRunning);
      break;
    case kCmdStep:
      // The VM runs one instruction and stops by itself: the paused flag stays set.
      if (g_debuggerState.m_paused && m_vm.m_debug) m_vm.m_debug->Step();
      UpdateTitle(window, true);
      break;
    case kCmdLineStep:
      StartStepping(StepMode::kLine);
      break;
    case kCmdLineStepNoSystem:
      StartStepping(StepMode::kLineNoSystem);
      break;
    case kCmdRunToFunctionEnd:
      StartStepping(StepMode::kFunctionEnd);
      break;
    case kCmdRunToNextLine:
      StartStepping(StepMode::kNextLine);
      break;
    case kCmdRunToNextLineNoSystem:
      StartStepping(StepMode::kNextLineNoSystem);
      break;
    case kCmdToggleBreakPoint:
      if (window) window->ToggleBreakpointAtCursor();
      break;
    case kCmdEditCondition:
      if (selected) list->EditSelectedCondition();
      break;
    case kCmdDeleteAllBreakPoints:
      if (list) list->DeleteAll();
      break;
    case kCmdBreakPointAndRun:
      // Without a window there is no cursor line to put a breakpoint on, so the command becomes a
      // plain resume; the nested call goes one level deep because that case does not call back
      // here.
      if (window)
        window->InsertBreakpointAndRun();
      else
        OnCommand(window, kCmdResume, 0);
      break;
    case kCmdFontLarge:
    case kCmdFontMedium:
    case kCmdFontSmall:
      if (window)
        window->SetFontSize(command == kCmdFontLarge ? 20 : command == kCmdFontMedium ? 16 : 12);
      break;
    case kCmdFlipEnabled:
      if (selected) list->FlipSelectedEnabled();
      break;
    case kCmdDeleteBreakPoint:
      if (window) window->DeleteSelectedBreakpoint();
      break;
    case kCmdOpenSourceInIDE:
      OpenSourceInIDE();
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace dpanalysis
