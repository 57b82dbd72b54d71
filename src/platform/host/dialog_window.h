// Modal dialog windows: a fixed layout of controls in dialog units, shown in a host tool window
// with its own ImGui context and driven by the caller's logic. Enter presses the default button,
// Esc is command 2; in a dialog without a typed edit the keyboard is on a button (the default one
// first, marked), Tab moves it to the next and Enter and Space press it. While the dialog runs,
// its owner still gets paint, timer and size messages and the process's other windows repaint;
// their input is dropped; a termination request of the process ends the dialog. When it ends,
// the keyboard goes back to the window that had it.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/host/window.h"

namespace platform {

struct DialogItem {
  // Labels, buttons, check boxes and radio buttons show an access-key mark "&x" as "x" and
  // "&&" as "&", as the menus do.
  // A run of radio buttons next to each other is one group: choosing one clears the others.
  // A combo box is an edit (text) over a drop-down list (lines): choosing a line sets the text.
  enum class Type {
    kEdit,
    kLabel,
    kListBox,
    kCheckBox,
    kButton,
    kDefaultButton,
    kRadioButton,
    kComboBox
  };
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
  bool sorted = false;        // combo boxes: ComboAddString keeps the lines in order
  bool textSelected = false;  // the edit's whole text is selected when the dialog opens
  bool pixels = false;        // x, y, width and height are client pixels, not dialog units
};

// The combo box's list, as its messages do it. Lines compare in bytes with ASCII letters folded.
// Adds the line in order when the box is sorted, else at the end; answers its index.
int ComboAddString(DialogItem& combo, const std::string& line);
// Inserts at the index (-1 or past the end: at the end), never sorting; answers the index.
int ComboInsertString(DialogItem& combo, int index, const std::string& line);
// Answers the lines left, or -1 for an index outside the list.
int ComboDeleteString(DialogItem& combo, int index);
// The first line after index `after` (-1: from the top, wrapping round to it) that begins with
// the text, ASCII case ignored; -1 when none does.
int ComboFindString(const DialogItem& combo, int after, const std::string& text);

class ImGuiWindowContext;

// Texts as a dialog's font draws them in a label (access-key marks taken out), in dialog units
// rounded up: for laying a dialog out by its texts once its font is loaded. Texts are in the system
// code page.
class DialogTextMeasure {
 public:
  explicit DialogTextMeasure(const ImGuiWindowContext& context) : m_context(context) {}
  // The widest line, unwrapped.
  int Width(const std::string& text) const;
  // The widest run that wrapping keeps whole: half-width characters between blanks (a path, a
  // word). A line may wrap between full-width characters.
  int RunWidth(const std::string& text) const;
  // The height of the text wrapped at the width.
  int Height(const std::string& text, int width) const;
  // The dialog units that fit in so many pixels.
  int UnitsAcross(int pixels) const;
  int UnitsDown(int pixels) const;

 private:
  const ImGuiWindowContext& m_context;
};

struct DialogTemplate {
  std::string caption;   // system code page
  std::string fontFace;  // system code page
  int fontPoints = 9;
  int width = 0, height = 0;  // dialog units
  std::vector<DialogItem> items;
  // A dialog without caption or frame; placed: its client area at the screen point (screenX,
  // screenY) with the pixel size given, instead of centred in dialog units.
  bool noCaption = false;
  bool placed = false;
  int32_t screenX = 0, screenY = 0, pixelWidth = 0, pixelHeight = 0;
  // Called once the font is loaded, before the window is made: lays the items out by their texts
  // as drawn. May be empty.
  std::function<void(DialogTemplate& dialog, const DialogTextMeasure& measure)> fit;
};

// Not an end code: any int else is one, -1 too (a dialog may end with -1).
inline constexpr int kDialogStaysOpen = std::numeric_limits<int>::min();
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;

class DialogLogic {
 public:
  virtual ~DialogLogic() = default;
  // A button, Enter (the default button's id; kDialogOk without one) or Esc (kDialogCancel):
  // the end code, or
  // kDialogStaysOpen. The items hold the check boxes' states.
  virtual int OnCommand(int id, const std::vector<DialogItem>& items) = 0;
  // The window's close button.
  virtual int OnClose() = 0;
  // A termination request of the process (a signal) while the dialog is open: the dialog ends
  // with this answer and the owner's pump then ends the run. As the close button by default.
  virtual int OnTerminate() { return OnClose(); }
  // A check box or radio button was clicked (its state already changed); the logic may enable
  // or disable items.
  virtual void OnItemClicked(int, std::vector<DialogItem>&) {}
};

// The owner's handling of the messages it still gets while a dialog runs (paint, timer, size,
// activation and private messages); set by the owner's code for its window, null to remove.
using OwnerDispatch = std::function<void(const WindowMessage& message)>;
void SetDialogOwnerDispatch(Window* owner, OwnerDispatch dispatch);

// Whether a modal dialog window (a box, a dialog, a file dialog) is up: a window of the process
// that loses the activation meanwhile loses it to the dialog, not to another program.
bool ModalDialogRunning();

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

// A text the running dialog drew in its last frame, as a person reads it (UTF-8), how many of
// its characters its font has no glyph for (each drawn as a stand-in) and on how many lines.
struct DialogDrawnText {
  int id = -1;  // the item's id; kDialogCaptionId for the caption
  std::string text;
  int missingGlyphs = 0;
  int lines = 1;
  bool scrolls = false;  // a label taller than its place, scrolling in it
};
inline constexpr int kDialogCaptionId = std::numeric_limits<int>::min();
// The caption, then each item's text in template order; empty while no dialog runs. For tests:
// kept only while a frame hook is set.
std::vector<DialogDrawnText> DialogDrawnTexts();

// The work the dialogs of this process did on their items' texts since it started: made an
// item's drawn text from its text (converted), broke a drawn text into lines at a width
// (wrapped), took its width, what one line of it shows or its missing glyphs (measured). Each
// happens when a text or its place changes, not every frame; tests count it.
struct DialogTextWork {
  int64_t converted = 0;
  int64_t wrapped = 0;
  int64_t measured = 0;
};
DialogTextWork DialogTextWorkDone();

}  // namespace platform
