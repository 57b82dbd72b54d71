// The PassRegister library's table: numbered persistent sets of ints and texts.
#include "data/libraries.h"
#include "data/pass_register.h"
#include "iface/library_slots.h"

namespace passregister {

namespace {

using T = hll::Type;

// Runs the body on the register the first argument names; false without the manager.
template <class Body>
bool OnRegister(intptr_t* a, intptr_t* r, Body body) {
  // Looked up on each call, so a call made after CreatePassRegister reaches the new manager. When
  // there is none the body does not run and r stays unwritten.
  CManager* manager = GetPassRegisterManager();
  if (!manager) return false;
  // GetRegister creates a missing number, so even HasInt on an unused number leaves an empty
  // register behind. The body's result goes out through r; the true returned below tells only that
  // the call ran.
  hll::SetBool(r, body(manager->GetRegister(hll::Int(a, 0))));
  return true;
}

constexpr hll::Function kFunctions[] = {
    {"SetFileName",
     T::kBool,
     {T::kInt, T::kString},
     [](intptr_t* a, intptr_t* r) {
       // The body captures a by reference, which holds because OnRegister runs it before
       // returning.
       return OnRegister(a, r, [&](CPassRegister& reg) {
         // SetFileName gives no result, so true here means that a register took the name, not that
         // the name is usable or that its file exists.
         reg.SetFileName(hll::Text(a, 1));
         return true;
       });
     }},
    {"AddInt",
     T::kBool,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       // Argument 0 has already chosen the register, so the key is argument 1, as in the other
       // entries that take a key.
       return OnRegister(a, r, [&](CPassRegister& reg) { return reg.AddInt(hll::Int(a, 1)); });
     }},
    {"AddString",
     T::kBool,
     {T::kInt, T::kString},
     [](intptr_t* a, intptr_t* r) {
       return OnRegister(a, r, [&](CPassRegister& reg) { return reg.AddString(hll::Text(a, 1)); });
     }},
    {"RemoveInt",
     T::kBool,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       return OnRegister(a, r, [&](CPassRegister& reg) { return reg.RemoveInt(hll::Int(a, 1)); });
     }},
    {"RemoveString",
     T::kBool,
     {T::kInt, T::kString},
     [](intptr_t* a, intptr_t* r) {
       return OnRegister(a, r,
                         [&](CPassRegister& reg) { return reg.RemoveString(hll::Text(a, 1)); });
     }},
    {"Clear",
     T::kBool,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       return OnRegister(a, r, [&](CPassRegister& reg) { return reg.Clear(); });
     }},
    {"HasInt",
     T::kBool,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       return OnRegister(a, r, [&](CPassRegister& reg) { return reg.HasInt(hll::Int(a, 1)); });
     }},
    {"HasString",
     T::kBool,
     {T::kInt, T::kString},
     [](intptr_t* a, intptr_t* r) {
       return OnRegister(a, r, [&](CPassRegister& reg) { return reg.HasString(hll::Text(a, 1)); });
     }},
};
// Checked at build time, so a table that ValidTable turns down stops the build.
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"PassRegister", kFunctions};

}  // namespace

const hll::LibraryTable& PassRegisterLibrary() { return kLibrary; }

}  // namespace passregister
