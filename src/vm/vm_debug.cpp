// The debug views: each reads the VM at the moment it is asked; only the run control and the
// trace filter write.
#include "vm/vm_debug.h"

#include "vm/dorvy_vm.h"
#include "vm/vm_interface.h"

namespace halm3vm {

namespace {

// Gives a read-only page, or null if the number has none. The getters below turn that null into
// -1.
const CPage* PageOf(CDorvyVM* vm, int32_t number) { return vm->Pages().GetPage(number); }

// Looks up a list entry without trusting the index. The negative test comes before the conversion
// to size_t, which would turn -1 into a huge number. In a list of three, index 2 gives the last
// entry, while 3 and -1 give null.
template <typename T>
const T* At(const std::vector<T>& list, int32_t index) {
  return index >= 0 && size_t(index) < list.size() ? &list[size_t(index)] : nullptr;
}

}  // namespace

// All three page GUIDs lead to the same object. Each pointer is cast to its interface before it
// becomes void*, because the caller will cast it back to that interface and needs exactly that
// address.
void* CDorvyVMDebug::GetInterface(const GUID& id) {
  if (id == kGuidVMDebugPage || id == kGuidVMDebugPage2 || id == kGuidVMDebugPage3)
    return static_cast<IVMDebugPage*>(&m_page);
  if (id == kGuidVMDebug) return static_cast<IVMDebug*>(&m_debug);
  if (id == kGuidVMDebugZubFile) return static_cast<IVMDebugZubFile*>(&m_zubFile);
  if (id == kGuidVMTraceFilter) return static_cast<IVMTraceFilter*>(&m_traceFilter);
  return nullptr;
}

/* ===== pages and stacks ===== */

int32_t CDorvyVMDebug::CVMDebugPage::GetNumofPage() { return m_vm->Pages().TableSize(); }

// Takes the page directly and not through PageOf(), since the wrapper is asked of a page that is
// not const.
IMemory* CDorvyVMDebug::CVMDebugPage::GetPageMemory(int32_t page) {
  CPage* found = m_vm->Pages().GetPage(page);
  return found ? found->MemoryWrapper() : nullptr;
}

// Reads from a copy of the stack, so the VM's own stack is not touched. The other stack getters
// work in the same way.
int32_t CDorvyVMDebug::CVMDebugPage::GetLocalPage() {
  const CIntStack copy = m_vm->LocalStack();
  return copy.Top(-1);
}

// Plain function calls push nothing onto the this stack. Inside a function called from a method,
// this therefore still gives the method's object; GetMethodThis() answers for one particular local
// page.
int32_t CDorvyVMDebug::CVMDebugPage::GetThisPage() {
  const CIntStack copy = m_vm->ThisStack();
  return copy.Top(-1);
}

// -1 cannot be confused with a kind, as those run from 0 to 5.
int32_t CDorvyVMDebug::CVMDebugPage::GetPageKind(int32_t page) {
  const CPage* found = PageOf(m_vm, page);
  return found ? found->m_kind : -1;
}

int32_t CDorvyVMDebug::CVMDebugPage::GetPageOwner(int32_t page) {
  const CPage* found = PageOf(m_vm, page);
  return found ? found->m_owner : -1;
}

int32_t CDorvyVMDebug::CVMDebugPage::GetPageStruct(int32_t page) {
  const CPage* found = PageOf(m_vm, page);
  if (!found || found->m_owner < 0) return -1;
  // Owners number the functions first and the structs after them. With 100 functions, owner 103 is
  // struct 3. The owner of a local page is a function number, so it gives a negative result here.
  return found->m_owner - m_vm->Program().FunctionCount();
}

int32_t CDorvyVMDebug::CVMDebugPage::GetGlobalPage() { return m_vm->GlobalPage(); }

int32_t CDorvyVMDebug::CVMDebugPage::GetArrayDimension(int32_t page) {
  const CPage* found = PageOf(m_vm, page);
  return found ? found->m_subDims : -1;
}

int32_t CDorvyVMDebug::CVMDebugPage::GetArrayType(int32_t page) {
  const CPage* found = PageOf(m_vm, page);
  return found ? found->m_arrayType : -1;
}

int32_t CDorvyVMDebug::CVMDebugPage::GetCallDepth() {
  const CIntStack copy = m_vm->LocalStack();
  return copy.Count();
}

// Each query copies the stack anew, so a depth from GetCallDepth() fits only while the VM has not
// moved on.
int32_t CDorvyVMDebug::CVMDebugPage::GetCallPage(int32_t depth) {
  const CIntStack copy = m_vm->LocalStack();
  return copy.At(depth, -1);
}

int32_t CDorvyVMDebug::CVMDebugPage::GetArrayStruct(int32_t page) {
  const CPage* found = PageOf(m_vm, page);
  return found ? found->m_elementStruct : -1;
}

int32_t CDorvyVMDebug::CVMDebugPage::GetReferenceCount(int32_t page) {
  const CPage* found = PageOf(m_vm, page);
  return found ? found->m_refCount : -1;
}

int32_t CDorvyVMDebug::CVMDebugPage::GetMethodThis(int32_t page) {
  const CPage* found = PageOf(m_vm, page);
  // Only a local page belongs to a call, so any other kind gives -1 without its field being read.
  return found && found->m_kind == VMPAGE_LOCAL ? found->m_thisPage : -1;
}

// Counts method calls only, so it can be lower than GetCallDepth().
int32_t CDorvyVMDebug::CVMDebugPage::GetNumofThisPage() {
  const CIntStack copy = m_vm->ThisStack();
  return copy.Count();
}

int32_t CDorvyVMDebug::CVMDebugPage::GetThisStackPage(int32_t depth) {
  const CIntStack copy = m_vm->ThisStack();
  return copy.At(depth, -1);
}

/* ===== run control ===== */

int32_t CDorvyVMDebug::CVMDebug::GetIP() { return m_vm->CodeOffset(); }

// Clears the run flag, then moves the VM from the plain to the debug run state, but only in debug
// mode. Any other run state is left alone, so a break does not overwrite it.
void CDorvyVMDebug::CVMDebug::Break() {
  m_vm->SetDebugRunFlag(false);
  if (m_vm->IsDebugMode() && m_vm->GetRunState() == RunState::Plain)
    m_vm->SetRunState(RunState::Debug);
}

void CDorvyVMDebug::CVMDebug::Continue() {
  m_vm->SetDebugRunFlag(true);
  // Clears what an earlier Step() set; otherwise the VM would still be marked as stepping.
  m_vm->SetStepFlag(false);
}

// Differs from Continue() only in the step flag: both set the run flag.
void CDorvyVMDebug::CVMDebug::Step() {
  m_vm->SetDebugRunFlag(true);
  m_vm->SetStepFlag(true);
}

void CDorvyVMDebug::CVMTraceFilter::SetTraceEveryInstruction(bool every) {
  m_vm->SetTraceEveryInstruction(every);
}

void CDorvyVMDebug::CVMTraceFilter::SetTraceOffsets(const uint32_t* offsets, int32_t count) {
  // A null array or a count of zero or less is passed on as an empty list, so a negative count
  // never becomes a huge size_t.
  m_vm->SetTraceStops(offsets, count > 0 && offsets ? size_t(count) : 0);
}

/* ===== the program image ===== */

const char* CDorvyVMDebug::CVMDebugZubFile::GetFunctionName(int32_t function) {
  const CFunction* found = m_vm->Program().GetFunction(function);
  // The pointer leads into the program's own record. The caller must not free it, and it is good
  // only as long as that record is unchanged.
  return found ? found->m_name.c_str() : nullptr;
}

const char* CDorvyVMDebug::CVMDebugZubFile::GetStructName(int32_t structIndex) {
  const StructRecord* found = At(m_vm->Program().Structs(), structIndex);
  return found ? found->name.c_str() : nullptr;
}

int32_t CDorvyVMDebug::CVMDebugZubFile::GetNumofLocal(int32_t function) {
  const CFunction* found = m_vm->Program().GetFunction(function);
  // -1 means an unknown function, while 0 means a function without variables.
  return found ? int32_t(found->m_variables.size()) : -1;
}

int32_t CDorvyVMDebug::CVMDebugZubFile::GetLocalType(int32_t function, int32_t variable) {
  const CFunction* found = m_vm->Program().GetFunction(function);
  // The second lookup runs only if the first found something, so a bad function number and a bad
  // variable number both end in -1.
  const VariableRecord* var = found ? At(found->m_variables, variable) : nullptr;
  return var ? var->type : -1;
}

const char* CDorvyVMDebug::CVMDebugZubFile::GetLocalName(int32_t function, int32_t variable) {
  const CFunction* found = m_vm->Program().GetFunction(function);
  const VariableRecord* var = found ? At(found->m_variables, variable) : nullptr;
  return var ? var->name.c_str() : nullptr;
}

int32_t CDorvyVMDebug::CVMDebugZubFile::GetNumofGlobal() {
  return int32_t(m_vm->Program().Globals().size());
}

int32_t CDorvyVMDebug::CVMDebugZubFile::GetGlobalType(int32_t global) {
  const VariableRecord* var = At(m_vm->Program().Globals(), global);
  return var ? var->type : -1;
}

const char* CDorvyVMDebug::CVMDebugZubFile::GetGlobalName(int32_t global) {
  const VariableRecord* var = At(m_vm->Program().Globals(), global);
  return var ? var->name.c_str() : nullptr;
}

int32_t CDorvyVMDebug::CVMDebugZubFile::GetNumofMember(int32_t structIndex) {
  const StructRecord* found = At(m_vm->Program().Structs(), structIndex);
  // An unknown struct gives 0 here, not -1 as in GetNumofLocal(), so it looks the same as a struct
  // without members.
  return found ? int32_t(found->members.size()) : 0;
}

int32_t CDorvyVMDebug::CVMDebugZubFile::GetMemberType(int32_t structIndex, int32_t member) {
  const StructRecord* found = At(m_vm->Program().Structs(), structIndex);
  const VariableRecord* var = found ? At(found->members, member) : nullptr;
  return var ? var->type : -1;
}

const char* CDorvyVMDebug::CVMDebugZubFile::GetMemberName(int32_t structIndex, int32_t member) {
  const StructRecord* found = At(m_vm->Program().Structs(), structIndex);
  const VariableRecord* var = found ? At(found->members, member) : nullptr;
  return var ? var->name.c_str() : nullptr;
}

}  // namespace halm3vm
