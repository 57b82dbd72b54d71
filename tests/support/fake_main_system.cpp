// The stand-in main system of the VM tests and benchmarks.
#include "support/fake_main_system.h"

#include <cstdio>

#include "data/main_ex_file.h"
#include "vm/vm_interface.h"

namespace omrtest {

// Answers interface requests by GUID, mostly with the object itself or one of its members, and
// scripts the message pump. GetInterface looks the GUID up in m_missing through GuidText, so a
// test must write its entries in that exact form, with braces and upper-case hex digits.
std::string GuidText(const GUID& id) {
  char text[40];
  // The text is 38 characters, which with the closing zero fits the 40 bytes.
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                unsigned(id.Data1), unsigned(id.Data2), unsigned(id.Data3), id.Data4[0],
                id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6],
                id.Data4[7]);
  return text;
}

FakeMainSystem::FakeMainSystem() = default;

FakeMainSystem::~FakeMainSystem() {
  SetMainEX(nullptr);
  RunFinalizers();
}

void FakeMainSystem::SetMainEX(IEXReader* reader) {
  // The old reader goes first, so passing the one already held needs a second reference.
  if (m_mainEx) m_mainEx->Release();
  m_mainEx = reader;
}

void FakeMainSystem::RunFinalizers() {
  std::vector<IInterface*> list;
  // Emptying the member first lets a finalizer register another during its Release without
  // disturbing the loop.
  list.swap(m_finalizers);
  for (IInterface* finalizer : list) finalizer->Release();
}

void* FakeMainSystem::GetInterface(const GUID& id) {
  if (m_missing.count(GuidText(id))) return nullptr;
  // Each base has its own address inside the object, so the cast must come before the conversion
  // to void*.
  if (id == kGuidWinMsg) return static_cast<IWinMsg*>(this);
  if (id == kGuidShutdown) return static_cast<IShutdown*>(this);
  if (id == kGuidReset) return static_cast<IReset*>(this);
  if (id == kGuidHalmxPath) return static_cast<IHalmxPath*>(&m_path);
  if (id == kGuidHalm0Ini) return static_cast<IHalm0Ini*>(&m_ini);
  if (id == kGuidHalm0Ini2) return static_cast<IHalm0Ini2*>(&m_ini);
  if (id == kGuidSetCallback) return static_cast<ISetCallback*>(this);
  if (id == mainex::kGuidMainEXFile) {
    if (m_mainEx) m_mainEx->AddRef();
    return m_mainEx;
  }
  if (id == kGuidTimer) return static_cast<ITimer*>(this);
  if (id == kGuidDebugMode) return static_cast<IDebugMode*>(this);
  if (id == kGuidDebugFile) return static_cast<IDebugFile*>(this);
  if (id == kGuidGameVersion) return static_cast<IGameVersion*>(this);
  if (id == kGuidWindowActiveState) return static_cast<IWindowActiveState*>(this);
  if (id == kGuidVM) return m_vm;
  return nullptr;
}

bool FakeMainSystem::InitEngines() {
  ++m_initEnginesCount;
  return m_initEnginesResult;
}

bool FakeMainSystem::PumpMessages() {
  ++m_pumpCount;
  // Both pump kinds share one numbering: after two normal calls, the first idle call is number 3.
  return m_pump ? m_pump(m_pumpCount + m_idlePumpCount) : true;
}

bool FakeMainSystem::PumpMessagesIdle(uint32_t) {
  ++m_idlePumpCount;
  return m_pump ? m_pump(m_pumpCount + m_idlePumpCount) : true;
}

}  // namespace omrtest
