// The column chooser's layout and logic.
#include "tools/viewer_kit/dialog_select_view_item.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/headless.h"

namespace dpparts {

namespace {

using Type = platform::DialogItem::Type;

platform::DialogItem Item(Type type, int id, const char* utf8, int x, int y, int w, int h) {
  platform::DialogItem item;
  item.type = type;
  item.id = id;
  item.text = platform::Sys(utf8);
  item.x = x;
  item.y = y;
  item.width = w;
  item.height = h;
  return item;
}

constexpr int kPerColumn = 7;
constexpr int kColumnWidth = 130;
constexpr int kRowHeight = 14;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

}  // namespace

platform::DialogTemplate SwitchDialogTemplate(std::span<const ListItemSwitch> switches,
                                              int perColumn, const char* promptUtf8) {
  platform::DialogTemplate dialog;
  dialog.caption = platform::Sys("リスト表示項目選択");
  dialog.fontFace = "MS Shell Dlg";
  dialog.fontPoints = 9;
  // Rounds up, so a part-filled last column still gets its full width: 21 switches at 7 per column
  // give (21 + 6) / 7 = 3 columns, and 22 would give 4. perColumn must be above zero.
  const int columns = (int(switches.size()) + perColumn - 1) / perColumn;
  const int top = promptUtf8 ? 7 + kRowHeight : 7;
  // Three columns need 7 + 390 + 7 = 404 units and the two buttons 7 + 100 + 8 + 7 = 122. One
  // column already takes 144, so the buttons decide the width only when there are no switches.
  dialog.width = std::max(7 + columns * kColumnWidth + 7, 7 + 2 * kButtonWidth + 8 + 7);
  // Counts perColumn rows even when fewer are filled: without a prompt, seven rows give 7 + 98 + 7
  // + 14 + 7 = 133.
  dialog.height = top + perColumn * kRowHeight + 7 + kButtonHeight + 7;
  if (promptUtf8)
    dialog.items.push_back(Item(Type::kLabel, -1, promptUtf8, 7, 7, dialog.width - 14, 10));
  for (size_t i = 0; i < switches.size(); ++i) {
    // Boxes run down a column before starting the next. At 7 per column, index 9 falls in column
    // 1, row 2, so its x is 7 + 130 = 137 and its y is top + 28.
    const int column = int(i) / perColumn, row = int(i) % perColumn;
    dialog.items.push_back(Item(Type::kCheckBox, switches[i].controlId, switches[i].label,
                                7 + column * kColumnWidth, top + row * kRowHeight, kColumnWidth - 6,
                                10));
  }
  const int buttonsY = dialog.height - 7 - kButtonHeight;
  dialog.items.push_back(Item(Type::kDefaultButton, platform::kDialogOk, "OK",
                              dialog.width - 7 - kButtonWidth - 8 - kButtonWidth, buttonsY,
                              kButtonWidth, kButtonHeight));
  dialog.items.push_back(Item(Type::kButton, platform::kDialogCancel, "キャンセル",
                              dialog.width - 7 - kButtonWidth, buttonsY, kButtonWidth,
                              kButtonHeight));
  return dialog;
}

void SetSwitchBoxes(HWND dialog, std::span<CGuiCheckBox> checks, std::span<const bool> switches,
                    std::vector<platform::DialogItem>& items) {
  // Records and switches are paired by position and the shorter span ends the loop. The items are
  // searched by id and type instead, so their order in the template does not matter and a label or
  // button is never ticked.
  for (size_t i = 0; i < checks.size() && i < switches.size(); ++i) {
    checks[i].m_dialog = dialog;
    for (platform::DialogItem& item : items)
      if (item.id == checks[i].m_id && item.type == Type::kCheckBox) item.checked = switches[i];
  }
}

void TakeSwitchBoxes(std::span<const CGuiCheckBox> checks, std::span<bool> switches,
                     const std::vector<platform::DialogItem>& items) {
  for (size_t i = 0; i < checks.size() && i < switches.size(); ++i) {
    // A record whose box is not among the items switches its column off. With an empty item list
    // every paired switch would be cleared, so the cancel path, which passes such a list, must not
    // come through here.
    bool on = false;
    for (const platform::DialogItem& item : items)
      if (item.id == checks[i].m_id && item.type == Type::kCheckBox) on = item.checked;
    switches[i] = on;
  }
}

CDialogSelectViewItem::CDialogSelectViewItem() {
  // Gives record i the control id of table entry i. InitDialog and OnCommand then pair record i
  // with m_item.m_items[i], so the order of kListItemSwitches also fixes the meaning of each
  // stored switch.
  for (size_t i = 0; i < kListItemCount; ++i) m_checks[i].m_id = kListItemSwitches[i].controlId;
}

platform::DialogTemplate CDialogSelectViewItem::Template() {
  return SwitchDialogTemplate(kListItemSwitches, kPerColumn, nullptr);
}

void CDialogSelectViewItem::InitDialog(std::vector<platform::DialogItem>& items) {
  SetSwitchBoxes(m_dialog, m_checks, m_item.m_items, items);
  m_initialised = true;
}

// A result of 0 ends the dialog. Any other id, such as a click on a check box, answers
// kDialogStaysOpen and changes no switch until OK is pressed.
int CDialogSelectViewItem::OnCommand(int id, const std::vector<platform::DialogItem>& items) {
  if (id == kIdOk) {
    TakeSwitchBoxes(m_checks, m_item.m_items, items);
    return 0;
  }
  if (id == kIdCancel) return 0;
  return platform::kDialogStaysOpen;
}

int CDialogSelectViewItem::DoModal(HWND owner) {
  if (!platform::IsHeadless()) {
    platform::DialogTemplate dialog = Template();
    // Works on the template's own items, so it has to come before RunDialogWindow for the boxes to
    // open with the current switches.
    InitDialog(dialog.items);
    const int end = platform::RunDialogWindow(dialog, *this, owner.Get());
    if (end != platform::kDialogStaysOpen) return end;
  }
  return OnCommand(kIdCancel, {});
}

}  // namespace dpparts
