// The commands of the debugger window, its toolbar and its context menus. A resume or step only
// sets flags: the VM's debug loop reads them when the handler has returned.
#include "iface/services.h"
#include "platform/codepage.h"
#include "platform/ide_channel.h"
#include "platform/message_box.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/debugger/source_export.h"
#include "vm/vm_debug_interface.h"

namespace dpanalysis {

void CApp::OpenSourceInIDE() {
  const uint64_t ideWindow = m_ideWnd ? m_ideWnd->GetWindow() : 0;
  const CDebuggerState& state = g_debuggerState;
  const int file = state.m_handOffFile;
  if (ideWindow == 0 || file < 0 || size_t(file) >= state.m_sourceNames.size()) return;
  platform::HandOffSourceFile(ideWindow, state.m_sourceNames[size_t(file)], state.m_handOffLine);
}

int CApp::OnCommand(CAppWindow* window, int command, intptr_t) {
  IBreakPointList* list = m_breakPoints;
  const bool selected = list && list->HasSelectedRow();
  switch (command) {
    case kCmdClose:
      if (window) window->Destroy();
      break;
    case kCmdToggleSourceShown:
      if (window) window->ToggleSourceShown();
      break;
    case kCmdExportSources:
      if (ExportSources(m_funcStack.m_debugFile))
        platform::ShowMessageBox(platform::MessageBoxKind::kInfo, platform::Sys("デバッガ"),
                                 platform::Sys("ソースコードを出力しました"));
      else
        ErrorBox("%s", platform::Sys("ソースコードの出力に失敗しました"));
      break;
    case kCmdPause:
      UpdateTitle(window, true);
      Stop();
      m_stepMode = StepMode::kNone;
      if (window) window->SetRunState(RunState::kPaused);
      break;
    case kCmdResume:
      UpdateTitle(window, true);
      if (g_debuggerState.m_paused) {
        if (m_vm.m_debug) m_vm.m_debug->Continue();
        g_debuggerState.m_paused = false;
      }
      m_stepMode = StepMode::kNone;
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
