// The ZPKFactory library's table: archive sets by number, their entry names and name searches.
#include "data/libraries.h"
#include "data/zpk_factory.h"
#include "iface/library_slots.h"

namespace zpkfactory {

namespace {

using T = hll::Type;

// out := text; a null text empties the script's string.
void SetOut(IString* out, const char* text) {
  // GetName gives null for an index out of range and GetFoundName gives "", so both end as an
  // empty string in the script.
  if (out) out->Set(text ? text : "");
}

// Runs the body on the set named by the first argument, which is created when missing; false
// without the factory or the set.
template <class Body>
bool OnSet(intptr_t* a, Body body) {
  CZPKFactory* factory = GetZPKFactory();
  // GetFile adds no reference, so there is nothing to release after the body has run.
  IZPKFile* file = factory ? factory->GetFile(hll::Int(a, 0)) : nullptr;
  if (!file) return false;
  body(*file);
  return true;
}

constexpr hll::Function kFunctions[] = {
    {"IsExist",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       CZPKFactory* factory = GetZPKFactory();
       if (!factory) return false;
       // Asks for an archive file on disk, not for an entry in a set, which is why no set number
       // is taken.
       hll::SetBool(r, factory->IsExist(hll::Text(a, 0)));
       return true;
     }},
    {"Load",
     T::kBool,
     {T::kInt, T::kString},
     [](intptr_t* a, intptr_t* r) {
       CZPKFactory* factory = GetZPKFactory();
       if (!factory) return false;
       // A false result can still leave the set with new entries, those read before a damaged
       // record.
       hll::SetBool(r, factory->Load(hll::Int(a, 0), hll::Text(a, 1)));
       return true;
     }},
    {"GetNumof",
     T::kInt,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       // Counts distinct keys: a name found in two archives of the set is one entry.
       return OnSet(a, [&](IZPKFile& file) { hll::SetInt(r, file.GetNumof()); });
     }},
    {"GetName",
     T::kVoid,
     {T::kInt, T::kInt, T::kRefString},
     [](intptr_t* a, intptr_t*) {
       // The index follows key order, not load order. With only "b" loaded, index 0 is "b"; once a
       // later archive adds "a", index 0 is "a".
       return OnSet(
           a, [&](IZPKFile& file) { SetOut(hll::String(a, 2), file.GetName(hll::Int(a, 1))); });
     }},
    {"FindContains",
     T::kInt,
     {T::kInt, T::kString},
     [](intptr_t* a, intptr_t* r) {
       // Each of the three searches replaces the set's found list and answers its new size. An
       // empty text matches every entry.
       return OnSet(a, [&](IZPKFile& file) { hll::SetInt(r, file.FindContains(hll::Text(a, 1))); });
     }},
    {"FindPrefix",
     T::kInt,
     {T::kInt, T::kString},
     [](intptr_t* a, intptr_t* r) {
       // The text is folded like a key before comparing, so "BG.png" searches for names starting
       // with "bg".
       return OnSet(a, [&](IZPKFile& file) { hll::SetInt(r, file.FindPrefix(hll::Text(a, 1))); });
     }},
    {"FindSuffix",
     T::kInt,
     {T::kInt, T::kString},
     [](intptr_t* a, intptr_t* r) {
       return OnSet(a, [&](IZPKFile& file) { hll::SetInt(r, file.FindSuffix(hll::Text(a, 1))); });
     }},
    {"GetNumofFound",
     T::kInt,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       // Answers 0 before the first search, and otherwise the size of the last search's list,
       // whichever of the three made it.
       return OnSet(a, [&](IZPKFile& file) { hll::SetInt(r, file.GetNumofFound()); });
     }},
    {"GetFoundName",
     T::kVoid,
     {T::kInt, T::kInt, T::kRefString},
     [](intptr_t* a, intptr_t*) {
       // The found list keeps entry positions, and loading only appends entries, so the results
       // stay valid after a later Load but do not include what it added.
       return OnSet(a, [&](IZPKFile& file) {
         SetOut(hll::String(a, 2), file.GetFoundName(hll::Int(a, 1)));
       });
     }},
};
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"ZPKFactory", kFunctions};

}  // namespace

const hll::LibraryTable& ZPKFactoryLibrary() { return kLibrary; }

}  // namespace zpkfactory
