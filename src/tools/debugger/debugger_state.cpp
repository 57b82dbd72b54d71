// The script debugger's shared state and its source-file table.
#include "tools/debugger/debugger_state.h"

namespace dpanalysis {

// Every function below works on this one object, and CApp and the call-stack window read and write
// its fields directly.
CDebuggerState g_debuggerState;

void ResetDebuggerState() {
  CDebuggerState& s = g_debuggerState;
  s.m_sourceNames.clear();
  s.m_shownFlags.clear();
  s.m_followedFile = 0;
  s.m_currentFile = -1;
  s.m_currentLine = -1;
  s.m_paused = false;
  s.m_workspaceFile = 0;
  s.m_handOffFile = -1;
  s.m_handOffLine = 0;
}

bool ResetSourceTable(int count) {
  // A negative count becomes 0 before the cast, since -1 as size_t would ask for a huge table.
  const size_t n = count > 0 ? size_t(count) : 0;
  g_debuggerState.m_sourceNames.assign(n, std::string());
  // Both vectors get the same length, so an index checked against the names also fits the flags;
  // CApp::UpdateTitle relies on this.
  g_debuggerState.m_shownFlags.assign(n, 1);
  return true;
}

void SetSourceFileName(int index, std::string_view name) {
  std::vector<std::string>& names = g_debuggerState.m_sourceNames;
  if (index < 0 || size_t(index) >= names.size()) return;
  names[size_t(index)] = name;
}

// The name is returned as a copy, so it outlives a later table reset.
std::string GetSourceFileName(int index) {
  const std::vector<std::string>& names = g_debuggerState.m_sourceNames;
  if (index < 0 || size_t(index) >= names.size()) return {};
  return names[size_t(index)];
}

int FindSourceFile(std::string_view name) {
  const std::vector<std::string>& names = g_debuggerState.m_sourceNames;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int(i);
  return -1;
}

}  // namespace dpanalysis
