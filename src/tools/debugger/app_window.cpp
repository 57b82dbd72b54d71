// The debugger window's model.
#include "tools/debugger/app_window.h"

#include "iface/debug.h"
#include "tools/debugger/debugger_state.h"

namespace dpanalysis {

bool CAppWindow::Create(IDebugFile* debugFile) {
  if (!debugFile) return false;
  const int count = debugFile->GetSourceCount();
  if (count < 0 || !ResetSourceTable(count)) return false;
  for (int i = 0; i < count; ++i) {
    const char* name = debugFile->GetSourceName(i);
    SetSourceFileName(i, name ? name : "");
  }
  m_open = true;
  return true;
}

void CAppWindow::ShowPosition(const std::vector<std::string>& stackRows, bool follow) {
  m_stackRows = stackRows;
  m_followed = follow;
}

}  // namespace dpanalysis
