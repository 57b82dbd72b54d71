// The column chooser (dialog 132): one check box per column switch. OK takes the boxes, cancel
// keeps the switches; both end with 0.
#pragma once

#include <array>
#include <vector>

#include "platform/host/dialog_window.h"
#include "tools/viewer_kit/list_item.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

class CGuiCheckBox {
 public:
  virtual ~CGuiCheckBox() = default;
  HWND m_check = nullptr;
  HWND m_dialog = nullptr;
  int m_id = 0;
};

class CDialogSelectViewItem : public platform::DialogLogic {
 public:
  enum : int { kResourceId = 132, kIdOk = 1, kIdCancel = 2 };

  CDialogSelectViewItem();
  // Three columns of seven check boxes, then OK and cancel.
  static platform::DialogTemplate Template();
  // Binds the boxes to the switches' controls and sets each from its switch.
  void InitDialog(std::vector<platform::DialogItem>& items);
  int OnCommand(int id, const std::vector<platform::DialogItem>& items) override;
  int OnClose() override { return OnCommand(kIdCancel, {}); }
  // Shows the dialog over the owner; without a person (headless) or a window it answers as
  // cancel, keeping the switches.
  int DoModal(HWND owner);

  HWND m_dialog = nullptr;
  bool m_initialised = false;
  CListItem m_item;
  std::array<CGuiCheckBox, kListItemCount> m_checks;
};

}  // namespace dpparts
