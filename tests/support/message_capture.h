// Test sinks for the message-box layer and the debug output: they record what the runtime shows,
// in UTF-8, and give the answers a test asks for.
#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"

namespace omrtest {

// One box as the runtime asked for it; texts converted to UTF-8.
struct CapturedMessage {
  platform::MessageBoxKind kind = platform::MessageBoxKind::kError;
  std::string caption;
  std::string text;
  std::string detail;    // the VM error box's call-stack block, else empty
  std::string copyText;  // what the box's copy button would copy, else empty
  bool continueAllowed = true;
  int answer = 0;  // what the sink answered
};

// Installs itself as the message-box service for its lifetime and puts the previous one back on
// destruction. Boxes are answered from the queued answers, in order, then with the fallback
// answer when set, else with each box's default button (as a headless run would).
//
//   omrtest::MessageCapture boxes;
//   EXPECT_FALSE(LoadSomething());
//   ASSERT_EQ(boxes.Count(), 1u);
//   EXPECT_EQ(boxes.LastText(), "文件打不开");
//
//   boxes.QueueAnswers({platform::IDCANCEL});  // the next ConfirmBox answers Cancel
class MessageCapture : public platform::MessageBoxService {
 public:
  MessageCapture();
  ~MessageCapture() override;
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  int Show(const platform::MessageBoxRequest& request) override;

  // Answers for the next boxes, in order.
  void QueueAnswers(std::initializer_list<int> answers);
  void PushAnswer(int answer);
  // The answer once the queue is empty; nullopt gives each box its default button.
  void SetFallbackAnswer(std::optional<int> answer);

  std::size_t Count() const;
  std::vector<CapturedMessage> Messages() const;
  std::vector<std::string> Texts() const;
  // The last box; a default record when none was shown.
  CapturedMessage Last() const;
  std::string LastText() const;  // empty when none
  // True when some box's text contains the UTF-8 fragment.
  bool Contains(std::string_view utf8Fragment) const;
  void Clear();

 private:
  mutable std::mutex m_lock;
  std::vector<CapturedMessage> m_messages;
  std::deque<int> m_answers;
  std::optional<int> m_fallback;
  platform::MessageBoxService* m_previous = nullptr;
};

// Records every text sent to the debug output (DebugOutput, DebugPrint, DebugPrintLine) for its
// lifetime, in UTF-8 and in order. The texts still reach standard error.
class DebugCapture {
 public:
  DebugCapture();
  ~DebugCapture();
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  // Everything output so far, joined.
  std::string Text() const;
  // Each DebugOutput call's text.
  std::vector<std::string> Pieces() const;
  bool Contains(std::string_view utf8Fragment) const;
  void Clear();

 private:
  mutable std::mutex m_lock;
  std::vector<std::string> m_pieces;
  int m_hookId = 0;
};

}  // namespace omrtest
