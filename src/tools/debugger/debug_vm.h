// The debugger's connection to the VM: the VM and its four debug views, taken once.
#pragma once

#include <cstdint>

class IVM;
class IVMDebug;
class IVMSetTraceCallback;
class IVMDebugPage;
class IVMDebugZubFile;
class IVMTraceFilter;

namespace dpanalysis {

// The views are not reference counted and live as long as the VM; nothing here releases them.
class CDebugVM {
 public:
  CDebugVM() = default;
  CDebugVM(const CDebugVM&) = delete;
  CDebugVM& operator=(const CDebugVM&) = delete;
  virtual ~CDebugVM() = default;

  // Takes the VM from the main system, then its run control, trace setter, page view and
  // program-name view in this order, stopping at the first one missing. True when all five
  // exist (the VM hands the views out only in debug mode). The trace filter is taken last and
  // may be missing: the trace then sees every instruction.
  bool Open();

  IVM* m_vm = nullptr;
  IVMDebug* m_debug = nullptr;
  IVMSetTraceCallback* m_setTraceCallback = nullptr;
  IVMDebugPage* m_page = nullptr;
  IVMDebugZubFile* m_zubFile = nullptr;
  IVMTraceFilter* m_traceFilter = nullptr;
};

// The number of local pages of active calls, the entry function's at the bottom: the page
// view's stack also counts the -1 below it. 0 without a view.
int32_t LocalPageDepth(IVMDebugPage* pages);

}  // namespace dpanalysis
