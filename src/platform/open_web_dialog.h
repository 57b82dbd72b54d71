// The web-address confirmation dialog: the address, a message, OK, cancel and copy.
// Shown through the message-box layer; the real dialog window drives the same logic.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/vm_error_dialog.h"

namespace usernotice {

class COpenWebDlg {
 public:
  static constexpr int kResourceId = 40140;
  static constexpr int kIdAddress = 40142;
  static constexpr int kIdMessage = 40150;
  static constexpr int kIdOk = 40144;
  static constexpr int kIdCancel = 40146;
  static constexpr int kIdCopy = 40148;
  static constexpr int kStaysOpen = -1;

  // 330 x 83 units, font 9 "MS UI Gothic", no caption of its own; controls in resource order.
  static const std::vector<DialogControl>& Controls();

  // Texts in the system code page.
  void SetCaption(std::string_view caption) { m_caption = caption; }
  void SetAddress(std::string_view address) { m_address = address; }
  void SetMessage(std::string_view message) { m_message = message; }

  // Runs the dialog: IDOK (1) for OK, 0 for cancel or closing. Headless runs answer OK.
  int DoModal();

  const std::string& Caption() const { return m_caption; }
  const std::string& Address() const { return m_address; }
  const std::string& Message() const { return m_message; }
  // The copy button copies the address.
  const std::string& CopyText() const { return m_address; }

  // A command of the dialog; answers the end code or kStaysOpen.
  int OnCommand(int command);
  // Closing the dialog ends it with 0.
  int OnClose() { return 0; }

 private:
  std::string m_caption;
  std::string m_address;
  std::string m_message;
};

}  // namespace usernotice
