// The breakpoint condition dialog (dialog 137): whether the breakpoint has a condition, its
// text, and whether it stops when the condition is true or when its result changed.
#pragma once

#include <string>
#include <vector>

#include "platform/host/dialog_window.h"
#include "tools/kit/kit_window.h"

namespace dpanalysis {

class CDialogBPConfig : public platform::DialogLogic {
 public:
  enum : int {
    kIdCheck = 40155,
    kIdEdit = 40142,
    kIdWhenTrue = 1002,
    kIdWhenChanged = 1003,
    kIdOk = 1,
    kIdCancel = 2,
    kResourceId = 137,
  };

  // The dialog's layout in dialog units, with its caption and font.
  static platform::DialogTemplate Template();

  // Sets the items from the mode and condition: the box is set for a mode other than 0, the
  // edit and both radio buttons are enabled only while it is set.
  void InitDialog(std::vector<platform::DialogItem>& items) const;
  // The box enables or disables the edit and both radio buttons.
  void OnItemClicked(int id, std::vector<platform::DialogItem>& items) override;
  // OK takes the text and the mode and ends with 1; cancel empties both and ends with 0.
  int OnCommand(int id, const std::vector<platform::DialogItem>& items) override;
  int OnClose() override { return OnCommand(kIdCancel, {}); }
  // Shows the dialog over the owner and answers its end code; without a person (headless) or
  // a window it answers as cancel.
  int DoModal(HWND owner);

  int m_mode = 1;
  std::string m_condition;
};

}  // namespace dpanalysis
