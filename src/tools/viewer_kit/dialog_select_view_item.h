// The column chooser (dialog 132): one check box per column switch. OK takes the boxes, cancel
// keeps the switches; both end with 0.
#pragma once

#include <array>
#include <span>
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

// The switch dialogs' shared work. The layout: the caption "リスト表示項目選択", an optional
// prompt line, the switches' check boxes in columns of perColumn, then OK and cancel.
platform::DialogTemplate SwitchDialogTemplate(std::span<const ListItemSwitch> switches,
                                              int perColumn, const char* promptUtf8);
// Binds the records to the dialog and the switches' controls and sets each box from its switch.
void SetSwitchBoxes(HWND dialog, std::span<CGuiCheckBox> checks, std::span<const bool> switches,
                    std::vector<platform::DialogItem>& items);
// Each switch becomes true exactly when its box is checked.
void TakeSwitchBoxes(std::span<const CGuiCheckBox> checks, std::span<bool> switches,
                     const std::vector<platform::DialogItem>& items);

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
