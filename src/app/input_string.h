// The main window's text-input object: whether typed text is accepted, whether a composition is
// under way, the text typed so far, and the composition's font and place, kept in step with the
// scaled picture. The main system hands out the object itself; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "iface/lookup.h"
#include "iface/main_system.h"

namespace platform {
class TextInput;
class Window;
}  // namespace platform

namespace halm0 {

class CInputString {
 public:
  // The host's text input the composition goes to (not owned); null leaves only the values.
  void SetTextInput(platform::TextInput* textInput) { m_textInput = textInput; }
  // The window the host's text input is switched on for (not owned); null: nothing opens.
  void SetWindow(platform::Window* window) { m_window = window; }

  // Accepting from now on, the text typed so far dropped.
  void Begin() {
    m_accepting = true;
    m_result.clear();
  }
  void End() { m_accepting = false; }
  void ClearResult() { m_result.clear(); }
  // The host's text input (and its input method) on for the window; off, which also drops a
  // composition under way.
  void OpenIme();
  void CloseIme();

  void SetCompositionFont(int32_t size, std::string_view face, int32_t weight);
  void SetCompositionPos(int32_t x, int32_t y);
  // The picture's origin in client pixels and its scale; the composition follows them.
  void SetTransform(int32_t offsetX, int32_t offsetY, float scaleX, float scaleY);
  // Sets the last font and position again, where they were set.
  void Reapply();
  // Fills the candidate list; false when it is empty.
  bool GetCandidates();
  const std::vector<std::string>& Candidates() const { return m_candidates; }

  bool IsAccepting() const { return m_accepting; }
  void SetAccepting(bool accepting) { m_accepting = accepting; }
  bool IsComposing() const { return m_composing; }
  // A composition that ends is counted, so a reader can tell that one ended between two looks.
  void SetComposing(bool composing) {
    if (m_composing && !composing) ++m_endedCompositions;
    m_composing = composing;
  }
  uint32_t GetEndedCompositions() const { return m_endedCompositions; }
  // The characters typed while accepting, system code page.
  std::string& ResultText() { return m_result; }

 private:
  void ApplyFont();
  void ApplyPos();

  platform::TextInput* m_textInput = nullptr;
  platform::Window* m_window = nullptr;
  uint32_t m_endedCompositions = 0;
  std::string m_result;
  std::vector<std::string> m_candidates;
  bool m_accepting = false;
  bool m_composing = false;
  int32_t m_offsetX = 0;
  int32_t m_offsetY = 0;
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  bool m_fontSet = false;
  int32_t m_fontSize = 0;
  std::string m_fontFace;
  int32_t m_fontWeight = 0;
  bool m_posSet = false;
  int32_t m_posX = 0;
  int32_t m_posY = 0;
};

}  // namespace halm0

// The main window's own object.
template <>
struct LookupRow<halm0::CInputString> : KeptRow<kGuidInputString> {};
