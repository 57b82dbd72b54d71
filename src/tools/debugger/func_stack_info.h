// The debugger's snapshot of the call stack: the compiled and the display name of every listed
// frame, outermost first.
#pragma once

#include <string>
#include <vector>

class IDebugFile;
class IVMDebug;
class IVMDebugPage;
class IVMDebugZubFile;

namespace dpanalysis {

class CFuncStackInfo {
 public:
  CFuncStackInfo() = default;
  CFuncStackInfo(const CFuncStackInfo&) = delete;
  CFuncStackInfo& operator=(const CFuncStackInfo&) = delete;
  virtual ~CFuncStackInfo() = default;

  // Takes the VM's run control, page view and program-name view; true when all exist.
  bool Init();
  // Lists the active calls but the bottom one (the program's entry function): a stack holding
  // only that call lists nothing. The last entry is the current function; a function without a
  // name gives two empty entries.
  void Refresh();

  IVMDebug* m_debug = nullptr;
  IVMDebugPage* m_page = nullptr;
  IVMDebugZubFile* m_zubFile = nullptr;
  std::vector<std::string> m_rawNames;
  std::vector<std::string> m_displayNames;
  IDebugFile* m_debugFile = nullptr;  // kept for the windows that show the stack
};

}  // namespace dpanalysis
