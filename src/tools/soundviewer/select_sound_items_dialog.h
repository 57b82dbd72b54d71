// The sound list's category chooser (dialog 136): one check box per category switch. OK takes
// the boxes, cancel keeps the switches; both end with 0.
#pragma once

#include <array>
#include <vector>

#include "platform/host/dialog_window.h"
#include "tools/viewer_kit/dialog_select_view_item.h"
#include "tools/viewer_kit/list_item.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpsound {

using CParamCheckBox = dpparts::CGuiCheckBox;

// The switches' boxes in the order of CListItem.
inline constexpr std::array<dpparts::ListItemSwitch, kListItemCount> kListItemSwitches = {{
    {40155, "マスター"},
    {40174, "ＢＧＭ"},
    {40175, "効果音"},
    {40176, "音声"},
    {40178, "背景音声"},
    {40179, "その他"},
}};

class CDialogSelectViewItem : public platform::DialogLogic {
 public:
  enum : int { kResourceId = 136, kIdOk = 1, kIdCancel = 2 };

  CDialogSelectViewItem();
  // The prompt, one column of the six boxes, then OK and cancel.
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
  std::array<CParamCheckBox, kListItemCount> m_checks;
};

}  // namespace dpsound
