// The capturing message-box service and debug-output recorder used by tests.
#include "support/message_capture.h"

#include "platform/codepage.h"
#include "platform/debug_output.h"

namespace omrtest {

// Captures may be nested, but must then be destroyed in reverse order, because each one puts back
// the service it found.
MessageCapture::MessageCapture() { m_previous = platform::SetMessageBoxService(this); }

MessageCapture::~MessageCapture() { platform::SetMessageBoxService(m_previous); }

// Texts are converted before the lock is taken, so the lock covers only the answer queue and the
// records.
int MessageCapture::Show(const platform::MessageBoxRequest& request) {
  CapturedMessage message;
  message.kind = request.kind;
  message.caption = platform::ToUtf8(request.caption);
  message.text = platform::ToUtf8(request.text);
  message.detail = platform::ToUtf8(request.detail);
  message.copyText = platform::ToUtf8(request.copyText);
  message.continueAllowed = request.continueAllowed;

  std::lock_guard lock(m_lock);
  // Each queued answer serves one box, while the fallback is not used up: with 2 queued and a
  // fallback of 7, the boxes get 2, 7, 7 and so on.
  if (!m_answers.empty()) {
    message.answer = m_answers.front();
    m_answers.pop_front();
  } else {
    message.answer = m_fallback ? *m_fallback : platform::DefaultAnswer(request);
  }
  m_messages.push_back(message);
  return message.answer;
}

// Adds behind answers still waiting; it does not replace them.
void MessageCapture::QueueAnswers(std::initializer_list<int> answers) {
  std::lock_guard lock(m_lock);
  m_answers.insert(m_answers.end(), answers.begin(), answers.end());
}

void MessageCapture::PushAnswer(int answer) {
  std::lock_guard lock(m_lock);
  m_answers.push_back(answer);
}

void MessageCapture::SetFallbackAnswer(std::optional<int> answer) {
  std::lock_guard lock(m_lock);
  m_fallback = answer;
}

std::size_t MessageCapture::Count() const {
  std::lock_guard lock(m_lock);
  return m_messages.size();
}

std::vector<CapturedMessage> MessageCapture::Messages() const {
  std::lock_guard lock(m_lock);
  return m_messages;
}

std::vector<std::string> MessageCapture::Texts() const {
  std::lock_guard lock(m_lock);
  std::vector<std::string> texts;
  for (const CapturedMessage& m : m_messages) texts.push_back(m.text);
  return texts;
}

CapturedMessage MessageCapture::Last() const {
  std::lock_guard lock(m_lock);
  return m_messages.empty() ? CapturedMessage{} : m_messages.back();
}

// Takes no lock itself: Last() does, and the mutex is not recursive.
std::string MessageCapture::LastText() const { return Last().text; }

bool MessageCapture::Contains(std::string_view utf8Fragment) const {
  std::lock_guard lock(m_lock);
  for (const CapturedMessage& m : m_messages)
    if (m.text.find(utf8Fragment) != std::string::npos) return true;
  return false;
}

// Forgets only the recorded boxes; queued answers and the fallback stay in force.
void MessageCapture::Clear() {
  std::lock_guard lock(m_lock);
  m_messages.clear();
}

DebugCapture::DebugCapture() {
  // The hook holds this object's address, so it has to be removed before the object goes away.
  m_hookId = platform::AddDebugOutputHook([this](std::string_view text) {
    std::string utf8 = platform::ToUtf8(text);
    std::lock_guard lock(m_lock);
    m_pieces.push_back(std::move(utf8));
  });
}

DebugCapture::~DebugCapture() { platform::RemoveDebugOutputHook(m_hookId); }

std::string DebugCapture::Text() const {
  std::lock_guard lock(m_lock);
  std::string all;
  for (const std::string& piece : m_pieces) all += piece;
  return all;
}

std::vector<std::string> DebugCapture::Pieces() const {
  std::lock_guard lock(m_lock);
  return m_pieces;
}

// Searches the joined text, so a fragment split over two output calls is found;
// MessageCapture::Contains looks at each box on its own. Text() does the locking.
bool DebugCapture::Contains(std::string_view utf8Fragment) const {
  return Text().find(utf8Fragment) != std::string::npos;
}

void DebugCapture::Clear() {
  std::lock_guard lock(m_lock);
  m_pieces.clear();
}

}  // namespace omrtest
