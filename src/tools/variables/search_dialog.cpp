// The search dialog over the globals view and its history.
#include "tools/variables/search_dialog.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/headless.h"
#include "platform/message_box.h"
#include "platform/win32only/registry.h"
#include "tools/debugger/var_document.h"

namespace dpvariable {

namespace {

using platform::DialogItem;

// Lays out the search dialog in code, runs it, and searches the global list for the text typed.
// DoModal calls InitDialog first, which builds the template, points the combo wrapper at its item
// and loads the history; button commands then arrive in OnCommand. A search reads the document's
// shown rows, and a hit puts the text at the front of the history and selects the row in the list.
// The history lives in the combo's lines while the dialog runs and goes back to the registry on
// cancel or close.
std::string ValueName(int i) {
  char name[16];
  // The number is padded to two digits, so 3 gives "Search03".
  std::snprintf(name, sizeof name, "Search%02d", i);
  return name;
}

platform::DialogTemplate Template() {
  platform::DialogTemplate dialog;
  dialog.caption = platform::Sys("検索");
  dialog.fontFace = platform::Sys("ＭＳ Ｐゴシック");
  dialog.fontPoints = 9;
  dialog.width = 229;
  dialog.height = 65;
  auto add = [&](DialogItem::Type type, int id, const char* text, int x, int y, int w, int h) {
    DialogItem item;
    item.type = type;
    item.id = id;
    item.text = platform::Sys(text);
    item.x = x, item.y = y, item.width = w, item.height = h;
    dialog.items.push_back(item);
  };
  add(DialogItem::Type::kLabel, -1, "検索文字列(&N):", 5, 10, 46, 8);
  add(DialogItem::Type::kComboBox, CSearchDlg::kIdCombo, "", 55, 5, 110, 150);
  add(DialogItem::Type::kButton, CSearchDlg::kIdUp, "上検索", 175, 5, 50, 14);
  add(DialogItem::Type::kDefaultButton, CSearchDlg::kIdDown, "下検索", 175, 25, 50, 14);
  add(DialogItem::Type::kButton, CSearchDlg::kIdCancelButton, "ｷｬﾝｾﾙ", 175, 45, 50, 14);
  // The combo is found by position: it must stay the second item added, here and in InitDialog.
  DialogItem& combo = dialog.items[1];
  combo.sorted = true;
  combo.autoHScroll = true;
  combo.textLimit = 16382;
  return dialog;
}

}  // namespace

// An index outside the lines gives an empty string, which SaveHistory relies on when fewer than
// sixteen texts are held.
std::string CComboBox::GetLBText(int index) const {
  if (index < 0 || size_t(index) >= m_item->lines.size()) return {};
  return m_item->lines[size_t(index)];
}

CSearchDlg::CSearchDlg(CVarDocument* document, IGlobalListSearch* list)
    : m_document(document), m_list(list) {}

const platform::DialogTemplate& CSearchDlg::InitDialog() {
  // The template's items never move again, so the box may point into them.
  m_dialog = Template();
  m_combo = CComboBox(&m_dialog.items[1]);
  // The field has the keyboard as the dialog opens, the last text searched for selected in it.
  m_dialog.items[1].textSelected = true;
  win32only::CRegistry key;
  if (!key.Open(win32only::RegistryRoot::kCurrentUser, kSettingsKey)) return m_dialog;
  for (int i = 0; i < kHistory; ++i) {
    std::string text;
    // A missing or blank slot is skipped, so a gap does not end the loading.
    if (!key.ReadString(ValueName(i), &text) || text.empty()) continue;
    m_combo.AddString(text);
    if (i == 0) m_combo.SetText(text);
  }
  return m_dialog;
}

int CSearchDlg::OnCommand(int id, const std::vector<DialogItem>&) {
  switch (id) {
    case kIdUp:
    case kIdDown:
      Search(id == kIdUp);
      return platform::kDialogStaysOpen;
    case platform::kDialogCancel:
    case kIdCancelButton:
      SaveHistory();
      return -1;
    default:
      return platform::kDialogStaysOpen;
  }
}

// Rows are walked one way only, without wrapping; a global without a name never matches.
void CSearchDlg::Search(bool up) {
  // A copy is needed, because GetText returns a reference into the item that RememberText changes.
  const std::string text = m_combo.GetText();
  if (text.empty() || !m_document || !m_list) return;
  const std::vector<int32_t>& rows = m_document->m_shownList;
  const int64_t count = int64_t(rows.size());
  const int64_t selected = m_list->GetSelectedRow();
  int64_t row = up ? selected - 1 : selected + 1;
  // Up from row 0, or from no selection (-1), gives a negative row and starts at the last row
  // instead.
  if (up && row < 0) row = count - 1;
  if (!up && row < 0) row = 0;
  for (; row >= 0 && row < count; row += up ? -1 : 1) {
    std::string name;
    if (!m_document->GetGlobalLabel(rows[size_t(row)], name) || name.empty()) continue;
    if (name.find(text) == std::string::npos) continue;
    RememberText(text);
    m_list->SelectAndShow(int32_t(row));
    return;
  }
  // Reached when no row matched; the selection and the history stay as they were.
  platform::ShowMessageBox(platform::MessageBoxKind::kInfo, platform::Sys("検索"),
                           platform::Sys("検索終了しました"));
}

void CSearchDlg::RememberText(const std::string& text) {
  // The old entry goes before the new one is inserted, so repeating a search moves its text to the
  // front instead of listing it twice.
  const int old = m_combo.FindString(-1, text);
  if (old >= 0) m_combo.DeleteString(old);
  m_combo.InsertString(0, text);
  m_combo.SetText(text);
  while (m_combo.GetCount() > kHistory) m_combo.DeleteString(kHistory);
}

void CSearchDlg::SaveHistory() {
  win32only::CRegistry key;
  if (!key.Create(win32only::RegistryRoot::kCurrentUser, kSettingsKey)) return;
  // All sixteen slots are written. Those past the end of the list become empty, which clears older
  // values, and InitDialog skips them on loading.
  for (int i = 0; i < kHistory; ++i) key.WriteString(ValueName(i), m_combo.GetLBText(i));
}

int CSearchDlg::DoModal(HWND owner) {
  InitDialog();
  if (!platform::IsHeadless()) {
    const int end = platform::RunDialogWindow(m_dialog, *this, owner.Get());
    if (end != platform::kDialogStaysOpen) return end;
  }
  // Without a run dialog the cancel path still saves the history and returns -1.
  return OnCommand(platform::kDialogCancel, {});
}

}  // namespace dpvariable
