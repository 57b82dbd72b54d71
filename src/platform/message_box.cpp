// The message-box layer: service selection, the caption and owner, the headless line, and the
// printf-style ErrorBox, ConfirmBox and InfoBox.
#include "platform/message_box.h"

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/format_string.h"
#include "platform/headless.h"
#include "platform/line_escape.h"

namespace platform {

namespace {

// A service set here takes precedence over both the host's boxes and the headless line; null
// leaves the choice to BuiltInService.
std::atomic<MessageBoxService*> g_service{nullptr};
std::atomic<MessageBoxService*> g_hostService{nullptr};
std::atomic<Window*> g_owner{nullptr};
std::mutex g_captionLock;
std::string g_caption;

// Headless lines from several threads must not interleave.
std::mutex g_headlessLock;

MessageBoxService& BuiltInService() {
  static HeadlessMessageBoxService s_headless;
  MessageBoxService* host = g_hostService.load();
  // Decided anew for each box, so installing or removing the host service takes effect at the next
  // one. Headless mode wins even when a host service is installed.
  if (IsHeadless() || !host) return s_headless;
  return *host;
}

// A box's text keeps its line breaks; its headless line writes them as \n.
std::string_view Escaped(std::string_view text, std::string& scratch) {
  // The view returned may point into text or into scratch, so both must outlive it, and reusing
  // scratch invalidates an earlier result.
  return EscapeControlBytes(text, LineFeeds::kEndLines, scratch);
}

}  // namespace

const char* MessageBoxKindName(MessageBoxKind kind) {
  switch (kind) {
    case MessageBoxKind::kError:
      return "error";
    case MessageBoxKind::kConfirm:
      return "confirm";
    case MessageBoxKind::kInfo:
      return "info";
    case MessageBoxKind::kYesNo:
      return "yesno";
    case MessageBoxKind::kVMError:
      return "vmerror";
  }
  // Reached only by a value outside the enumerators.
  return "error";
}

int DefaultAnswer(const MessageBoxRequest& request) {
  switch (request.kind) {
    case MessageBoxKind::kYesNo:
      return IDYES;
    case MessageBoxKind::kVMError:
      return kVMErrorStop;
    // Confirmations fall here too, so an unattended ConfirmBox counts as accepted.
    default:
      return IDOK;
  }
}

MessageBoxService* SetMessageBoxService(MessageBoxService* service) {
  // The exchange is one atomic step, so the caller gets exactly the service it displaced and can
  // put it back later.
  return g_service.exchange(service);
}

MessageBoxService& CurrentMessageBoxService() {
  MessageBoxService* service = g_service.load();
  return service ? *service : BuiltInService();
}

/* Every box passes here, whatever shows it: the texts of a box carry names and text from game
   files, whose control bytes are shown as \xNN rather than reach a terminal, a log or a window as
   they are. */
int ShowMessageBox(const MessageBoxRequest& request) {
  MessageBoxRequest shown = request;
  // Each text needs its own scratch string, because the views in shown may point into them until
  // Show returns.
  std::string caption, text, detail, copy;
  shown.caption = Escaped(request.caption, caption);
  shown.text = Escaped(request.text, text);
  shown.detail = Escaped(request.detail, detail);
  shown.copyText = Escaped(request.copyText, copy);
  std::vector<std::string> callStack;
  std::string line;
  for (size_t i = 0; i < request.callStack.size(); ++i) {
    const std::string_view escaped = Escaped(request.callStack[i], line);
    // An unchanged data pointer means the line needed no escaping. While that holds for every line
    // so far, nothing is copied and shown keeps viewing the request's own call stack.
    if (callStack.empty() && escaped.data() == request.callStack[i].data()) continue;
    if (callStack.empty())
      callStack.assign(request.callStack.begin(), request.callStack.begin() + ptrdiff_t(i));
    // The line is stored as a string of its own, since the scratch is overwritten in the next
    // round.
    callStack.emplace_back(escaped);
  }
  if (!callStack.empty()) shown.callStack = callStack;
  return CurrentMessageBoxService().Show(shown);
}

int ShowMessageBox(MessageBoxKind kind, std::string_view caption, std::string_view text) {
  MessageBoxRequest request;
  request.kind = kind;
  request.caption = caption;
  request.text = text;
  return ShowMessageBox(request);
}

void SetMessageBoxCaption(std::string_view gameName) {
  std::lock_guard lock(g_captionLock);
  g_caption.assign(gameName);
}

std::string MessageBoxCaption() {
  std::lock_guard lock(g_captionLock);
  // Returns a copy made under the lock, so a later SetMessageBoxCaption cannot change the text a
  // box is showing.
  return g_caption;
}

void SetHostMessageBoxService(MessageBoxService* service) { g_hostService.store(service); }

void SetMessageBoxOwner(Window* window) { g_owner.store(window); }

Window* MessageBoxOwner() { return g_owner.load(); }

std::string HeadlessMessageBoxLine(const MessageBoxRequest& request) {
  std::string line = "MessageBox[";
  line += MessageBoxKindName(request.kind);
  line += "] ";
  // Each part is converted to UTF-8 before the whole line is escaped at the end. An info box
  // captioned Game with text Saved and detail slot 1 becomes MessageBox[info] Game: Saved\n\nslot
  // 1, on one line.
  line += ToUtf8(request.caption);
  line += ": ";
  line += ToUtf8(request.text);
  if (!request.detail.empty()) {
    line += "\n\n";
    line += ToUtf8(request.detail);
  }
  return EscapedLine(std::move(line));
}

int HeadlessMessageBoxService::Show(const MessageBoxRequest& request) {
  std::string line = HeadlessMessageBoxLine(request);
  // The line is built before the lock is taken, so other threads wait only for the writing. The
  // lock is shared by all headless services, even those with different streams.
  std::lock_guard lock(g_headlessLock);
  if (!m_out || m_out == stderr) {
    // Standard error also carries the debug output, which may have stopped mid-line.
    WriteStderrLine(line);
    return DefaultAnswer(request);
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), m_out);
  // Flushed at once, so the line does not sit in the stream's buffer if the process ends abruptly.
  std::fflush(m_out);
  return DefaultAnswer(request);
}

}  // namespace platform

namespace {

int ShowFormatted(platform::MessageBoxKind kind, const char* format, va_list args) {
  std::string text = FormatTextV(platform::LineFeeds::kEndLines, format, args);
  // The request holds only views, so the text and the caption stay in these locals until the box
  // is answered.
  std::string caption = platform::MessageBoxCaption();
  return platform::ShowMessageBox(kind, caption, text);
}

}  // namespace

bool ErrorBox(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ShowFormatted(platform::MessageBoxKind::kError, format, args);
  va_end(args);
  return false;
}

int ConfirmBox(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int answer = ShowFormatted(platform::MessageBoxKind::kConfirm, format, args);
  va_end(args);
  // Whatever the service answers other than IDOK counts as a cancel, so callers see just two
  // values.
  return answer == platform::IDOK ? platform::IDOK : platform::IDCANCEL;
}

int InfoBox(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int answer = ShowFormatted(platform::MessageBoxKind::kInfo, format, args);
  va_end(args);
  return answer;
}
