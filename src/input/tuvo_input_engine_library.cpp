// The TuvoInputEngine library's table. Without an engine every function answers its false or 0
// value and the call itself succeeds.
#include "input/tuvo_input_engine_library.h"

#include "iface/library_slots.h"
#include "input/tuvo_input_engine.h"

namespace tuvo {

namespace {

using T = hll::Type;

// Binds script calls to the input engine. Each table entry unpacks its argument slots, calls the
// engine and writes the result slot, and TuvoInputEngineDispatch reaches the entries through
// kLibrary. The engine is fetched anew on every call, so one that was replaced or destroyed in
// between is noticed.
CTuvoInputEngine* Engine() { return GetTuvoInputEngine(); }

// A body must read each slot with the accessor that fits the declared type: the slots are plain
// intptr_t, so the compiler cannot catch a mismatch.
constexpr hll::Function kFunctions[] = {
    {"GetMousePos",
     T::kBool,
     {T::kRefInt, T::kRefInt},
     [](intptr_t* a, intptr_t* result) {
       // Without an engine the two references keep their old values, unlike in GetMouseWheel.
       hll::SetBool(result,
                    Engine() && Engine()->GetMousePos(hll::IntRef(a, 0), hll::IntRef(a, 1)));
       return true;
     }},
    {"SetMousePos",
     T::kBool,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* result) {
       hll::SetBool(result, Engine() && Engine()->SetMousePos(hll::Int(a, 0), hll::Int(a, 1)));
       return true;
     }},
    {"SetHideMouseCursorByGame",
     T::kBool,
     {T::kBool},
     [](intptr_t* a, intptr_t* result) {
       // The result tells whether the request was delivered, not whether the cursor is hidden:
       // showing it again also answers true.
       hll::SetBool(result, Engine() && Engine()->SetHideMouseCursorByGame(hll::Bool(a, 0)));
       return true;
     }},
    {"IsHideMouseCursorByGame",
     T::kBool,
     {},
     [](intptr_t*, intptr_t* result) {
       hll::SetBool(result, Engine() && Engine()->IsHideMouseCursorByGame());
       return true;
     }},
    {"HideMouseCursorByJoypad",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       // The pad-hide option and the one-second interval still apply, so the call may change
       // nothing.
       if (Engine()) Engine()->HideMouseCursorByJoypad();
       return true;
     }},
    {"ClearMouseWheel",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       if (Engine()) Engine()->ClearMouseWheel();
       return true;
     }},
    {"GetMouseWheel",
     T::kVoid,
     {T::kRefInt, T::kRefInt},
     [](intptr_t* a, intptr_t*) {
       int32_t* up = hll::IntRef(a, 0);
       int32_t* down = hll::IntRef(a, 1);
       if (Engine()) {
         Engine()->GetMouseWheel(up, down);
       } else {
         if (up) *up = 0;
         if (down) *down = 0;
       }
       return true;
     }},
    {"IsKeyDown",
     T::kBool,
     {T::kInt},
     [](intptr_t* a, intptr_t* result) {
       hll::SetBool(result, TuvoIsKeyDown(hll::Int(a, 0)));
       return true;
     }},
    {"ResetJoypadPoll",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       // Scripts need this before reading fresh controller input; until then buttons and axes
       // repeat the last poll.
       if (Engine()) Engine()->ResetJoypadPoll();
       return true;
     }},
    {"GetJoypadCount",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* result) {
       hll::SetInt(result, Engine() ? Engine()->GetJoypadCount() : 0);
       return true;
     }},
    {"IsJoypadButtonDown",
     T::kBool,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* result) {
       hll::SetBool(result,
                    Engine() && Engine()->IsJoypadButtonDown(hll::Int(a, 0), hll::Int(a, 1)));
       return true;
     }},
    {"GetJoypadAxis",
     T::kFloat,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* result) {
       hll::SetFloat(result,
                     Engine() ? Engine()->GetJoypadAxis(hll::Int(a, 0), hll::Int(a, 1)) : 0.0f);
       return true;
     }},
};
// A function added to the table needs this count raised too, or the build stops here.
static_assert(std::size(kFunctions) == 12 && hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"TuvoInputEngine", kFunctions};

}  // namespace

const hll::LibraryTable& TuvoInputEngineLibrary() { return kLibrary; }

bool TuvoInputEngineDispatch(int function, intptr_t* arguments, intptr_t* result) {
  // Every body returns true, so a false can only come from Call itself.
  return kLibrary.Call(function, arguments, result);
}

}  // namespace tuvo
