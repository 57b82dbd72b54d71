// The VM error dialog's logic and its showing through the message-box layer.
#include "platform/vm_error_dialog.h"

#include "platform/codepage.h"
#include "platform/message_box.h"

namespace usernotice {

// Carries one script error from its parts to a stop or continue answer. Setters collect a message
// and call-stack lines, DoModal packs them with CopyText into a message-box request, and the box's
// answer is turned back into a dialog command. That command goes through OnCommand, so the box and
// a real window share one set of rules for ending the dialog and for recording the skip choice.
std::string ConvertLfToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
    } else {
      if (c == '\n') out += '\r';
      out += text[i];
    }
  }
  return out;
}

const char* CVMErrorDialog::CaptionUtf8() { return "Halm3VMｴﾗｰ"; }

const std::vector<DialogControl>& CVMErrorDialog::Controls() {
  using T = DialogControl::Type;
  static const std::vector<DialogControl> s_controls = {
      {T::kEdit, kIdMessage, "", 5, 5, 255, 50, 0x884},
      {T::kLabel, -1, "関数呼び出しｽﾀｯｸ", 5, 60, 55, 8, 0},
      {T::kListBox, kIdCallStack, "", 5, 70, 155, 50, 0x101},
      {T::kCheckBox, kIdSkip, "次回以降このｴﾗｰはｽｷｯﾌﾟする", 6, 126, 106, 10, 0},
      {T::kButton, kIdCopy, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ", 102, 144, 65, 14, 0},
      {T::kButton, kIdContinue, "続行", 172, 144, 40, 14, 0},
      {T::kDefaultButton, kIdStop, "停止", 217, 144, 40, 14, 0},
  };
  return s_controls;
}

// The heading is written even when the call stack is empty, unlike the detail text in DoModal.
std::string CVMErrorDialog::CopyText() const {
  std::string text = m_message;
  text += platform::Sys("\n\n関数呼び出しスタック:\n");
  for (const std::string& line : m_callStack) {
    text += line;
    text += '\n';
  }
  return text;
}

int CVMErrorDialog::OnCommand(int command, bool skipChecked) {
  switch (command) {
    case kIdCancel:
    case kIdStop:
      return 0;
    case kIdContinue:
      if (!m_continueAllowed) return kStaysOpen;
      // Stored only on an accepted continue; stop and cancel leave m_skip as it was, which is why
      // DoModal clears it first.
      m_skip = skipChecked;
      return 1;
    default:
      return kStaysOpen;  // copy leaves the dialog open; CopyText is what it copies
  }
}

int CVMErrorDialog::DoModal() {
  m_skip = false;
  std::string detail;
  if (!m_callStack.empty()) {
    detail = platform::Sys("関数呼び出しスタック:");
    for (const std::string& line : m_callStack) {
      // The break goes before each line, so the detail ends without one.
      detail += '\n';
      detail += line;
    }
  }
  std::string copy = CopyText();

  platform::MessageBoxRequest request;
  request.kind = platform::MessageBoxKind::kVMError;
  // The caption is a UTF-8 literal and needs converting, while the message is already in the
  // system code page.
  request.caption = platform::Sys(CaptionUtf8());
  request.text = m_message;
  request.detail = detail;
  request.copyText = copy;
  request.continueAllowed = m_continueAllowed;
  request.dialog = kResourceId;
  request.callStack = m_callStack;

  // Stop is the starting choice, so an answer other than the two continue codes ends the script.
  int command = kIdStop;
  bool skipChecked = false;
  switch (platform::ShowMessageBox(request)) {
    case platform::kVMErrorContinueSkip:
      skipChecked = true;
      command = kIdContinue;
      break;
    case platform::kVMErrorContinue:
      command = kIdContinue;
      break;
    default:
      break;
  }
  int result = OnCommand(command, skipChecked);
  // A refused continue leaves nothing else to choose but stop.
  return result == kStaysOpen ? OnCommand(kIdStop, false) : result;
}

}  // namespace usernotice
