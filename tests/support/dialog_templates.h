// Dialogs the dialog tests and benches open: a small box answered by a key, and a box whose
// label fills it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/dialog_window.h"

namespace omrtest {

// Return presses OK (answer 1); Escape and the close button end it (answer 2).
class PlainDialogLogic : public platform::DialogLogic {
 public:
  int OnCommand(int id, const std::vector<platform::DialogItem>&) override { return id; }
  int OnClose() override { return platform::kDialogCancel; }
};

// A 160x60 box in the 黑体 face with an OK default button at its lower right, under a line of
// label text when given. Caption and label are in the system code page.
inline platform::DialogTemplate SmallBoxTemplate(std::string caption,
                                                 std::optional<std::string> label = {}) {
  platform::DialogTemplate dialog;
  dialog.caption = std::move(caption);
  dialog.fontFace = platform::Sys("黑体");
  dialog.width = 160;
  dialog.height = 60;
  if (label) {
    platform::DialogItem item;
    item.text = std::move(*label);
    item.x = 7, item.y = 7, item.width = 146, item.height = 10;
    dialog.items.push_back(item);
  }
  platform::DialogItem ok;
  ok.type = platform::DialogItem::Type::kDefaultButton;
  ok.id = platform::kDialogOk;
  ok.text = "OK";
  ok.x = 103, ok.y = 39, ok.width = 50, ok.height = 14;
  dialog.items.push_back(ok);
  return dialog;
}

// The id of LabelBoxTemplate's label.
inline constexpr int kLabelBoxLabelId = 5;

// A width x height box in the given face: a label (id kLabelBoxLabelId) holding the text fills
// it above an OK default button at its lower right. Caption and text are in the system code
// page; face is UTF-8.
inline platform::DialogTemplate LabelBoxTemplate(std::string caption, const char* face, int width,
                                                 int height, std::string text) {
  platform::DialogTemplate dialog;
  dialog.caption = std::move(caption);
  dialog.fontFace = platform::Sys(face);
  dialog.width = width;
  dialog.height = height;
  platform::DialogItem label;
  label.type = platform::DialogItem::Type::kLabel;
  label.id = kLabelBoxLabelId;
  label.text = std::move(text);
  label.x = label.y = 7;
  label.width = width - 14, label.height = height - 40;
  platform::DialogItem button;
  button.type = platform::DialogItem::Type::kDefaultButton;
  button.id = platform::kDialogOk;
  button.text = "OK";
  button.x = width - 60, button.y = height - 25, button.width = 50, button.height = 14;
  dialog.items = {label, button};
  return dialog;
}

}  // namespace omrtest
