// The InputString library: text typed through the host's input method while the script accepts
// it, over the main window's text-input object.
#include <memory>

#include "app/input_string.h"
#include "app/libraries/libraries.h"
#include "app/libraries/system_components.h"
#include "iface/component_registry.h"
#include "iface/library_slots.h"

namespace inputstring {

// The component: the main window's text-input object, found on first use.
class CApp {
 public:
  virtual ~CApp() = default;
  // The object, or null when the main system or the object is missing.
  halm0::CInputString* Bind() {
    if (m_input) return m_input;
    IMainSystem* system = GetMainSystem();
    if (system) m_input = Lookup<halm0::CInputString>(system);
    return m_input;
  }

 private:
  halm0::CInputString* m_input = nullptr;
};

namespace {

std::unique_ptr<CApp>& AppSlot() {
  static std::unique_ptr<CApp> s_app;
  return s_app;
}

halm0::CInputString* Input() { return AppSlot() ? AppSlot()->Bind() : nullptr; }

// Runs the body on the bound object; the result stays 0 without one.
template <class Body>
bool OnInput(intptr_t* r, Body body) {
  hll::SetInt(r, 0);
  if (halm0::CInputString* input = Input()) body(*input);
  return true;
}

using T = hll::Type;

constexpr hll::Function kFunctions[] = {
    {"SetFont",
     T::kVoid,
     {T::kInt, T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       return OnInput(r, [&](halm0::CInputString& input) {
         input.SetCompositionFont(hll::Int(a, 0), hll::Text(a, 1), hll::Int(a, 2));
       });
     }},
    {"SetPos",
     T::kVoid,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       return OnInput(r, [&](halm0::CInputString& input) {
         input.SetCompositionPos(hll::Int(a, 0), hll::Int(a, 1));
       });
     }},
    {"Begin",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t* r) {
       return OnInput(r, [](halm0::CInputString& input) { input.Begin(); });
     }},
    {"End",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t* r) {
       return OnInput(r, [](halm0::CInputString& input) { input.End(); });
     }},
    {"OpenIME",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t* r) {
       return OnInput(r, [](halm0::CInputString& input) { input.OpenIme(); });
     }},
    // Stopping the host's text input also drops a composition under way.
    {"CloseIME",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t* r) {
       return OnInput(r, [](halm0::CInputString& input) { input.CloseIme(); });
     }},
    {"GetResult",
     T::kString,
     {},
     [](intptr_t*, intptr_t* r) {
       static common::CStringWrapper s_result;
       halm0::CInputString* input = Input();
       s_result.Set(input ? input->ResultText().c_str() : "");
       if (r) *r = hll::FromPointer<IString>(&s_result);
       return true;
     }},
    {"ClearResult",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t* r) {
       return OnInput(r, [](halm0::CInputString& input) { input.ClearResult(); });
     }},
    {"IsComposing",
     T::kBool,
     {},
     [](intptr_t*, intptr_t* r) {
       hll::SetBool(r, InputStringIsComposing());
       return true;
     }},
    {"UpdateCandidates",
     T::kBool,
     {},
     [](intptr_t*, intptr_t* r) {
       return OnInput(r,
                      [&](halm0::CInputString& input) { hll::SetBool(r, input.GetCandidates()); });
     }},
};
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"InputString", kFunctions};

}  // namespace

bool InputStringIsComposing() {
  halm0::CInputString* input = Input();
  return input && input->IsComposing();
}

bool CreateInputString() {
  AppSlot() = std::make_unique<CApp>();
  return true;
}
void DestroyInputString() { AppSlot().reset(); }

const hll::LibraryTable& InputStringLibrary() { return kLibrary; }

}  // namespace inputstring
