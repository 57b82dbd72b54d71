// The once-in-a-row error box.
#include "sprite/failure_box.h"

#include "platform/debug_output.h"
#include "platform/message_box.h"

namespace tarvolin {

bool CFailureBox::Fail(const char* message) {
  if (m_failing) {
    DebugPrintLine("%s", message);
    return false;
  }
  // Set before the box opens, so a Fail arriving while it shows only writes a debug line.
  m_failing = true;
  return ErrorBox("%s", message);
}

}  // namespace tarvolin
