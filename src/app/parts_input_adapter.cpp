// The parts engine's input adapter over the input engine and the main window's input objects.
#include "app/parts_input_adapter.h"

#include <type_traits>

#include "app/input_string.h"
#include "iface/component_registry.h"
#include "iface/input.h"
#include "iface/services.h"
#include "input/tuvo_input_engine.h"
#include "parts/core/parts_component.h"

namespace partsengine {

namespace {

// Neither adapter has fields, so one static instance of each serves every creation of the engine,
// and the pointers handed to the parts side stay valid after a destroy.
CTuvoInputWrapper s_wrapper;
CMainWindowTextInput s_textInput;

halm0::CInputString* MainWindowInputString() {
  // Asked of the main system on each call and not cached; null means there is no input object to
  // forward to.
  return Lookup<halm0::CInputString>(GetMainSystem());
}

bool CreateWithInput(const ComponentContext& context) {
  // Both bindings are set before the wrapped create runs, so anything it does can already reach
  // the input. The result is the wrapped component's own.
  SetPartsInput(&s_wrapper);
  SetPartsTextInput(&s_textInput);
  return PartsEngineComponent().create(context);
}

void DestroyWithInput() {
  // The engine goes first, while its input is still bound; the bindings are then cleared in the
  // reverse of the order they were set.
  PartsEngineComponent().destroy();
  SetPartsTextInput(nullptr);
  SetPartsInput(nullptr);
}

}  // namespace

bool CTuvoInputWrapper::IsReady() {
  tuvo::CTuvoInputEngine* engine = tuvo::GetTuvoInputEngine();
  // The binding is asked for at each call, so the answer holds for the present moment and not for
  // an earlier success.
  return engine && engine->BindMainSystem();
}

bool CTuvoInputWrapper::IsWindowActive() {
  auto* state = Lookup<IWindowActiveState>(GetMainSystem());
  return state && state->IsActive();
}

bool CTuvoInputWrapper::IsKeyDown(int32_t virtualKey) { return tuvo::TuvoIsKeyDown(virtualKey); }

bool CTuvoInputWrapper::GetCursor(int32_t& x, int32_t& y) {
  // Cleared first, so the caller has defined coordinates even when there is no input engine.
  x = y = 0;
  tuvo::CTuvoInputEngine* engine = tuvo::GetTuvoInputEngine();
  return engine && engine->GetMousePos(&x, &y);
}

bool CTuvoInputWrapper::ReadWheel(int32_t& first, int32_t& second) {
  // Both counters read 0 when the result is false, so a caller that ignores the result sees no
  // wheel movement.
  first = second = 0;
  auto* wheel = Lookup<IMouseWheel>(GetMainSystem());
  if (!wheel) return false;
  first = wheel->GetUp();
  second = wheel->GetDown();
  return true;
}

namespace {

// Runs the call on the main window's object; the fallback without one.
template <typename Call>
auto OnInputString(Call call) {
  using Result = std::invoke_result_t<Call, halm0::CInputString&>;
  halm0::CInputString* input = MainWindowInputString();
  // A void call has no value to return, so the branch is chosen at compile time and the other one
  // is not instantiated.
  if constexpr (std::is_void_v<Result>) {
    if (input) call(*input);
  } else {
    // Without an input object the result is value-initialised: false for IsComposing, 0 for
    // GetEndedCompositions, an empty string for GetResultText.
    return input ? call(*input) : Result();
  }
}

}  // namespace

void CMainWindowTextInput::SetCompositionFont(int32_t size, const std::string& face,
                                              int32_t weight) {
  OnInputString([&](halm0::CInputString& in) { in.SetCompositionFont(size, face, weight); });
}
void CMainWindowTextInput::SetCompositionPos(int32_t x, int32_t y) {
  OnInputString([&](halm0::CInputString& in) { in.SetCompositionPos(x, y); });
}
std::string CMainWindowTextInput::GetResultText() {
  return OnInputString([](halm0::CInputString& in) { return in.ResultText(); });
}
void CMainWindowTextInput::ClearResult() {
  OnInputString([](halm0::CInputString& in) { in.ClearResult(); });
}
bool CMainWindowTextInput::IsComposing() {
  return OnInputString([](halm0::CInputString& in) { return in.IsComposing(); });
}
bool CMainWindowTextInput::GetCandidates() {
  return OnInputString([](halm0::CInputString& in) { return in.GetCandidates(); });
}
uint32_t CMainWindowTextInput::GetEndedCompositions() {
  return OnInputString([](halm0::CInputString& in) { return in.GetEndedCompositions(); });
}
void CMainWindowTextInput::Begin() {
  OnInputString([](halm0::CInputString& in) { in.Begin(); });
}
void CMainWindowTextInput::End() {
  OnInputString([](halm0::CInputString& in) { in.End(); });
}
void CMainWindowTextInput::OpenIme() {
  OnInputString([](halm0::CInputString& in) { in.OpenIme(); });
}
void CMainWindowTextInput::CloseIme() {
  OnInputString([](halm0::CInputString& in) { in.CloseIme(); });
}

const ComponentDescriptor& PartsEngineWithInputComponent() {
  // Built once, on the first call, as a copy of the plain descriptor. Only create and destroy are
  // replaced, so the other fields carry over, and every caller gets the same object.
  static const ComponentDescriptor s_descriptor = [] {
    ComponentDescriptor descriptor = PartsEngineComponent();
    descriptor.create = CreateWithInput;
    descriptor.destroy = DestroyWithInput;
    return descriptor;
  }();
  return s_descriptor;
}

}  // namespace partsengine
