// Message boxes captioned with the game name, and the one message-box layer behind every box and
// dialog: the host's boxes when a person is there, a standard-error line when headless, a sink in
// tests.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class Window;

// The answers the boxes give, with the numbers callers written against Win32 compare with.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Answers of the VM error box: stop, continue, or continue and skip this error from now on.
inline constexpr int kVMErrorStop = 0;
inline constexpr int kVMErrorContinue = 1;
inline constexpr int kVMErrorContinueSkip = 2;

enum class MessageBoxKind {
  kError,    // OK only; ErrorBox
  kConfirm,  // OK / Cancel; ConfirmBox and the web-address confirmation
  kInfo,     // OK only; InfoBox
  kYesNo,    // Yes / No questions of the main window
  kVMError,  // the script VM's error dialog: stop / continue (/ continue and skip)
};

// "error", "confirm", "info", "yesno", "vmerror".
const char* MessageBoxKindName(MessageBoxKind kind);

// One box to show. Every text is in the system code page; the layer converts at its edge.
struct MessageBoxRequest {
  MessageBoxKind kind = MessageBoxKind::kError;
  std::string_view caption;
  std::string_view text;
  std::string_view detail;      // further lines under the text (the VM's call stack); may be empty
  std::string_view copyText;    // what a copy button puts on the clipboard; empty: no copy button
  bool continueAllowed = true;  // kVMError only: false leaves stop (and copy) alone
  // The dialog window a person gets for it: 0 a plain box, 108 the VM error dialog (with the
  // call-stack lines), 40140 the web-address confirmation (detail: the address).
  int dialog = 0;
  std::span<const std::string> callStack;
};

// The answer of the box's default button: IDOK, except IDYES for yes/no and stop for the VM error.
int DefaultAnswer(const MessageBoxRequest& request);

// A message-box implementation. Show blocks until answered and returns IDOK, IDCANCEL, IDYES,
// IDNO or a kVMError* answer, as fits the kind.
class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  virtual int Show(const MessageBoxRequest& request) = 0;
};

// Installs a service for every box of the process (not owned) and returns the one it replaces
// (null when the built-in choice was in use). Null goes back to the built-in choice: headless
// when IsHeadless() or when no host service is installed, the host's service otherwise.
MessageBoxService* SetMessageBoxService(MessageBoxService* service);
// The host's boxes for runs with a person there (not owned; null removes it): installed by the
// start of the process with the host services it builds.
void SetHostMessageBoxService(MessageBoxService* service);
// The service boxes go to now (never null).
MessageBoxService& CurrentMessageBoxService();

// Shows a box through the current service.
int ShowMessageBox(const MessageBoxRequest& request);
int ShowMessageBox(MessageBoxKind kind, std::string_view caption, std::string_view text);

// The caption of ErrorBox, ConfirmBox and InfoBox: the game name (system code page), set by
// start-up once the start-up ini is read; empty before.
void SetMessageBoxCaption(std::string_view gameName);
std::string MessageBoxCaption();

// The owner of the host's boxes: the main window, once it exists; null before.
void SetMessageBoxOwner(Window* window);
Window* MessageBoxOwner();

// The headless line for a request, without its line end:
// "MessageBox[<kind>] <caption>: <text>" in UTF-8, each LF written as the two characters \n and
// every other control escaped as EscapeUtf8Line does. A detail follows the text after an empty
// line.
std::string HeadlessMessageBoxLine(const MessageBoxRequest& request);

// Writes one line per box to a stream (standard error by default) and answers the default button.
class HeadlessMessageBoxService : public MessageBoxService {
 public:
  explicit HeadlessMessageBoxService(std::FILE* out = nullptr) : m_out(out) {}
  int Show(const MessageBoxRequest& request) override;

 private:
  std::FILE* m_out;  // null: stderr at the time of the call
};

}  // namespace platform

// printf-style boxes, formatted whole (FormatText), captioned with the game name. ErrorBox answers
// false always, so callers can return its answer; ConfirmBox answers IDOK or IDCANCEL; InfoBox
// answers IDOK.
bool ErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ConfirmBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
int InfoBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
