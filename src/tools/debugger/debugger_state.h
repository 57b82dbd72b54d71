// The script debugger's process-wide state, shared by its plug-in object and its windows: the
// source-file table with its shown flags, the VM's position, the followed file, the paused flag
// and the position handed to the IDE.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dpanalysis {

class CApp;

// One instance, owned by the UI thread; no locks. Line numbers are 0-based except the hand-off
// line, which the IDE takes 1-based.
struct CDebuggerState {
  CApp* m_app = nullptr;    // the debugger plug-in object
  int m_workspaceFile = 0;  // chosen by the workspace tree's context menu
  int m_handOffLine = 0;    // 1-based line sent to the IDE
  int m_followedFile = 0;   // the file the source view shows
  bool m_paused = false;    // the debugger has stopped the VM
  int m_handOffFile = -1;   // the file whose name is sent to the IDE
  int m_currentFile = -1;   // the VM's position
  int m_currentLine = -1;
  // Entry i names source file i of the debug information; its shown flag is 1 when the source
  // view follows the VM into that file, 0 when the file is hidden.
  std::vector<std::string> m_sourceNames;
  std::vector<int> m_shownFlags;
};

extern CDebuggerState g_debuggerState;

// Empties the source table and puts every position back to its start value; the plug-in object
// slot stays.
void ResetDebuggerState();
// n empty names, each shown; earlier entries are dropped.
bool ResetSourceTable(int count);
// Ignored for an index outside the table.
void SetSourceFileName(int index, std::string_view name);
// Empty outside the table.
std::string GetSourceFileName(int index);
// The first entry with exactly these bytes; -1 when none.
int FindSourceFile(std::string_view name);

}  // namespace dpanalysis
