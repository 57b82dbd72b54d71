// The narrow view of the input engine that the parts engine reads: readiness, the window's
// active state, key states by virtual-key code, the cursor and the wheel. Until the input engine
// is bound, a null input answers "not ready": no cursor, no key down, no wheel.
#pragma once

#include <cstdint>
#include <string>

namespace partsengine {

class IPartsInput {
 public:
  virtual bool IsReady() = 0;
  virtual bool IsWindowActive() = 0;
  virtual bool IsKeyDown(int32_t virtualKey) = 0;
  // False when the cursor position is not valid (outside the view, no window).
  virtual bool GetCursor(int32_t& x, int32_t& y) = 0;
  // False without a wheel; otherwise the two counters of this frame.
  virtual bool ReadWheel(int32_t& first, int32_t& second) = 0;
  virtual ~IPartsInput() = default;
};

// Null restores the null input.
void SetPartsInput(IPartsInput* input);
IPartsInput& GetPartsInput();

// The narrow view of the main window's text-input (IME) service that text boxes read.
class IPartsTextInput {
 public:
  virtual void SetCompositionFont(int32_t size, const std::string& face, int32_t weight) = 0;
  // The characters typed so far, system code page.
  virtual std::string GetResultText() = 0;
  virtual bool IsComposing() = 0;
  virtual ~IPartsTextInput() = default;
};

// Null unbinds; no service means no text and no composition.
void SetPartsTextInput(IPartsTextInput* input);
IPartsTextInput* GetPartsTextInput();

// Text boxes' adapter over the bound text-input service.
class CInputStringWrapper {
 public:
  // The composition font with weight 0.
  void SetFont(int32_t size, const std::string& face);
  // Empty without the service.
  std::string GetText();
  // False without the service.
  bool IsComposing();
};

}  // namespace partsengine
