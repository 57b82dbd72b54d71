// The script VM's error dialog: message, call stack, stop / continue and the skip check box.
// Shown through the message-box layer; the real dialog window drives the same logic.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace usernotice {

// One control of a fixed dialog layout, in dialog units. Texts are UTF-8 literals; the window
// shows them through platform::Sys.
struct DialogControl {
  enum class Type { kEdit, kLabel, kListBox, kCheckBox, kButton, kDefaultButton };
  Type type;
  int id;
  const char* text;
  int x, y, width, height;
  unsigned style;  // extra style bits of edits and list boxes, else 0
};

// Turns every LF into CR LF for an edit control. A byte from 0x81 to 0xFE starts a two-byte
// character that is copied whole, so a second byte of 0x0A stays as it is.
std::string ConvertLfToCrLf(std::string_view text);

class CVMErrorDialog {
 public:
  static constexpr int kResourceId = 108;
  static constexpr int kIdMessage = 40142;
  static constexpr int kIdCallStack = 40153;
  static constexpr int kIdSkip = 40155;
  static constexpr int kIdCopy = 40148;
  static constexpr int kIdContinue = 40146;
  static constexpr int kIdStop = 40144;
  static constexpr int kIdCancel = 2;
  static constexpr int kStaysOpen = -1;

  // "Halm3VMｴﾗｰ", 263 x 165 units, font 9 "ＭＳ Ｐゴシック"; the controls in resource order.
  static const char* CaptionUtf8();
  static const std::vector<DialogControl>& Controls();

  // Message and call-stack lines are in the system code page.
  void SetMessage(std::string_view text) { m_message = text; }
  void AddCallStackLine(std::string_view line) { m_callStack.emplace_back(line); }
  void SetContinueAllowed(bool allowed) { m_continueAllowed = allowed; }

  // Runs the dialog: 1 for continue, 0 for stop, cancel or closing. Headless runs answer stop.
  int DoModal();
  // The skip check box's state at the moment continue was chosen; false otherwise.
  bool Skip() const { return m_skip; }

  // What the window shows and copies.
  const std::string& Message() const { return m_message; }
  const std::vector<std::string>& CallStackLines() const { return m_callStack; }
  bool ContinueAllowed() const { return m_continueAllowed; }
  // The edit control's text: the message with CR LF line breaks.
  std::string EditText() const { return ConvertLfToCrLf(m_message); }
  // The clipboard text of the copy button: the message, "\n\n関数呼び出しスタック:\n" and each
  // call-stack line followed by "\n".
  std::string CopyText() const;

  // A command of the dialog (the low word of wParam) with the check box's state; answers the
  // end code or kStaysOpen. Continue is refused while continuing is not allowed: the window
  // disables that button.
  int OnCommand(int command, bool skipChecked);

 private:
  std::string m_message;
  std::vector<std::string> m_callStack;
  bool m_continueAllowed = true;
  bool m_skip = false;
};

}  // namespace usernotice
