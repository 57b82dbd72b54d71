// The web-address confirmation dialog's logic and its showing through the message-box layer.
#include "platform/open_web_dialog.h"

#include "platform/message_box.h"

namespace usernotice {

// Ties the dialog's buttons to its end codes and runs it as a confirm box. DoModal copies the
// stored texts into a request, turns the box's answer back into a button id and sends that through
// OnCommand, so one rule decides the result.
const std::vector<DialogControl>& COpenWebDlg::Controls() {
  using T = DialogControl::Type;
  static const std::vector<DialogControl> s_controls = {
      {T::kEdit, kIdAddress, "", 6, 6, 318, 30, 0x880},
      {T::kLabel, kIdMessage, "スタティック", 6, 48, 318, 8, 0},
      {T::kDefaultButton, kIdOk, "O  K", 144, 60, 50, 18, 0},
      {T::kButton, kIdCancel, "ｷｬﾝｾﾙ", 199, 60, 50, 18, 0},
      {T::kButton, kIdCopy, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ", 253, 60, 72, 18, 0},
  };
  return s_controls;
}

int COpenWebDlg::OnCommand(int command) {
  switch (command) {
    // Command 1 ends with 0 although IDOK is 1 too: only the button's own id, kIdOk, accepts.
    case 1:
    case 2:
    case kIdCancel:
      return 0;
    case kIdOk:
      return platform::IDOK;
    default:
      return kStaysOpen;  // copy leaves the dialog open; CopyText is what it copies
  }
}

int COpenWebDlg::DoModal() {
  platform::MessageBoxRequest request;
  request.kind = platform::MessageBoxKind::kConfirm;
  request.dialog = kResourceId;
  request.caption = m_caption;
  request.text = m_message;
  request.detail = m_address;
  request.copyText = m_address;
  int answer = platform::ShowMessageBox(request);
  // Every answer other than IDOK counts as cancel.
  int result = OnCommand(answer == platform::IDOK ? kIdOk : kIdCancel);
  return result == kStaysOpen ? OnClose() : result;
}

}  // namespace usernotice
