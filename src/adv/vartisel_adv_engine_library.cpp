// The VartiselADVEngine library's table: the message log (functions 0-13) and the scene store
// (14-19). Without an engine each function answers its neutral value and does nothing; an
// entry, line or side index outside the log answers 0 or the empty text.
#include <cstdint>
#include <string>

#include "adv/adv_components.h"
#include "adv/vartisel_adv_engine.h"
#include "iface/library_slots.h"

namespace vartisel {

namespace {

using T = hll::Type;

// Looked up afresh on each call, because CreateVartiselADVEngine deletes the old engine; a pointer
// kept between calls would dangle after that.
CADVLogList* Log() {
  CVartiselADVEngine* engine = GetVartiselADVEngine();
  return engine ? &engine->Log() : nullptr;
}

CADVSceneKeeper* Scenes() {
  CVartiselADVEngine* engine = GetVartiselADVEngine();
  return engine ? &engine->Scenes() : nullptr;
}

// Null covers both a missing engine and an index GetEntry answers with null, so callers need a
// single test.
const CADVLog* Entry(int32_t index) {
  CADVLogList* log = Log();
  return log ? log->GetEntry(index) : nullptr;
}

// The text at an index of a list; empty outside it.
const char* TextAt(const std::vector<std::string>* texts, int32_t index) {
  // The null list comes first, as callers pass it for a missing entry. The sign is tested before
  // the cast to size_t. With two texts, 0 and 1 find one, while -1 and 2 give the empty text.
  if (!texts || index < 0 || size_t(index) >= texts->size()) return "";
  // The pointer borrows from the string in the list, so it must be used before the log changes;
  // callers pass it straight to SetText.
  return (*texts)[size_t(index)].c_str();
}

// A slot without a string object is skipped, and the call still counts as handled.
void SetText(intptr_t* arguments, int slot, const char* text) {
  if (IString* out = hll::String(arguments, slot)) out->Set(text);
}

// Order matters: an entry's position is its function number, so inserting one in the middle
// renumbers those after it. The handlers return true even without an engine; failure is reported
// through the result slot instead.
constexpr hll::Function kFunctions[] = {
    {"ClearLog",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       if (CADVLogList* log = Log()) log->Clear();
       return true;
     }},
    {"AddLogText",
     T::kVoid,
     {T::kString, T::kInt},
     [](intptr_t* a, intptr_t*) {
       // Slot numbers follow the parameter list above: 0 is the string, 1 the int.
       if (CADVLogList* log = Log()) log->AddText(hll::Text(a, 0), hll::Int(a, 1));
       return true;
     }},
    {"NewLogLine",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       if (CADVLogList* log = Log()) log->NewLine();
       return true;
     }},
    {"NewLogEntry",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       if (CADVLogList* log = Log()) log->NewEntry();
       return true;
     }},
    {"AddLogSideText",
     T::kVoid,
     {T::kString},
     [](intptr_t* a, intptr_t*) {
       if (CADVLogList* log = Log()) log->AddSideText(hll::Text(a, 0));
       return true;
     }},
    {"SetLogEnabled",
     T::kVoid,
     {T::kInt},
     [](intptr_t* a, intptr_t*) {
       // The parameter is an int, so any nonzero value enables the log.
       if (CADVLogList* log = Log()) log->SetEnabled(hll::Int(a, 0) != 0);
       return true;
     }},
    {"IsLogEnabled",
     T::kBool,
     {},
     [](intptr_t*, intptr_t* r) {
       CADVLogList* log = Log();
       hll::SetBool(r, log && log->IsEnabled());
       return true;
     }},
    {"GetLogCount",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       CADVLogList* log = Log();
       // A count of 0 without an engine lets a script loop over the entries run zero times.
       hll::SetInt(r, log ? log->GetCount() : 0);
       return true;
     }},
    {"GetLogLineCount",
     T::kInt,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       const CADVLog* entry = Entry(hll::Int(a, 0));
       hll::SetInt(r, entry ? entry->CountLines() : 0);
       return true;
     }},
    {"GetLogLine",
     T::kVoid,
     {T::kInt, T::kInt, T::kRefString},
     [](intptr_t* a, intptr_t*) {
       const CADVLog* entry = Entry(hll::Int(a, 0));
       // Slot 2 is the string to fill and slot 1 the line index. The string is set even when the
       // entry is missing, so the script sees an empty text and not its earlier content.
       SetText(a, 2, TextAt(entry ? &entry->m_lines : nullptr, hll::Int(a, 1)));
       return true;
     }},
    {"GetLogSideTextCount",
     T::kInt,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       const CADVLog* entry = Entry(hll::Int(a, 0));
       // The size is narrowed because the script's int has 32 bits.
       hll::SetInt(r, entry ? int32_t(entry->m_sideTexts.size()) : 0);
       return true;
     }},
    {"GetLogSideText",
     T::kVoid,
     {T::kInt, T::kInt, T::kRefString},
     [](intptr_t* a, intptr_t*) {
       const CADVLog* entry = Entry(hll::Int(a, 0));
       SetText(a, 2, TextAt(entry ? &entry->m_sideTexts : nullptr, hll::Int(a, 1)));
       return true;
     }},
    {"SaveLog",
     T::kBool,
     {T::kArrayInt},
     [](intptr_t* a, intptr_t* r) {
       CADVLogList* log = Log();
       // The && stops before the array is fetched when there is no engine, so false then means the
       // array was left alone.
       hll::SetBool(r, log && log->Save(hll::Array(a, 0)));
       return true;
     }},
    {"LoadLog",
     T::kBool,
     {T::kArrayInt},
     [](intptr_t* a, intptr_t* r) {
       CADVLogList* log = Log();
       // False stands for a missing engine as well as for a Load that fails.
       hll::SetBool(r, log && log->Load(hll::Array(a, 0)));
       return true;
     }},
    {"AddScene",
     T::kBool,
     {T::kStruct},
     [](intptr_t* a, intptr_t* r) {
       CADVSceneKeeper* scenes = Scenes();
       hll::SetBool(r, scenes && scenes->Add(hll::Struct(a, 0)));
       return true;
     }},
    {"GetSceneCount",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       CADVSceneKeeper* scenes = Scenes();
       hll::SetInt(r, scenes ? scenes->GetCount() : 0);
       return true;
     }},
    {"GetScene",
     T::kBool,
     {T::kInt, T::kRefStruct},
     [](intptr_t* a, intptr_t* r) {
       CADVSceneKeeper* scenes = Scenes();
       // The index is passed on as it came; without an engine the struct in slot 1 is not touched.
       hll::SetBool(r, scenes && scenes->Get(hll::Int(a, 0), hll::Struct(a, 1)));
       return true;
     }},
    {"ClearScenes",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       if (CADVSceneKeeper* scenes = Scenes()) scenes->Clear();
       return true;
     }},
    {"SaveScenes",
     T::kBool,
     {T::kArrayInt},
     [](intptr_t* a, intptr_t* r) {
       CADVSceneKeeper* scenes = Scenes();
       hll::SetBool(r, scenes && scenes->Save(hll::Array(a, 0)));
       return true;
     }},
    {"LoadScenes",
     T::kBool,
     {T::kArrayInt},
     [](intptr_t* a, intptr_t* r) {
       CADVSceneKeeper* scenes = Scenes();
       hll::SetBool(r, scenes && scenes->Load(hll::Array(a, 0)));
       return true;
     }},
};
// Both checks run at compile time, so a malformed table fails the build and not a script call.
static_assert(hll::ValidTable(kFunctions));
// 14 log functions and 6 scene functions; adding one means changing this number and the ranges
// named at the top.
static_assert(std::size(kFunctions) == 20);

// FindLibrary compares library names exactly, so a changed spelling here would no longer be found
// by the old name.
constexpr hll::LibraryTable kLibrary{"VartiselADVEngine", kFunctions};

}  // namespace

// The table is a constant independent of the engine, so the reference stays valid before creation
// and after the teardown.
const hll::LibraryTable& VartiselADVEngineLibrary() { return kLibrary; }

// Needs no engine check of its own, since each handler makes one through Log, Entry or Scenes.
bool VartiselADVEngineDispatch(int function, intptr_t* arguments, intptr_t* result) {
  return kLibrary.Call(function, arguments, result);
}

}  // namespace vartisel
