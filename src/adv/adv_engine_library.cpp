// The ADVEngine library's table: loading an ADV source (0-3), conditions and expansion (4-8),
// the expanded lines (9-15) and their arguments (16-19). Without an engine each function answers
// its neutral value; out values are written only on success.
#include <cstdint>
#include <string>

#include "adv/adv_components.h"
#include "adv/adv_engine.h"
#include "iface/library_slots.h"

namespace advengine {

namespace {

using T = hll::Type;

// Hands the text over as a C string, so it reaches the script up to its first NUL. A slot without
// a string object is skipped without a word to the caller.
void SetText(intptr_t* arguments, int slot, const std::string& text) {
  if (IString* out = hll::String(arguments, slot)) out->Set(text.c_str());
}

// Runs fn(engine) for the result; 0 without an engine.
template <class F>
int32_t Ask(F fn) {
  // The engine is looked up anew for each call because CreateADVEngine replaces the global one and
  // ReleaseADVEngine clears it; a pointer kept between calls could outlive its object.
  CADVEngine* engine = GetADVEngine();
  return engine ? fn(*engine) : 0;
}

// An out text from slot 0 over (function name, index) in slots 1 and 2.
template <std::string (CADVEngine::*Get)(const char*, int32_t) const>
bool TextOfLine(intptr_t* a, intptr_t*) {
  // The getter is a template argument, so each table entry that uses this names its own
  // instantiation. Without an engine the out string is emptied rather than left with its old text.
  CADVEngine* engine = GetADVEngine();
  SetText(a, 0, engine ? (engine->*Get)(hll::Text(a, 1), hll::Int(a, 2)) : std::string());
  return true;
}

// An int result over (function name, line) in slots 0 and 1.
template <int32_t (CADVEngine::*Get)(const char*, int32_t) const>
bool IntOfLine(intptr_t* a, intptr_t* r) {
  // The name and line sit in slots 0 and 1 here because no out string takes slot 0; mixing this up
  // with TextOfLine would read an argument under the wrong type.
  hll::SetInt(r, Ask([&](CADVEngine& e) { return (e.*Get)(hll::Text(a, 0), hll::Int(a, 1)); }));
  return true;
}

// An int result over the function name in slot 0.
template <class F>
bool IntOfFunction(intptr_t* a, intptr_t* r, F fn) {
  hll::SetInt(r, Ask([&](CADVEngine& e) { return fn(e, hll::Text(a, 0)); }));
  return true;
}

// The position in the table is the function number that ADVEngineDispatch passes on: LoadFuncFile
// is 0, GetLineText 9 and GetArgString 19. An entry inserted in the middle shifts the numbers of
// those after it, so the order must stay. Each handler answers true even without an engine or when
// the engine's method fails; the script learns of a failure from the result value or an empty
// string.
constexpr hll::Function kFunctions[] = {
    {"LoadFuncFile",
     T::kInt,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetInt(r, Ask([&](CADVEngine& e) { return e.LoadFuncFile(hll::Text(a, 0)); }));
       return true;
     }},
    {"ClearFuncFile",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       // Drops the loaded source but keeps the engine and its debug information pointer, so a
       // later LoadFuncFile works on the same object.
       if (CADVEngine* engine = GetADVEngine()) engine->ClearFuncFile();
       return true;
     }},
    {"GetFuncCount",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       hll::SetInt(r, Ask([](CADVEngine& e) { return e.GetFuncCount(); }));
       return true;
     }},
    {"GetFuncName",
     T::kVoid,
     {T::kRefString, T::kInt},
     [](intptr_t* a, intptr_t*) {
       // Slot 1 holds an index here and not a function name, so TextOfLine, which reads a name
       // from that slot, does not fit.
       CADVEngine* engine = GetADVEngine();
       SetText(a, 0, engine ? engine->GetFuncName(hll::Int(a, 1)) : std::string());
       return true;
     }},
    {"ListConditions",
     T::kInt,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       return IntOfFunction(a, r, [](CADVEngine& e, const char* f) { return e.ListConditions(f); });
     }},
    {"GetConditionCount",
     T::kInt,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       return IntOfFunction(a, r,
                            [](CADVEngine& e, const char* f) { return e.GetConditionCount(f); });
     }},
    {"GetCondition",
     T::kVoid,
     {T::kRefString, T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) { return TextOfLine<&CADVEngine::GetCondition>(a, r); }},
    {"ExpandFunc",
     T::kInt,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       // Functions that take a line number read the lines of the named function's last expansion.
       // A script therefore expands first and asks afterwards, and after another expansion the
       // same line number can mean a different line.
       hll::SetInt(
           r, Ask([&](CADVEngine& e) { return e.ExpandFunc(hll::Text(a, 0), hll::Text(a, 1)); }));
       return true;
     }},
    {"GetLineCount",
     T::kInt,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       return IntOfFunction(a, r, [](CADVEngine& e, const char* f) { return e.GetLineCount(f); });
     }},
    {"GetLineText",
     T::kVoid,
     {T::kRefString, T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) { return TextOfLine<&CADVEngine::GetLineText>(a, r); }},
    {"OpenLineInEditor",
     T::kVoid,
     {T::kString, T::kInt},
     [](intptr_t* a, intptr_t*) {
       // OpenLineInEditor returns nothing, so it cannot go through Ask, which needs an int to hand
       // back.
       if (CADVEngine* engine = GetADVEngine())
         engine->OpenLineInEditor(hll::Text(a, 0), hll::Int(a, 1));
       return true;
     }},
    {"GetLineKind",
     T::kInt,
     {T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) { return IntOfLine<&CADVEngine::GetLineKind>(a, r); }},
    {"GetMessageText",
     T::kVoid,
     {T::kRefString, T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) { return TextOfLine<&CADVEngine::GetMessageText>(a, r); }},
    {"IsVoidCall",
     T::kInt,
     {T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) { return IntOfLine<&CADVEngine::IsVoidCall>(a, r); }},
    {"GetCallName",
     T::kVoid,
     {T::kRefString, T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) { return TextOfLine<&CADVEngine::GetCallName>(a, r); }},
    {"GetArgSignature",
     T::kInt,
     {T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) { return IntOfLine<&CADVEngine::GetArgSignature>(a, r); }},
    {"GetArgInt",
     T::kInt,
     {T::kRefInt, T::kString, T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       // The engine fills this local and not the script's variable, which keeps its old value when
       // the argument cannot be read. Slot 0 is the out reference, so the function name, line and
       // argument index move to slots 1 to 3; the other GetArg functions share this layout.
       int32_t value = 0;
       const int32_t ok = Ask([&](CADVEngine& e) {
         return e.GetArgInt(hll::Text(a, 1), hll::Int(a, 2), hll::Int(a, 3), value);
       });
       // A missing reference skips the store, yet the result still says that the argument was
       // found.
       if (ok && hll::IntRef(a, 0)) *hll::IntRef(a, 0) = value;
       hll::SetInt(r, ok);
       return true;
     }},
    {"GetArgFloat",
     T::kInt,
     {T::kRefFloat, T::kString, T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       float value = 0;
       const int32_t ok = Ask([&](CADVEngine& e) {
         return e.GetArgFloat(hll::Text(a, 1), hll::Int(a, 2), hll::Int(a, 3), value);
       });
       if (ok && hll::FloatRef(a, 0)) *hll::FloatRef(a, 0) = value;
       hll::SetInt(r, ok);
       return true;
     }},
    {"GetArgBool",
     T::kInt,
     {T::kRefBool, T::kString, T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       bool value = false;
       const int32_t ok = Ask([&](CADVEngine& e) {
         return e.GetArgBool(hll::Text(a, 1), hll::Int(a, 2), hll::Int(a, 3), value);
       });
       // The bool reference is reached as an int cell and gets exactly 1 or 0.
       if (ok && hll::IntRef(a, 0)) *hll::IntRef(a, 0) = value ? 1 : 0;
       hll::SetInt(r, ok);
       return true;
     }},
    {"GetArgString",
     T::kInt,
     {T::kRefString, T::kString, T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       std::string value;
       const int32_t ok = Ask([&](CADVEngine& e) {
         return e.GetArgString(hll::Text(a, 1), hll::Int(a, 2), hll::Int(a, 3), value);
       });
       // On failure the script's string keeps its text, unlike the TextOfLine functions, which set
       // it in either case.
       if (ok) SetText(a, 0, value);
       hll::SetInt(r, ok);
       return true;
     }},
};
static_assert(hll::ValidTable(kFunctions));
// Adding or removing an entry stops the build here until the count is changed too, a reminder that
// the function numbers are at stake.
static_assert(std::size(kFunctions) == 20);

// The accessor, the dispatcher and the component descriptor all refer to this one table, so a
// change to it reaches each of them.
constexpr hll::LibraryTable kLibrary{"ADVEngine", kFunctions};

// Running this step again releases the previous engine, and the source loaded in it goes too.
bool CreateStep(const ComponentContext&) { return CreateADVEngine(); }

}  // namespace

const hll::LibraryTable& ADVEngineLibrary() { return kLibrary; }

bool ADVEngineDispatch(int function, intptr_t* arguments, intptr_t* result) {
  return kLibrary.Call(function, arguments, result);
}

const ComponentDescriptor& ADVEngineComponent() {
  // Both statics live from the first call to the end of the program, so the returned reference
  // stays valid for callers that keep it.
  static const hll::LibraryTable* const s_libraries[] = {&kLibrary};
  static const ComponentDescriptor s_descriptor{"ADVEngine", CreateStep, ReleaseADVEngine, {},
                                                {},          {},         s_libraries};
  return s_descriptor;
}

}  // namespace advengine
