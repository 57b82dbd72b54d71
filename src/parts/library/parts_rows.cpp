// PartsEngine rows of parts, controllers, the frame, input and scene motion.
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/library/parts_engine_library.h"

namespace partsengine::partslib {

namespace {

// The controller a function works on: the current one, else the top (pushed on an empty stack).
CGUIController* Current() { return Stack().CurrentOrTop(); }

// Two reserved automatic numbers, the input root's first. At the controller limit nothing is
// pushed and both numbers go back; the main root's number is answered either way.
int32_t PushController(int32_t afterRoot) {
  // The two draws must stay in this order, since the input root's number is the first of the pair.
  CPartsNumberManager& numbers = List().GetAutomaticNumbers();
  const int32_t inputRoot = numbers.Allocate();
  const int32_t mainRoot = numbers.Allocate();
  CGUIControllerStack& stack = Stack();
  // The limit is tested after the draws because the main root's number is the answer in both
  // cases. Giving both numbers back keeps refused pushes from using up the automatic range.
  if (stack.GetCount() >= CGUIControllerStack::kMaxControllers) {
    numbers.MarkFree(inputRoot);
    numbers.MarkFree(mainRoot);
    return mainRoot;
  }
  // The new controller goes right behind the one that owns afterRoot: found at index 2, it asks
  // for place 3. A root that is not found passes -1 on as it is; adding 1 to it would give 0,
  // which is a real place.
  const int32_t index = stack.IndexOfRoot(afterRoot);
  stack.PushController(inputRoot, mainRoot, index < 0 ? -1 : index + 1);
  return mainRoot;
}

// Answers 0 without a controller, a number the part lookups treat as no part. As Current works on
// the top of the stack and pushes onto an empty one, even this query can add a controller.
int32_t GetFocusedParts() {
  CGUIController* controller = Current();
  return controller ? controller->GetFocusedNumber() : 0;
}

// Numbers 0-20.
constexpr hll::Function kRows[] = {
    {"DeleteParts",
     T::kVoid,
     {T::kInt},
     [](intptr_t* a, intptr_t*) {
       Engine().DeleteParts(hll::Int(a, 0));
       return true;
     }},
    {"DeleteAllScriptParts",
     T::kVoid,
     {T::kArrayInt},
     [](intptr_t* a, intptr_t*) {
       Engine().DeleteScriptParts(hll::Array(a, 0));
       return true;
     }},
    {"GetFreeNumber",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       // The number is taken at once, from the same pool PushController draws on, whether or not a
       // part is ever made with it.
       hll::SetInt(r, List().GetAutomaticNumbers().Allocate());
       return true;
     }},
    {"ExistsParts",
     T::kBool,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       // This must stay FindParts: GetParts would create the part it was asked about.
       hll::SetBool(r, FindParts(hll::Int(a, 0)) != nullptr);
       return true;
     }},
    {"PushController",
     T::kInt,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       // The argument is the root number of the controller to insert behind, not an index.
       hll::SetInt(r, PushController(hll::Int(a, 0)));
       return true;
     }},
    {"PopController",
     T::kVoid,
     {T::kArrayInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       Engine().PopControllerByRoot(hll::Array(a, 0), hll::Int(a, 1));
       return true;
     }},
    {"SetCurrentController",
     T::kVoid,
     {T::kInt},
     [](intptr_t* a, intptr_t*) {
       Stack().SetCurrentController(hll::Int(a, 0));
       return true;
     }},
    {"GetCurrentController",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       hll::SetInt(r, Stack().GetCurrentRootNumber());
       return true;
     }},
    {"GetControllerIndex",
     T::kInt,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       // A negative answer means that no controller has this root; PushController above relies on
       // the same rule.
       hll::SetInt(r, Stack().IndexOfRoot(hll::Int(a, 0)));
       return true;
     }},
    {"GetControllerRoot",
     T::kInt,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       hll::SetInt(r, Stack().GetRootNumberAt(hll::Int(a, 0)));
       return true;
     }},
    {"GetControllerCount",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       hll::SetInt(r, int32_t(Stack().GetCount()));
       return true;
     }},
    {"GetDefaultController",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       // Either step can come up empty, with no default controller or one without a main root, and
       // both answer 0.
       CGUIController* controller = Stack().GetDefaultController();
       CGUIComponent* root = controller ? controller->GetMainRoot() : nullptr;
       hll::SetInt(r, root ? root->GetNumber() : 0);
       return true;
     }},
    {"Update",
     T::kVoid,
     {T::kInt, T::kBool, T::kBool},
     [](intptr_t* a, intptr_t*) {
       Engine().Frame(hll::Int(a, 0), hll::Bool(a, 1), hll::Bool(a, 2));
       return true;
     }},
    {"EnableInput",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       // Only the main scene's input is switched, here and in DisableInput.
       MainScene().SetInputEnabled(true);
       return true;
     }},
    {"DisableInput",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       MainScene().SetInputEnabled(false);
       return true;
     }},
    {"GetFocusedParts",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       hll::SetInt(r, GetFocusedParts());
       return true;
     }},
    {"BeginMotion",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       Engine().BeginMotion();
       return true;
     }},
    {"EndMotion",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       Engine().EndMotion();
       return true;
     }},
    {"IsMotionPlaying",
     T::kBool,
     {},
     [](intptr_t*, intptr_t* r) {
       // Asks the main scene alone, while beginning, ending and skipping a motion go through the
       // engine.
       hll::SetBool(r, MainScene().IsPlaying());
       return true;
     }},
    {"SkipMotion",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       Engine().SkipMotion();
       return true;
     }},
    {"SetMotionStep",
     T::kVoid,
     {T::kInt, T::kBool},
     [](intptr_t* a, intptr_t*) {
       // Both scenes get the same two values, so a change made to only one of these lines would
       // let their motion steps drift apart.
       Engine().GetMainScene().SetMotionStep(hll::Int(a, 0), hll::Bool(a, 1));
       Engine().GetSubScene().SetMotionStep(hll::Int(a, 0), hll::Bool(a, 1));
       return true;
     }},
};

}  // namespace

// The first range of the table, so here the index in kRows is the function number itself:
// DeleteParts is 0 and SetMotionStep, the last, is 20.
std::span<const hll::Function> PartsAndControllerRows() { return kRows; }

}  // namespace partsengine::partslib
