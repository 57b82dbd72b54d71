// The Halm3VM library's table. Each function works on the VM whose library call is running.
#include "vm/halm3vm_library.h"

#include <string>
#include <vector>

#include "iface/library_slots.h"
#include "iface/vm_access.h"
#include "vm/dorvy_vm.h"

namespace halm3vm {

namespace {

using T = hll::Type;

// The names of the functions that are not methods, in function order, into a string array.
bool FunctionNames(intptr_t* a, intptr_t* r) {
  // Without a running library call or an array argument the function returns false and leaves the
  // result unset.
  CDorvyVM* vm = CDorvyVM::CallingVM();
  IVMArray* array = hll::Array(a, 0);
  if (!vm || !array) return false;
  // Holds pointers to the names inside the program's functions, so nothing is copied until
  // SetString.
  std::vector<const std::string*> names;
  const CZubFile& program = vm->Program();
  for (int32_t i = 0; i < program.FunctionCount(); ++i) {
    const CFunction* function = program.GetFunction(i);
    if (!function->m_name.empty() && !function->IsMethod()) names.push_back(&function->m_name);
  }
  // With no names the array is freed instead of allocated with a size of 0, and the script gets
  // the outcome of that.
  if (names.empty()) {
    hll::SetBool(r, array->Free());
    return true;
  }
  const int count = int(names.size());
  // Alloc takes a list of sizes and its length, here a single dimension. The loop stops at the
  // first failure, and done then tells the script false, while the function still returns true
  // because the call itself ran.
  bool done = array->Alloc(&count, 1);
  for (int i = 0; done && i < count; ++i) done = array->SetString(i, names[size_t(i)]->c_str());
  hll::SetBool(r, done);
  return true;
}

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr.
constexpr hll::Function kFunctions[] = {
    {"GetFunctionNameList", T::kBool, {T::kArrayString}, FunctionNames},
    {"StartProfiler",
     T::kBool,
     {},
     [](intptr_t*, intptr_t* r) {
       CDorvyVM* vm = CDorvyVM::CallingVM();
       if (!vm) return false;
       hll::SetBool(r, vm->StartProfiler(0));
       return true;
     }},
    {"StopProfiler",
     T::kBool,
     {},
     [](intptr_t*, intptr_t* r) {
       CDorvyVM* vm = CDorvyVM::CallingVM();
       if (!vm) return false;
       hll::SetBool(r, vm->StopProfiler());
       return true;
     }},
    {"GetNumofPage",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       CDorvyVM* vm = CDorvyVM::CallingVM();
       if (!vm) return false;
       hll::SetInt(r, vm->Pages().LivePageCount());
       return true;
     }},
    {"GetPageMemorySize",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       CDorvyVM* vm = CDorvyVM::CallingVM();
       if (!vm) return false;
       hll::SetInt(r, int32_t(vm->Pages().GetTotalMemorySize()));
       return true;
     }},
};
// A malformed entry stops the build instead of failing at run time.
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"Halm3VM", kFunctions};

}  // namespace

const hll::LibraryTable& Halm3VMLibrary() { return kLibrary; }

}  // namespace halm3vm
