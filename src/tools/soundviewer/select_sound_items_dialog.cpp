// The sound list's category chooser over the viewer kit's switch dialog helpers.
#include "tools/soundviewer/select_sound_items_dialog.h"

#include "platform/headless.h"

namespace dpsound {

// Runs a modal dialog of check boxes over the switches in m_item. The constructor ties each box to
// its control, InitDialog sets the boxes, and OnCommand copies them back on OK. A caller fills
// m_item before DoModal and reads it afterwards; the result is 0 for OK and cancel alike.
CDialogSelectViewItem::CDialogSelectViewItem() {
  for (size_t i = 0; i < kListItemCount; ++i) m_checks[i].m_id = kListItemSwitches[i].controlId;
}

platform::DialogTemplate CDialogSelectViewItem::Template() {
  return dpparts::SwitchDialogTemplate(kListItemSwitches, int(kListItemCount),
                                       "表示する項目をチェックしてください");
}

void CDialogSelectViewItem::InitDialog(std::vector<platform::DialogItem>& items) {
  dpparts::SetSwitchBoxes(m_dialog, m_checks, m_item.m_items, items);
  m_initialised = true;
}

int CDialogSelectViewItem::OnCommand(int id, const std::vector<platform::DialogItem>& items) {
  if (id == kIdOk) {
    dpparts::TakeSwitchBoxes(m_checks, m_item.m_items, items);
    return 0;
  }
  if (id == kIdCancel) return 0;
  // Any other command, such as a click on a box, leaves both dialog and switches as they are.
  return platform::kDialogStaysOpen;
}

int CDialogSelectViewItem::DoModal(HWND owner) {
  if (!platform::IsHeadless()) {
    platform::DialogTemplate dialog = Template();
    InitDialog(dialog.items);
    const int end = platform::RunDialogWindow(dialog, *this, owner.Get());
    if (end != platform::kDialogStaysOpen) return end;
  }
  return OnCommand(kIdCancel, {});
}

}  // namespace dpsound
