// The column chooser's layout and logic.
#include "tools/viewer_kit/select_view_item_dialog.h"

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

// Boxes fill a column downwards before the next begins. Item 9 lands in column 1, row 2, at x = 7
// + 130 = 137 and y = 7 + 2 * 14 = 35.
constexpr int kPerColumn = 7;
constexpr int kColumnWidth = 130;
constexpr int kRowHeight = 14;

}  // namespace

CDialogSelectViewItem::CDialogSelectViewItem() {
  // The control ids tie boxes to switches: InitDialog and OnCommand look items up by id, so the
  // order of the dialog's items does not matter to them.
  for (size_t i = 0; i < kListItemCount; ++i) m_checks[i].m_id = kListItemSwitches[i].controlId;
}

platform::DialogTemplate CDialogSelectViewItem::Template() {
  platform::DialogTemplate dialog;
  dialog.caption = platform::Sys("リスト表示項目選択");
  dialog.fontFace = "MS Shell Dlg";
  dialog.fontPoints = 9;
  dialog.width = 7 + 3 * kColumnWidth + 7;
  // Top margin, seven rows, a gap, the button row and the bottom margin: 7 + 98 + 7 + 14 + 7 =
  // 133, which puts the buttons at y = 112.
  dialog.height = 7 + kPerColumn * kRowHeight + 7 + 14 + 7;
  for (size_t i = 0; i < kListItemCount; ++i) {
    const int column = int(i) / kPerColumn, row = int(i) % kPerColumn;
    dialog.items.push_back(Item(Type::kCheckBox, kListItemSwitches[i].controlId,
                                kListItemSwitches[i].label, 7 + column * kColumnWidth,
                                7 + row * kRowHeight, kColumnWidth - 6, 10));
  }
  const int buttonsY = dialog.height - 7 - 14;
  dialog.items.push_back(
      Item(Type::kDefaultButton, kIdOk, "OK", dialog.width - 7 - 50 - 8 - 50, buttonsY, 50, 14));
  dialog.items.push_back(
      Item(Type::kButton, kIdCancel, "キャンセル", dialog.width - 7 - 50, buttonsY, 50, 14));
  return dialog;
}

// Copies m_item into the template's items, so the caller has to fill m_item before DoModal.
void CDialogSelectViewItem::InitDialog(std::vector<platform::DialogItem>& items) {
  for (size_t i = 0; i < kListItemCount; ++i) {
    m_checks[i].m_dialog = m_dialog;
    for (platform::DialogItem& item : items)
      if (item.id == m_checks[i].m_id && item.type == Type::kCheckBox)
        item.checked = m_item.m_items[i];
  }
  m_initialised = true;
}

int CDialogSelectViewItem::OnCommand(int id, const std::vector<platform::DialogItem>& items) {
  if (id == kIdOk) {
    for (size_t i = 0; i < kListItemCount; ++i) {
      // A switch whose box is not among the items is turned off, not kept.
      bool on = false;
      for (const platform::DialogItem& item : items)
        if (item.id == m_checks[i].m_id && item.type == Type::kCheckBox) on = item.checked;
      m_item.m_items[i] = on;
    }
    // OK and cancel give the same result, so a caller learns what was chosen from m_item and not
    // from the return value.
    return 0;
  }
  if (id == kIdCancel) return 0;
  return platform::kDialogStaysOpen;
}

int CDialogSelectViewItem::DoModal(HWND owner) {
  if (!platform::IsHeadless()) {
    platform::DialogTemplate dialog = Template();
    InitDialog(dialog.items);
    const int end = platform::RunDialogWindow(dialog, *this, owner);
    // kDialogStaysOpen as the end value means the dialog did not end by a command, and it falls
    // through to cancel.
    if (end != platform::kDialogStaysOpen) return end;
  }
  // The empty list is enough because the cancel branch does not read the items.
  return OnCommand(kIdCancel, {});
}

}  // namespace dpparts
