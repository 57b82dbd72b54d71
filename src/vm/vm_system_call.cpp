// CALLSYS: the system calls the run loop itself depends on (exit, reset, the frame pump) and
// system.Error; the other services of the runtime report that they are not available yet.
#include "platform/codepage.h"
#include "vm/dorvy_vm.h"

namespace halm3vm {

namespace {

enum SystemCall : int32_t {
  SYS_EXIT = 0,
  SYS_RESET = 5,
  SYS_ERROR = 15,
  SYS_PUMP_MESSAGES = 20,
};

}  // namespace

bool CDorvyVM::OpCallSys(int32_t number) {
  switch (number) {
    case SYS_EXIT:
      if (m_stack.Size() < 1) return ErrorStackUnderflow(int(Opcode::CALLSYS), 1);
      m_stack.Drop(1);
      if (m_shutdown) m_shutdown->Shutdown();
      StopScript();
      return true;
    case SYS_RESET:
      m_debugRun = 0;
      if (IsDebugMode() && m_runState == RunState::Plain) m_runState = RunState::Debug;
      if (m_reset) m_reset->Request();
      return true;
    case SYS_ERROR:
      return SysError();
    case SYS_PUMP_MESSAGES:
      if (!m_winMsg || !m_winMsg->PumpMessages()) m_runState = RunState::Stop;
      return true;
    default:
      // Numbers 1 to 4 and those past the table have no call; the rest are served by the
      // runtime's start-up layer, which is not part of the VM itself.
      return ReportVMError(platform::Sys("【 CALLSYS 】\n番号%dは実装されてません"), number);
  }
}

}  // namespace halm3vm
