// The input the parts engine reads (the null input until one is bound) and the text-input port.
#include "parts/core/parts_input.h"

namespace partsengine {

namespace {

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
IPartsInput* s_input = nullptr;
IPartsTextInput* s_textInput = nullptr;

}  // namespace

void SetPartsInput(IPartsInput* input) { s_input = input; }

IPartsInput& GetPartsInput() { return s_input ? *s_input : s_nullInput; }

void SetPartsTextInput(IPartsTextInput* input) { s_textInput = input; }

IPartsTextInput* GetPartsTextInput() { return s_textInput; }

void CInputStringWrapper::SetFont(int32_t size, const std::string& face) {
  if (IPartsTextInput* input = GetPartsTextInput()) input->SetCompositionFont(size, face, 0);
}

std::string CInputStringWrapper::GetText() {
  IPartsTextInput* input = GetPartsTextInput();
  return input ? input->GetResultText() : std::string();
}

bool CInputStringWrapper::IsComposing() {
  IPartsTextInput* input = GetPartsTextInput();
  return input && input->IsComposing();
}

}  // namespace partsengine
