// The value input dialog.
#include "tools/variables/input_dialog.h"

#include "platform/codepage.h"
#include "platform/headless.h"

namespace dpvariable {

using platform::DialogItem;

// Lays out and runs a small dialog that edits one text. Show stores the text and position that
// this layout reads, and OnCommand turns the closing command into 0 for a confirmed text or -1,
// which Show returns as true or false.
platform::DialogTemplate CInputDlg::InitDialog() const {
  platform::DialogTemplate dialog;
  dialog.fontFace = platform::Sys("ＭＳ Ｐゴシック");
  dialog.fontPoints = 9;
  dialog.width = 222;
  dialog.height = 61;
  dialog.noCaption = true;
  dialog.placed = true;
  dialog.screenX = m_x;
  dialog.screenY = m_y;
  dialog.pixelWidth = m_width;
  dialog.pixelHeight = m_height;
  DialogItem edit;
  edit.type = DialogItem::Type::kEdit;
  edit.id = kIdEdit;
  edit.text = m_text;
  edit.autoHScroll = true;
  edit.textLimit = kTextLimit;
  // The edit has the keyboard at once, its text selected, as a dialog's first control gets it
  // when the dialog is activated: typing replaces the value without a click.
  edit.textSelected = true;
  edit.pixels = true;
  edit.x = 2, edit.y = 2, edit.width = 136, edit.height = 20;
  DialogItem close;
  close.type = DialogItem::Type::kButton;
  close.id = kIdClose;
  close.text = platform::Sys("×");
  close.pixels = true;
  close.x = 138, close.y = 2, close.width = 20, close.height = 20;
  dialog.items = {edit, close};
  return dialog;
}

int CInputDlg::OnCommand(int id, const std::vector<DialogItem>& items) {
  switch (id) {
    case platform::kDialogOk:
      // Text beyond kTextLimit bytes is cut. An empty text still replaces m_text but ends with -1,
      // like a cancel.
      for (const DialogItem& item : items)
        if (item.id == kIdEdit) m_text = item.text.substr(0, kTextLimit);
      m_result = m_text.empty() ? -1 : 0;
      return m_result;
    case platform::kDialogCancel:
    case kIdClose:
      m_result = -1;
      return m_result;
    default:
      return platform::kDialogStaysOpen;
  }
}

bool CInputDlg::Show(HWND owner, void*, const std::string& text, int32_t x, int32_t y) {
  m_text = text;
  m_x = x;
  m_y = y;
  // The edit spans 2 to 138 and the button 138 to 158, which leaves a 2-pixel margin in 160; 2 +
  // 20 + 2 gives the height.
  m_width = 160;
  m_height = 24;
  m_result = -1;
  if (!platform::IsHeadless()) {
    platform::DialogTemplate dialog = InitDialog();
    const int end = platform::RunDialogWindow(dialog, *this, owner.Get());
    if (end != platform::kDialogStaysOpen) return end == 0;
  }
  // Reached when headless or when the dialog ended without an answer; the cancel makes the result
  // false.
  return OnCommand(platform::kDialogCancel, {}) == 0;
}

}  // namespace dpvariable
