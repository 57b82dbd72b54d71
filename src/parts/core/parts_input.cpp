// The input the parts engine reads; the null input until one is bound.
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

}  // namespace

void SetPartsInput(IPartsInput* input) { s_input = input; }

IPartsInput& GetPartsInput() { return s_input ? *s_input : s_nullInput; }

}  // namespace partsengine
