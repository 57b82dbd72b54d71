// The debugger's snapshot of the call stack.
#include "tools/debugger/func_stack_info.h"

#include "iface/component_registry.h"
#include "tools/common/function_name.h"
#include "tools/debugger/debug_vm.h"
#include "vm/vm_debug_interface.h"
#include "vm/vm_interface.h"

namespace dpanalysis {

bool CFuncStackInfo::Init() {
  IMainSystem* main = GetMainSystem();
  if (!main) return false;
  auto vm = Lookup<IVM>(main);
  if (!vm) return false;
  // The debugging tools end with the run, before the VM goes: they may keep its views.
  m_debug = Lookup<IVMDebug>(vm.get()).get();
  m_page = Lookup<IVMDebugPage>(vm.get()).get();
  m_zubFile = Lookup<IVMDebugZubFile>(vm.get()).get();
  return m_debug && m_page && m_zubFile;
}

void CFuncStackInfo::Refresh() {
  m_rawNames.clear();
  m_displayNames.clear();
  if (!m_page || !m_zubFile) return;
  const int32_t n = LocalPageDepth(m_page) - 1;
  if (n <= 0) return;
  m_rawNames.resize(size_t(n));
  m_displayNames.resize(size_t(n));
  for (int32_t k = 0; k < n; ++k) {
    const int32_t page = m_page->GetCallPage(n - 1 - k);
    const char* name = m_zubFile->GetFunctionName(m_page->GetPageOwner(page));
    if (!name) continue;
    m_rawNames[size_t(k)] = name;
    m_displayNames[size_t(k)] = dptools::FormatFunctionName(name);
  }
}

}  // namespace dpanalysis
