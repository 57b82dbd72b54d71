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

// The narrow view of the main window's text-input (IME) object that the text boxes drive.
class IPartsTextInput {
 public:
  virtual void SetCompositionFont(int32_t size, const std::string& face, int32_t weight) = 0;
  // The composition's place in view pixels.
  virtual void SetCompositionPos(int32_t x, int32_t y) = 0;
  // The characters typed so far, system code page.
  virtual std::string GetResultText() = 0;
  virtual void ClearResult() = 0;
  virtual bool IsComposing() = 0;
  // Refreshes the candidate list; true when it holds one or more.
  virtual bool GetCandidates() = 0;
  // How many compositions have ended so far.
  virtual uint32_t GetEndedCompositions() = 0;
  // Accepting typed text from now on (what was collected is dropped); not accepting.
  virtual void Begin() = 0;
  virtual void End() = 0;
  // The input method on; off, dropping a composition under way.
  virtual void OpenIme() = 0;
  virtual void CloseIme() = 0;
  virtual ~IPartsTextInput() = default;
};

// Null unbinds; no service means no text, no composition and nothing opened.
void SetPartsTextInput(IPartsTextInput* input);
IPartsTextInput* GetPartsTextInput();

// The text boxes' adapter over the bound text-input service: each call does nothing (or answers
// empty, false, 0) without one.
class CInputStringWrapper {
 public:
  // The composition font with weight 0.
  void SetFont(int32_t size, const std::string& face);
  void SetCompositionPos(int32_t x, int32_t y);
  std::string GetText();
  void ClearResult();
  bool IsComposing();
  bool GetCandidates();
  uint32_t GetEndedCompositions();
  void Begin();
  void End();
  void OpenIme();
  void CloseIme();
};

}  // namespace partsengine
