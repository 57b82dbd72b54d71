// Starting and stopping the call profiler, its debug keys, and the VM a library call runs for.
#include "vm/dorvy_vm.h"

namespace halm3vm {

namespace {

CDorvyVM* s_callingVM = nullptr;
const void* s_keySource = nullptr;
CDorvyVM::KeyStateReader s_keyReader = nullptr;

constexpr int kKeyOem1 = 0xBA;
constexpr int kKeyOemPlus = 0xBB;

bool KeyDown(int key) { return s_keyReader && (s_keyReader(s_keySource, key) & 0x80) != 0; }

}  // namespace

CallingVMScope::CallingVMScope(CDorvyVM* vm) : m_previous(s_callingVM) { s_callingVM = vm; }
CallingVMScope::~CallingVMScope() { s_callingVM = m_previous; }

CDorvyVM* CDorvyVM::CallingVM() { return s_callingVM; }

void CDorvyVM::SetKeyStateSource(const void* source, KeyStateReader reader) {
  s_keySource = source;
  s_keyReader = reader;
}

bool CDorvyVM::StartProfiler(int mode) {
  if (m_profiling) return false;
  // Outside debug mode nothing prepared the records at load: the first start does.
  if (!m_profiler.Prepared()) m_profiler.Prepare(m_program);
  m_profiling = 1;
  m_profilerMode = uint8_t(mode);
  m_profiler.Reset();
  m_profileStart = CCallFuncProfiler::Now();
  return true;
}

bool CDorvyVM::StopProfiler() {
  if (!m_profiling) return false;
  m_profileStop = CCallFuncProfiler::Now();
  m_profiler.Report(m_profileStart, m_profileStop);
  m_profiling = 0;
  m_profilerMode = 0;
  return true;
}

// The keys are read from the host's key-state table while the main window is active; the input
// engine is not asked.
void CDorvyVM::CheckProfilerKeys() {
  auto* active = Lookup<IWindowActiveState>(m_mainSystem);
  const bool held = active && active->IsActive() && KeyDown(kKeyOem1) && KeyDown(kKeyOemPlus);
  if (!m_profiling && held)
    StartProfiler(1);
  else if (m_profiling && m_profilerMode == 1 && !held)
    StopProfiler();
}

}  // namespace halm3vm
