// Reading script globals by name through the VM's IVMGlobal.
#include "vm/vm_global_lookup.h"

#include <cstring>

#include "iface/component_registry.h"
#include "iface/debug.h"
#include "iface/main_system.h"
#include "iface/vm_access.h"
#include "platform/string_wrapper.h"
#include "vm/vm_data_type.h"
#include "vm/vm_interface.h"

namespace halm3vm {

namespace {

// Walks from the main system through debug mode and the VM to its globals, and gives null when the
// debug test fails. The walk is made afresh on each call: the VM and what it hands out go at the
// end of its run, so the pointer is good for the current lookup and must not be kept.
IVMGlobal* DebugGlobals(IMainSystem* mainSystem) {
  if (!mainSystem) return nullptr;
  auto* debug = Lookup<IDebugMode>(mainSystem);
  if (!debug || !debug->IsDebugMode()) return nullptr;
  auto vm = Lookup<IVM>(mainSystem);
  return Lookup<IVMGlobal>(vm.get()).get();
}

// A linear scan with an exact, case-sensitive compare. Of two globals with one name the lower
// index is found, unlike CVMFuncList::Find, where the later one wins. Null globals give -1 too,
// which the callers rely on.
int Find(IVMGlobal* globals, const char* name) {
  if (!globals || !name) return -1;
  const int count = globals->GetNumof();
  for (int i = 0; i < count; ++i) {
    const char* found = globals->GetName(i);
    if (found && std::strcmp(found, name) == 0) return i;
  }
  return -1;
}

// The cell of a global of the type, null otherwise.
const void* TypedValue(IMainSystem* mainSystem, const char* name, int type) {
  IVMGlobal* globals = DebugGlobals(mainSystem);
  const int index = Find(globals, name);
  // The index test must come first: a null globals pointer gives index -1, so GetType is reached
  // only with a real one. A float global asked for as VMT_INT gives null, not its bits read as an
  // int.
  if (index < 0 || globals->GetType(index) != type) return nullptr;
  return globals->Get(index);
}

}  // namespace

int FindVMGlobal(IMainSystem* mainSystem, const char* name) {
  return Find(DebugGlobals(mainSystem), name);
}

int GetVMGlobalType(IMainSystem* mainSystem, const char* name) {
  IVMGlobal* globals = DebugGlobals(mainSystem);
  const int index = Find(globals, name);
  return index < 0 ? -1 : globals->GetType(index);
}

bool GetVMGlobalInt(IMainSystem* mainSystem, const char* name, int& out) {
  const void* value = TypedValue(mainSystem, name, VMT_INT);
  if (!value) return false;
  // A byte copy, so the untyped cell needs no int alignment.
  std::memcpy(&out, value, sizeof(int));
  return true;
}

bool GetVMGlobalFloat(IMainSystem* mainSystem, const char* name, float& out) {
  const void* value = TypedValue(mainSystem, name, VMT_FLOAT);
  if (!value) return false;
  std::memcpy(&out, value, sizeof(float));
  return true;
}

bool GetVMGlobalBool(IMainSystem* mainSystem, const char* name, bool& out) {
  const void* value = TypedValue(mainSystem, name, VMT_BOOL);
  if (!value) return false;
  // Only the first byte of the cell counts, and any nonzero value is true: 2 reads as true.
  out = *static_cast<const uint8_t*>(value) != 0;
  return true;
}

bool GetVMGlobalString(IMainSystem* mainSystem, const char* name, IString* out) {
  // The cell is taken as the IString object itself. The const goes only for the call of Get; the
  // global is not written.
  auto* text = static_cast<IString*>(const_cast<void*>(TypedValue(mainSystem, name, VMT_STRING)));
  if (!text || !out) return false;
  out->Set(text->Get());
  return true;
}

// The forms without a main system fetch the registered one at each call and pass it on; a null one
// ends in DebugGlobals as -1 or false.
int FindVMGlobal(const char* name) { return FindVMGlobal(GetMainSystem(), name); }
int GetVMGlobalType(const char* name) { return GetVMGlobalType(GetMainSystem(), name); }
bool GetVMGlobalInt(const char* name, int& out) {
  return GetVMGlobalInt(GetMainSystem(), name, out);
}
bool GetVMGlobalFloat(const char* name, float& out) {
  return GetVMGlobalFloat(GetMainSystem(), name, out);
}
bool GetVMGlobalBool(const char* name, bool& out) {
  return GetVMGlobalBool(GetMainSystem(), name, out);
}
bool GetVMGlobalString(const char* name, IString* out) {
  return GetVMGlobalString(GetMainSystem(), name, out);
}

}  // namespace halm3vm
