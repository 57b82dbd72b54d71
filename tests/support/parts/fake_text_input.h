// Stand-ins for what the text controls reach outside the parts engine: a text-input (IME)
// service that records its calls and is typed into by the test, and a clipboard in memory. The
// text input is bound for its lifetime.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parts/core/parts_input.h"
#include "platform/host/clipboard.h"

namespace omrtest {

class FakeTextInput : public partsengine::IPartsTextInput {
 public:
  FakeTextInput() { partsengine::SetPartsTextInput(this); }
  ~FakeTextInput() override { partsengine::SetPartsTextInput(nullptr); }
  FakeTextInput(const FakeTextInput&) = delete;
  FakeTextInput& operator=(const FakeTextInput&) = delete;

  void SetCompositionFont(int32_t size, const std::string& face, int32_t) override {
    m_fontSize = size, m_face = face;
  }
  void SetCompositionPos(int32_t x, int32_t y) override { m_x = x, m_y = y; }
  std::string GetResultText() override { return m_result; }
  void ClearResult() override { m_result.clear(); }
  bool IsComposing() override { return m_composing; }
  bool GetCandidates() override { return m_candidates; }
  uint32_t GetEndedCompositions() override { return m_ended; }
  void Begin() override {
    m_accepting = true;
    m_result.clear();
  }
  void End() override { m_accepting = false; }
  void OpenIme() override { m_log.push_back("open"); }
  void CloseIme() override { m_log.push_back("close"); }

  // What the window would collect while accepting.
  void Type(std::string_view text) {
    if (m_accepting) m_result += text;
  }
  // A composition that ends with its result, as confirming one does.
  void Confirm(std::string_view text) {
    Type(text);
    m_composing = false;
    ++m_ended;
  }

  bool m_accepting = false, m_composing = false, m_candidates = false;
  uint32_t m_ended = 0;
  std::string m_result, m_face;
  int32_t m_fontSize = 0, m_x = 0, m_y = 0;
  std::vector<std::string> m_log;
};

class MemoryClipboard : public platform::Clipboard {
 public:
  bool SetText(std::string_view text) override {
    m_text = text;
    return true;
  }
  std::string GetText() override { return m_text; }
  std::string m_text;
};

}  // namespace omrtest
