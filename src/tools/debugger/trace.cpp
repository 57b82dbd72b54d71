// The trace callback of the debugger: breakpoints in mode 0 and the five step modes.
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/dpanalysis_app.h"
#include "vm/vm_debug_interface.h"

namespace dpanalysis {

void CApp::Stop() {
  if (g_debuggerState.m_paused) return;
  if (m_vm.m_debug) m_vm.m_debug->Break();
  g_debuggerState.m_paused = true;
}

void CApp::StopHere() {
  Stop();
  SetStepMode(StepMode::kNone);
  m_window.SetRunState(RunState::kPaused);
  UpdateTitle(&m_window, true);
}

/* Runs after every instruction while the VM is in its debug loop; a stop takes effect when it
 * returns, before the instruction at the offset has run. Breakpoints count only in mode 0, so a
 * step passes over them until its own condition is met. Nothing is cached between calls. */
bool CApp::Trace(int32_t codeOffset) {
  switch (m_stepMode) {
    case StepMode::kNone:
      if (m_breakPoints && m_breakPoints->CheckHit(uint32_t(codeOffset))) StopHere();
      break;
    case StepMode::kLine:
    case StepMode::kLineNoSystem: {
      int file = -1;
      int line = -1;
      FindLine(codeOffset, file, line);
      if (file != -1 && line != -1 && (file != m_savedFile || line != m_savedLine)) StopHere();
      break;
    }
    case StepMode::kFunctionEnd:
      if (LocalPageDepth(m_vm.m_page) < m_savedDepth) StopHere();
      break;
    case StepMode::kNextLine:
    case StepMode::kNextLineNoSystem: {
      const int32_t depth = LocalPageDepth(m_vm.m_page);
      if (depth < m_savedDepth) {
        StopHere();
      } else if (depth == m_savedDepth) {
        int file = -1;
        int line = -1;
        FindLine(codeOffset, file, line);
        // Only the line is compared, as the step was defined.
        if (file != -1 && line != -1 && line != m_savedLine) StopHere();
      }
      break;
    }
  }
  return true;
}

void CApp::StartStepping(StepMode mode) {
  if (mode != StepMode::kFunctionEnd) FindLine(CurrentIP(), m_savedFile, m_savedLine);
  if (mode == StepMode::kFunctionEnd || mode == StepMode::kNextLine ||
      mode == StepMode::kNextLineNoSystem)
    m_savedDepth = LocalPageDepth(m_vm.m_page);
  if (g_debuggerState.m_paused) {
    if (m_vm.m_debug) m_vm.m_debug->Continue();
    g_debuggerState.m_paused = false;
  }
  UpdateTitle(&m_window, true);
  SetStepMode(mode);
  m_window.SetRunState(RunState::kRunning);
}

void CApp::SetStepMode(StepMode mode) {
  m_stepMode = mode;
  SyncTraceFilter();
}

/* In mode 0 the trace acts only at the breakpoints' addresses, so the VM needs to call it only
 * there and can run the script at full speed in between; a step looks at every instruction. A
 * list that cannot name its addresses keeps the trace on every instruction. */
void CApp::SyncTraceFilter() {
  IVMTraceFilter* filter = m_vm.m_traceFilter;
  if (!filter) return;
  m_traceAddresses.clear();
  if (m_stepMode != StepMode::kNone || !m_breakPoints ||
      !m_breakPoints->StopAddresses(m_traceAddresses)) {
    filter->SetTraceEveryInstruction(true);
    return;
  }
  filter->SetTraceOffsets(m_traceAddresses.data(), int32_t(m_traceAddresses.size()));
  filter->SetTraceEveryInstruction(false);
}

}  // namespace dpanalysis
