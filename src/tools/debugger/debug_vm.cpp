// The debugger's connection to the VM.
#include "tools/debugger/debug_vm.h"

#include <algorithm>

#include "iface/component_registry.h"
#include "vm/vm_debug_interface.h"
#include "vm/vm_interface.h"

namespace dpanalysis {

bool CDebugVM::Open() {
  IMainSystem* main = GetMainSystem();
  if (!main) return false;
  m_vm = static_cast<IVM*>(main->GetInterface(kGuidVM));
  if (!m_vm) return false;
  m_debug = static_cast<IVMDebug*>(m_vm->GetInterface(kGuidVMDebug));
  if (!m_debug) return false;
  m_setTraceCallback =
      static_cast<IVMSetTraceCallback*>(m_vm->GetInterface(kGuidVMSetTraceCallback));
  if (!m_setTraceCallback) return false;
  m_page = static_cast<IVMDebugPage*>(m_vm->GetInterface(kGuidVMDebugPage3));
  if (!m_page) return false;
  m_zubFile = static_cast<IVMDebugZubFile*>(m_vm->GetInterface(kGuidVMDebugZubFile));
  if (!m_zubFile) return false;
  m_traceFilter = static_cast<IVMTraceFilter*>(m_vm->GetInterface(kGuidVMTraceFilter));
  return true;
}

int32_t LocalPageDepth(IVMDebugPage* pages) {
  return pages ? std::max(pages->GetCallDepth() - 1, 0) : 0;
}

}  // namespace dpanalysis
