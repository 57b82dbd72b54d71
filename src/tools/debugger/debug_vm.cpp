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
  // The debugging tools end with the run, before the VM goes: they may keep its views.
  m_vm = Lookup<IVM>(main).get();
  if (!m_vm) return false;
  m_debug = Lookup<IVMDebug>(m_vm).get();
  if (!m_debug) return false;
  m_setTraceCallback = Lookup<IVMSetTraceCallback>(m_vm).get();
  if (!m_setTraceCallback) return false;
  m_page = Lookup<IVMDebugPage>(m_vm).get();
  if (!m_page) return false;
  m_zubFile = Lookup<IVMDebugZubFile>(m_vm).get();
  if (!m_zubFile) return false;
  m_traceFilter = Lookup<IVMTraceFilter>(m_vm).get();
  return true;
}

int32_t LocalPageDepth(IVMDebugPage* pages) {
  return pages ? std::max(pages->GetCallDepth() - 1, 0) : 0;
}

}  // namespace dpanalysis
