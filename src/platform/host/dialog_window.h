// Modal dialog windows: a fixed layout of controls in dialog units, shown in a host tool window
// with its own ImGui context and driven by the caller's logic. Enter presses the default button,
// Esc is command 2. While the dialog runs, its owner still gets paint, timer and size messages;
// its input is dropped.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host/window.h"

namespace platform {

struct DialogItem {
  // A run of radio buttons next to each other is one group: choosing one clears the others.
  enum class Type { kEdit, kLabel, kListBox, kCheckBox, kButton, kDefaultButton, kRadioButton };
  Type type = Type::kLabel;
  int id = -1;
  std::string text;                         // system code page
  std::vector<std::string> lines;           // list box entries, system code page
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  bool enabled = true;
  bool checked = false;  // check boxes and radio buttons; kept up to date while the dialog runs
  bool multiLine = false;
  // A single-line edit a person types into, scrolling sideways; its text is kept up to date
  // while the dialog runs, at most textLimit bytes in the system code page.
  bool autoHScroll = false;
  int textLimit = 16383;
};

struct DialogTemplate {
  std::string caption;   // system code page
  std::string fontFace;  // system code page
  int fontPoints = 9;
  int width = 0, height = 0;  // dialog units
  std::vector<DialogItem> items;
};

inline constexpr int kDialogStaysOpen = -1;
inline constexpr int kDialogCancel = 2;

class DialogLogic {
 public:
  virtual ~DialogLogic() = default;
  // A button, Enter (the default button's id) or Esc (kDialogCancel): the end code, or
  // kDialogStaysOpen. The items hold the check boxes' states.
  virtual int OnCommand(int id, const std::vector<DialogItem>& items) = 0;
  // The window's close button.
  virtual int OnClose() = 0;
  // A check box or radio button was clicked (its state already changed); the logic may enable
  // or disable items.
  virtual void OnItemClicked(int, std::vector<DialogItem>&) {}
};

// The owner's handling of the messages it still gets while a dialog runs (paint, timer, size,
// activation and private messages); set by the owner's code for its window, null to remove.
using OwnerDispatch = std::function<void(const WindowMessage& message)>;
void SetDialogOwnerDispatch(Window* owner, OwnerDispatch dispatch);

// Runs the dialog until the logic ends it; answers the end code, or kDialogStaysOpen when no
// window could be made (the caller then asks another way).
int RunDialogWindow(DialogTemplate& dialog, DialogLogic& logic, Window* owner);

// Where each control was drawn, in client pixels of the dialog window, by control id.
struct DialogRect {
  int x = 0, y = 0, width = 0, height = 0;
};
using DialogLayout = std::map<int, DialogRect>;
// Tests: called after each drawn frame with the dialog's window and its layout.
using DialogFrameHook = std::function<void(Window& dialog, const DialogLayout& layout)>;
void SetDialogFrameHook(DialogFrameHook hook);

}  // namespace platform
