// The breakpoint condition dialog.
#include "tools/debugger/dialog_bp_config.h"

#include "platform/codepage.h"
#include "platform/headless.h"

namespace dpanalysis {

namespace {

using platform::DialogItem;

// Takes its text as UTF-8 and converts it to the system code page. Fields not set here keep their
// DialogItem defaults; Template() and InitDialog() fill in the edit limits and the checked and
// enabled states later.
DialogItem Item(DialogItem::Type type, int id, const char* utf8, int x, int y, int w, int h) {
  DialogItem item;
  item.type = type;
  item.id = id;
  item.text = platform::Sys(utf8);
  item.x = x;
  item.y = y;
  item.width = w;
  item.height = h;
  return item;
}

// The pointer goes into the vector, so it is valid only while the vector keeps its elements in
// place. Both labels have id -1, so a search for -1 would reach only the first.
DialogItem* Find(std::vector<DialogItem>& items, int id) {
  for (DialogItem& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

const DialogItem* Find(const std::vector<DialogItem>& items, int id) {
  for (const DialogItem& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

// OK, Cancel and the check box are left alone, so the user can always set the box again. An id
// that is not in the list is skipped.
void EnableConditionItems(std::vector<DialogItem>& items, bool on) {
  for (int id :
       {CDialogBPConfig::kIdEdit, CDialogBPConfig::kIdWhenTrue, CDialogBPConfig::kIdWhenChanged})
    if (DialogItem* item = Find(items, id)) item->enabled = on;
}

}  // namespace

platform::DialogTemplate CDialogBPConfig::Template() {
  using Type = DialogItem::Type;
  platform::DialogTemplate dialog;
  dialog.caption = platform::Sys("ﾌﾞﾚｲｸﾎﾟｲﾝﾄの条件");
  dialog.fontFace = "MS Shell Dlg";
  dialog.fontPoints = 8;
  dialog.width = 300;
  dialog.height = 140;
  dialog.items = {
      Item(Type::kDefaultButton, kIdOk, "OK", 188, 122, 50, 14),
      Item(Type::kButton, kIdCancel, "キャンセル", 246, 122, 50, 14),
      Item(Type::kLabel, -1,
           "ﾌﾞﾚｲｸﾎﾟｲﾝﾄの位置に到達した時に「条件(C)」内の処理が実行され、\n"
           "条件が一致した場合のみ停止します。",
           7, 7, 286, 16),
      Item(Type::kLabel, -1,
           "※定数オブジェクト（constで作られた値）は利用できません。\n"
           "※同じ名前の変数が同じ関数内に２つ以上ある場合、その変数は利用できません。",
           7, 32, 286, 16),
      Item(Type::kCheckBox, kIdCheck, "条件(&C):", 7, 57, 40, 10),
      Item(Type::kEdit, kIdEdit, "", 14, 69, 279, 15),
      Item(Type::kRadioButton, kIdWhenTrue, "「条件(C)」の結果が正しい（trueになる）場合(&T)", 14,
           89, 180, 10),
      Item(Type::kRadioButton, kIdWhenChanged, "「条件(C)」の結果が前回と異なる場合(&A)", 14, 104,
           180, 10),
  };
  // Index 5 is the edit: two buttons, two labels and the check box take 0 to 4. An item inserted
  // before it shifts the index, and these two settings would land on the wrong item.
  dialog.items[5].autoHScroll = true;
  // The same limit as the cut in OnCommand(); change both together.
  dialog.items[5].textLimit = 16383;
  return dialog;
}

void CDialogBPConfig::InitDialog(std::vector<DialogItem>& items) const {
  const bool on = m_mode != 0;
  if (DialogItem* check = Find(items, kIdCheck)) check->checked = on;
  EnableConditionItems(items, on);
  if (DialogItem* edit = Find(items, kIdEdit)) edit->text = m_condition;
  // Mode 0 also selects the first radio button. Ticking the box then leaves a choice already made;
  // with neither button checked, OK would store mode 0.
  if (DialogItem* radio = Find(items, kIdWhenTrue)) radio->checked = m_mode != 2;
  if (DialogItem* radio = Find(items, kIdWhenChanged)) radio->checked = m_mode == 2;
}

void CDialogBPConfig::OnItemClicked(int id, std::vector<DialogItem>& items) {
  if (id != kIdCheck) return;
  // The new state is read from the items, so they must already reflect the click when this is
  // called.
  const DialogItem* check = Find(items, kIdCheck);
  EnableConditionItems(items, check && check->checked);
}

int CDialogBPConfig::OnCommand(int id, const std::vector<DialogItem>& items) {
  if (id == kIdCancel) {
    // Cancel wipes the stored condition instead of leaving the old one, so a caller that wants to
    // keep it must check for end code 0 before copying the fields.
    m_condition.clear();
    m_mode = 0;
    return 0;
  }
  if (id != kIdOk) return platform::kDialogStaysOpen;
  const DialogItem* edit = Find(items, kIdEdit);
  m_condition = edit ? edit->text.substr(0, 16383) : std::string();
  const DialogItem* check = Find(items, kIdCheck);
  const DialogItem* whenTrue = Find(items, kIdWhenTrue);
  const DialogItem* whenChanged = Find(items, kIdWhenChanged);
  // An empty text or a cleared box wins over the radio buttons. With the text "a", the box set and
  // the second button checked the mode is 2; with the box cleared it is 0, yet m_condition still
  // holds "a".
  if (m_condition.empty() || !check || !check->checked)
    m_mode = 0;
  else if (whenTrue && whenTrue->checked)
    m_mode = 1;
  else if (whenChanged && whenChanged->checked)
    m_mode = 2;
  else
    m_mode = 0;
  return kIdOk;
}

int CDialogBPConfig::DoModal(HWND owner) {
  if (!platform::IsHeadless()) {
    platform::DialogTemplate dialog = Template();
    InitDialog(dialog.items);
    const int end = platform::RunDialogWindow(dialog, *this, owner.Get());
    // An end code of kDialogStaysOpen means that the dialog gave no answer, so control falls
    // through to the cancel path, which never looks at the items and can take an empty list.
    if (end != platform::kDialogStaysOpen) return end;
  }
  return OnCommand(kIdCancel, {});
}

}  // namespace dpanalysis
