// The input the parts engine reads (the null input until one is bound) and the text-input port.
#include "parts/core/parts_input.h"

#include <type_traits>

namespace partsengine {

namespace {

// Keeps the input and text-input services bound to the parts engine and answers for them when none
// is bound. The two differ in how absence shows: GetPartsInput falls back to this null object, so
// its callers need no test, while GetPartsTextInput may return null. CInputStringWrapper hides
// that null by sending its calls through OnTextInput.
class CNullPartsInput : public IPartsInput {
 public:
  bool IsReady() override { return false; }
  bool IsWindowActive() override { return false; }
  bool IsKeyDown(int32_t) override { return false; }
  bool GetCursor(int32_t& x, int32_t& y) override {
    x = y = 0;
    return false;
  }
  bool ReadWheel(int32_t& first, int32_t& second) override {
    first = second = 0;
    return false;
  }
};

CNullPartsInput s_nullInput;
// Neither service is owned: nothing here deletes them, so whoever binds one must unbind it before
// it is destroyed.
IPartsInput* s_input = nullptr;
IPartsTextInput* s_textInput = nullptr;

}  // namespace

void SetPartsInput(IPartsInput* input) { s_input = input; }

// Chosen anew at each call, so a caller that keeps the reference would miss a later SetPartsInput.
IPartsInput& GetPartsInput() { return s_input ? *s_input : s_nullInput; }

void SetPartsTextInput(IPartsTextInput* input) { s_textInput = input; }

IPartsTextInput* GetPartsTextInput() { return s_textInput; }

namespace {

// Runs the call on the bound service; the fallback without one.
template <typename Call>
auto OnTextInput(Call call) {
  using Result = std::invoke_result_t<Call, IPartsTextInput&>;
  // Looked up per call; the wrapper holds no state and follows a rebinding at once.
  IPartsTextInput* input = GetPartsTextInput();
  if constexpr (std::is_void_v<Result>) {
    if (input) call(*input);
  } else {
    // Result() is a value-initialised return type, which gives the empty string, false or 0; a new
    // wrapped call needs a type whose default means "no service".
    return input ? call(*input) : Result();
  }
}

}  // namespace

void CInputStringWrapper::SetFont(int32_t size, const std::string& face) {
  OnTextInput([&](IPartsTextInput& in) { in.SetCompositionFont(size, face, 0); });
}
void CInputStringWrapper::SetCompositionPos(int32_t x, int32_t y) {
  OnTextInput([&](IPartsTextInput& in) { in.SetCompositionPos(x, y); });
}
std::string CInputStringWrapper::GetText() {
  return OnTextInput([](IPartsTextInput& in) { return in.GetResultText(); });
}
void CInputStringWrapper::ClearResult() {
  OnTextInput([](IPartsTextInput& in) { in.ClearResult(); });
}
bool CInputStringWrapper::IsComposing() {
  return OnTextInput([](IPartsTextInput& in) { return in.IsComposing(); });
}
bool CInputStringWrapper::GetCandidates() {
  return OnTextInput([](IPartsTextInput& in) { return in.GetCandidates(); });
}
uint32_t CInputStringWrapper::GetEndedCompositions() {
  return OnTextInput([](IPartsTextInput& in) { return in.GetEndedCompositions(); });
}
void CInputStringWrapper::Begin() {
  OnTextInput([](IPartsTextInput& in) { in.Begin(); });
}
void CInputStringWrapper::End() {
  OnTextInput([](IPartsTextInput& in) { in.End(); });
}
void CInputStringWrapper::OpenIme() {
  OnTextInput([](IPartsTextInput& in) { in.OpenIme(); });
}
void CInputStringWrapper::CloseIme() {
  OnTextInput([](IPartsTextInput& in) { in.CloseIme(); });
}

}  // namespace partsengine
