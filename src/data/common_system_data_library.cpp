// The CommonSystemData library's table: the game's installation-wide typed values by key.
#include <string>

#include "data/common_system_data.h"
#include "data/libraries.h"
#include "iface/library_slots.h"

namespace commonsystemdata {

namespace {

using T = hll::Type;

// Runs the body on the store; without it the function answers false (the result) and still ran.
template <class Body>
bool OnStore(intptr_t* r, Body body) {
  // The store is looked up anew on every call and never kept, because CreateCommonSystemData
  // replaces it and DestroyCommonSystemData deletes it between calls.
  CCommonSystemData* store = GetCommonSystemData();
  if (!store) {
    hll::SetBool(r, false);
    return true;
  }
  body(*store);
  return true;
}

// A read into a local first: a failed read leaves the script's variable untouched.
template <class Value, class Out, class Read>
void ReadInto(Out* out, intptr_t* r, Read read) {
  Value value{};
  // A null reference ends the test before the read runs, so the script gets false and nothing is
  // written through it.
  bool ok = out && read(value);
  // The cast matters where the two types differ: GetBool reads a bool but the script's variable is
  // an integer, so a stored true arrives there as 1.
  if (ok) *out = Out(value);
  hll::SetBool(r, ok);
}

// Each row gives the script name, the result type, the parameter types in order and the body. The
// index a body passes to hll::Text, hll::Int and the like must match the position and type in its
// own parameter list, so a changed list means changing the body too.
constexpr hll::Function kFunctions[] = {
    {"SetFileName",
     T::kVoid,
     {T::kString},
     [](intptr_t* a, intptr_t*) {
       // A void function has no result to write, so this row does without OnStore, which would
       // store false in the slot when there is no store. The name is then simply dropped.
       if (CCommonSystemData* store = GetCommonSystemData()) store->SetFileName(hll::Text(a, 0));
       return true;
     }},
    {"Load",
     T::kBool,
     {},
     [](intptr_t*, intptr_t* r) {
       // OnStore serves only as the test for a store here; the load itself goes through the same
       // global function that other callers use.
       return OnStore(r, [&](CCommonSystemData&) { hll::SetBool(r, LoadCommonSystemData()); });
     }},
    {"SetInt",
     T::kBool,
     {T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       return OnStore(r, [&](CCommonSystemData& s) {
         hll::SetBool(r, s.SetInt(hll::Text(a, 0), hll::Int(a, 1)));
       });
     }},
    {"SetFloat",
     T::kBool,
     {T::kString, T::kFloat},
     [](intptr_t* a, intptr_t* r) {
       return OnStore(r, [&](CCommonSystemData& s) {
         hll::SetBool(r, s.SetFloat(hll::Text(a, 0), hll::Float(a, 1)));
       });
     }},
    {"SetString",
     T::kBool,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       return OnStore(r, [&](CCommonSystemData& s) {
         hll::SetBool(r, s.SetString(hll::Text(a, 0), hll::Text(a, 1)));
       });
     }},
    {"SetBool",
     T::kBool,
     {T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       return OnStore(r, [&](CCommonSystemData& s) {
         // Scripts pass truth values as integers, and anything but 0 counts as true: a script that
         // sets 2 reads back 1.
         hll::SetBool(r, s.SetBool(hll::Text(a, 0), hll::Int(a, 1) != 0));
       });
     }},
    {"GetInt",
     T::kBool,
     {T::kString, T::kRefInt},
     [](intptr_t* a, intptr_t* r) {
       return OnStore(r, [&](CCommonSystemData& s) {
         ReadInto<int32_t>(hll::IntRef(a, 1), r,
                           [&](int32_t& v) { return s.GetInt(hll::Text(a, 0), v); });
       });
     }},
    {"GetFloat",
     T::kBool,
     {T::kString, T::kRefFloat},
     [](intptr_t* a, intptr_t* r) {
       return OnStore(r, [&](CCommonSystemData& s) {
         ReadInto<float>(hll::FloatRef(a, 1), r,
                         [&](float& v) { return s.GetFloat(hll::Text(a, 0), v); });
       });
     }},
    {"GetString",
     T::kBool,
     {T::kString, T::kRefString},
     [](intptr_t* a, intptr_t* r) {
       return OnStore(r, [&](CCommonSystemData& s) {
         // The script's string is an object filled through Set, not a plain variable to assign, so
         // ReadInto does not fit. The same rule is kept by hand: the text lands in a local first,
         // and the object is touched only after a successful read.
         IString* out = hll::String(a, 1);
         std::string value;
         bool ok = out && s.GetString(hll::Text(a, 0), value);
         if (ok) out->Set(value.c_str());
         hll::SetBool(r, ok);
       });
     }},
    {"GetBool",
     T::kBool,
     {T::kString, T::kRefInt},
     [](intptr_t* a, intptr_t* r) {
       return OnStore(r, [&](CCommonSystemData& s) {
         ReadInto<bool>(hll::IntRef(a, 1), r,
                        [&](bool& v) { return s.GetBool(hll::Text(a, 0), v); });
       });
     }},
};
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"CommonSystemData", kFunctions};

}  // namespace

const hll::LibraryTable& CommonSystemDataLibrary() { return kLibrary; }

}  // namespace commonsystemdata
