// The message-box service for runs with a person in front of the screen: the boxes are dialog
// windows of our own, and SDL2's box stands in where no such window can be made.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/dialog_window.h"
#include "platform/host/imgui_window.h"
#include "platform/host/message_box.h"
#include "platform/host/termination.h"
#include "platform/host/window.h"
#include "platform/open_web_dialog.h"
#include "platform/text_util.h"
#include "platform/vm_error_dialog.h"

namespace platform {

namespace {

constexpr int kCopyButton = 100;

struct Button {
  int id;
  const char* label;  // UTF-8
  Uint32 flags = 0;
};

std::vector<Button> ButtonsFor(const MessageBoxRequest& request) {
  const Uint32 enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  const Uint32 escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  std::vector<Button> buttons;
  switch (request.kind) {
    case MessageBoxKind::kError:
    case MessageBoxKind::kInfo:
      buttons.push_back({IDOK, "OK", enter | escape});
      break;
    case MessageBoxKind::kConfirm:
      buttons.push_back({IDOK, "OK", enter});
      buttons.push_back({IDCANCEL, "Cancel", escape});
      break;
    case MessageBoxKind::kYesNo:
      buttons.push_back({IDYES, "Yes", enter});
      buttons.push_back({IDNO, "No", escape});
      break;
    case MessageBoxKind::kVMError:
      // The dialog's check box becomes a third way to continue.
      if (request.continueAllowed) {
        buttons.push_back({kVMErrorContinueSkip, "次回以降このｴﾗｰはｽｷｯﾌﾟする"});
        buttons.push_back({kVMErrorContinue, "続行"});
      }
      buttons.push_back({kVMErrorStop, "停止", enter | escape});
      break;
  }
  if (!request.copyText.empty()) buttons.insert(buttons.begin(), {kCopyButton, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ"});
  return buttons;
}

// The answer when the box is closed without a button.
int ClosedAnswer(const MessageBoxRequest& request) {
  switch (request.kind) {
    case MessageBoxKind::kConfirm:
      return IDCANCEL;
    case MessageBoxKind::kYesNo:
      return IDNO;
    case MessageBoxKind::kVMError:
      return kVMErrorStop;
    default:
      return IDOK;
  }
}

/* ===== the dialog windows of the VM error and the web-address confirmation ===== */

using usernotice::COpenWebDlg;
using usernotice::CVMErrorDialog;

// The control kinds of the dialog tables and of the dialog window are listed in one order.
static_assert(int(usernotice::DialogControl::Type::kDefaultButton) ==
              int(DialogItem::Type::kDefaultButton));
static_assert(int(usernotice::DialogControl::Type::kEdit) == int(DialogItem::Type::kEdit));

DialogTemplate MakeTemplate(const MessageBoxRequest& request, const char* faceUtf8, int width,
                            int height, const std::vector<usernotice::DialogControl>& controls) {
  DialogTemplate dialog;
  dialog.caption = std::string(request.caption);
  dialog.fontFace = Sys(faceUtf8);
  dialog.fontPoints = 9;
  dialog.width = width;
  dialog.height = height;
  for (const usernotice::DialogControl& control : controls) {
    DialogItem item;
    item.type = DialogItem::Type(int(control.type));
    item.id = control.id;
    item.text = Sys(control.text);
    item.x = control.x;
    item.y = control.y;
    item.width = control.width;
    item.height = control.height;
    item.multiLine = (control.style & 0x4) != 0;  // ES_MULTILINE
    dialog.items.push_back(std::move(item));
  }
  return dialog;
}

DialogItem* Item(DialogTemplate& dialog, int id) {
  for (DialogItem& item : dialog.items)
    if (item.id == id) return &item;
  return nullptr;
}

class VMErrorLogic : public DialogLogic {
 public:
  explicit VMErrorLogic(const MessageBoxRequest& request) : m_request(request) {}
  int OnCommand(int id, const std::vector<DialogItem>& items) override {
    switch (id) {
      case kDialogCancel:
      case CVMErrorDialog::kIdStop:
        return kVMErrorStop;
      case CVMErrorDialog::kIdContinue:
        if (!m_request.continueAllowed) return kDialogStaysOpen;
        for (const DialogItem& item : items)
          if (item.id == CVMErrorDialog::kIdSkip && item.checked) return kVMErrorContinueSkip;
        return kVMErrorContinue;
      case CVMErrorDialog::kIdCopy:
        SDL_SetClipboardText(ToUtf8(m_request.copyText).c_str());
        return kDialogStaysOpen;
      default:
        return kDialogStaysOpen;
    }
  }
  int OnClose() override { return kVMErrorStop; }

 private:
  const MessageBoxRequest& m_request;
};

class OpenWebLogic : public DialogLogic {
 public:
  explicit OpenWebLogic(const MessageBoxRequest& request) : m_request(request) {}
  int OnCommand(int id, const std::vector<DialogItem>&) override {
    switch (id) {
      case COpenWebDlg::kIdOk:
        return IDOK;
      case 1:
      case kDialogCancel:
      case COpenWebDlg::kIdCancel:
        return IDCANCEL;
      case COpenWebDlg::kIdCopy:
        SDL_SetClipboardText(ToUtf8(m_request.copyText).c_str());
        return kDialogStaysOpen;
      default:
        return kDialogStaysOpen;
    }
  }
  int OnClose() override { return IDCANCEL; }

 private:
  const MessageBoxRequest& m_request;
};

// The dialog's window; kDialogStaysOpen when the request has none or it cannot be shown.
int ShowDialogWindow(const MessageBoxRequest& request) {
  if (request.dialog == CVMErrorDialog::kResourceId) {
    DialogTemplate dialog =
        MakeTemplate(request, "ＭＳ Ｐゴシック", 263, 165, CVMErrorDialog::Controls());
    Item(dialog, CVMErrorDialog::kIdMessage)->text = usernotice::ConvertLfToCrLf(request.text);
    Item(dialog, CVMErrorDialog::kIdCallStack)
        ->lines.assign(request.callStack.begin(), request.callStack.end());
    Item(dialog, CVMErrorDialog::kIdContinue)->enabled = request.continueAllowed;
    VMErrorLogic logic(request);
    return RunDialogWindow(dialog, logic, MessageBoxOwner());
  }
  if (request.dialog == COpenWebDlg::kResourceId) {
    DialogTemplate dialog = MakeTemplate(request, "MS UI Gothic", 330, 83, COpenWebDlg::Controls());
    Item(dialog, COpenWebDlg::kIdAddress)->text = std::string(request.detail);
    Item(dialog, COpenWebDlg::kIdMessage)->text = std::string(request.text);
    OpenWebLogic logic(request);
    return RunDialogWindow(dialog, logic, MessageBoxOwner());
  }
  return kDialogStaysOpen;
}

/* ===== the plain box as a dialog window ===== */

// Dialog units: a margin, a button's size and the gap between buttons, as the platform's boxes
// lay them out; a line of text is 8 units high and a half-width character about 4 wide.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
constexpr int kLineUnits = 8;
constexpr int kCellUnits = 4;
constexpr int kTitleButtonsUnits = 64;
// The text wraps past this width, unless a run that wrapping keeps whole (a path) is wider; a
// longer text than this many lines scrolls above the buttons.
constexpr int kMaxTextUnits = 300;
constexpr int kMaxTextLines = 40;
// A window manager's title bar and frame take up to this many pixels more than the client.
constexpr int kFramePixels = 64;
// The buttons' item ids: the answers themselves could clash with the dialog's Esc (2).
constexpr int kFirstButtonItem = 1000;
// The answer of a box ended by a termination request: the box then answers as a run without a
// person does.
constexpr int kTerminated = kDialogStaysOpen + 1;

// The caption's widest line in dialog units, as a window manager's face may draw it: a little
// wider than the mean.
int CaptionWidth(std::string_view text) {
  int widest = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    int cells = 0;
    for (size_t i = start; i < end;) {
      const size_t n = std::max<size_t>(CharLength(text, i), 1);
      cells += n == 1 ? 1 : 2;
      i += n;
    }
    widest = std::max(widest, std::min(cells * kCellUnits + cells * kCellUnits / 8, kMaxTextUnits));
    start = end + 1;
  }
  return widest;
}

/* The box sized to its text as the box's font draws it: wrapped at the usual width, or as wide as
 * its widest line when a run that wrapping keeps whole (a path) is wider than that, up to the
 * screen's width; a text taller than the screen (or than the most lines) scrolls above the
 * buttons, which keep their place at the bottom right. */
void FitBox(DialogTemplate& dialog, const DialogTextMeasure& measure, int leastWidth) {
  DialogItem& label = dialog.items.front();
  int widest = kMaxTextUnits, tallest = kMaxTextLines * kLineUnits;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    widest = std::max(measure.UnitsAcross(usable.w - kFramePixels) - 2 * kMargin, kLineUnits);
    tallest = std::clamp(measure.UnitsDown(usable.h - kFramePixels) - (3 * kMargin + kButtonHeight),
                         kLineUnits, tallest);
  }
  const int wrapAt = measure.RunWidth(label.text) > kMaxTextUnits ? widest : kMaxTextUnits;
  dialog.width =
      std::max(std::min({measure.Width(label.text), wrapAt, widest}), leastWidth) + 2 * kMargin;
  label.x = kMargin;
  label.y = kMargin;
  label.width = dialog.width - 2 * kMargin;
  label.height = std::min(measure.Height(label.text, label.width), tallest);
  dialog.height = kMargin + label.height + kMargin + kButtonHeight + kMargin;
  int x = dialog.width - kMargin;
  for (auto it = dialog.items.rbegin(); it + 1 != dialog.items.rend(); ++it) {
    x -= kButtonWidth;
    it->x = x;
    it->y = dialog.height - kMargin - kButtonHeight;
    x -= kButtonGap;
  }
}

// The box's label and its buttons in a row at the bottom right, laid out once its font is loaded.
DialogTemplate BoxTemplate(const MessageBoxRequest& request, const std::vector<Button>& buttons) {
  std::string text(request.text);
  if (!request.detail.empty()) text += "\n\n" + std::string(request.detail);
  std::erase(text, '\r');
  DialogTemplate dialog;
  dialog.caption = std::string(request.caption);
  dialog.fontFace = Sys("黑体");
  dialog.fontPoints = 9;
  DialogItem label;
  label.type = DialogItem::Type::kLabel;
  label.text = std::move(text);
  dialog.items.push_back(std::move(label));
  for (size_t i = 0; i < buttons.size(); ++i) {
    DialogItem item;
    item.type = (buttons[i].flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) != 0
                    ? DialogItem::Type::kDefaultButton
                    : DialogItem::Type::kButton;
    item.id = kFirstButtonItem + int(i);
    item.text = Sys(buttons[i].label);
    item.width = kButtonWidth;
    item.height = kButtonHeight;
    dialog.items.push_back(std::move(item));
  }
  // The title bar holds the caption, in a window manager's larger bold face, beside its buttons.
  const int count = int(buttons.size());
  const int leastWidth = std::max(count * kButtonWidth + (count - 1) * kButtonGap,
                                  CaptionWidth(request.caption) * 3 / 2 + kTitleButtonsUnits);
  dialog.fit = [leastWidth](DialogTemplate& d, const DialogTextMeasure& measure) {
    FitBox(d, measure, leastWidth);
  };
  return dialog;
}

// Return presses the default button; Esc and the close button give the box's cancel answer; the
// copy button copies and the box stays.
class BoxLogic : public DialogLogic {
 public:
  BoxLogic(const MessageBoxRequest& request, const std::vector<Button>& buttons)
      : m_request(request), m_buttons(buttons) {}
  int OnCommand(int id, const std::vector<DialogItem>&) override {
    const int index = id - kFirstButtonItem;
    if (index < 0 || size_t(index) >= m_buttons.size()) return ClosedAnswer(m_request);
    const int answer = m_buttons[size_t(index)].id;
    if (answer != kCopyButton) return answer;
    SDL_SetClipboardText(ToUtf8(m_request.copyText).c_str());
    return kDialogStaysOpen;
  }
  int OnClose() override { return ClosedAnswer(m_request); }
  int OnTerminate() override { return kTerminated; }

 private:
  const MessageBoxRequest& m_request;
  const std::vector<Button>& m_buttons;
};

// Whether a dialog window can show the box to a person: SDL runs on a display's own driver, not
// the offscreen or dummy one, where SDL's box fails too and the headless line stands in.
bool OnADisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) driver = SDL_getenv("SDL_VIDEODRIVER");
  return !driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0);
}

// A menu whose item asked the question is closed and painted closed before the box shows, so that
// neither the box's first picture nor SDL's box, which holds the thread, finds it still open. A
// few frames at most (the strip closes a menu in two).
void ShowMenusClosed(Window& owner) {
  const bool open = owner.CloseMenus();
  for (int frame = 0; open && frame < 4 && owner.StripHasUndrawnInput(); ++frame) {
    owner.PostMessage({WM_PAINT, 0, 0});
    ServeDialogOwner(&owner);
  }
  owner.PresentFirstFrame();
}

class SDLMessageBoxService : public MessageBoxService {
 public:
  int Show(const MessageBoxRequest& request) override {
    int answer = ShowDialogWindow(request);
    if (answer != kDialogStaysOpen) return answer;
    HeadlessMessageBoxService headless;
    if (TerminationRequested()) return headless.Show(request);
    std::vector<Button> buttons = ButtonsFor(request);
    Window* owner = MessageBoxOwner();
    // The owner paints its last picture as the box opens and while it is up, without the menu
    // that asked.
    if (owner) ShowMenusClosed(*owner);
    if (OnADisplay()) {
      DialogTemplate dialog = BoxTemplate(request, buttons);
      BoxLogic logic(request, buttons);
      answer = RunDialogWindow(dialog, logic, owner);
    }
    if (answer == kTerminated) return headless.Show(request);
    if (answer != kDialogStaysOpen) return answer;
    std::string title = ToUtf8(request.caption);
    std::string message = ToUtf8(request.text);
    if (!request.detail.empty()) message += "\n\n" + ToUtf8(request.detail);

    std::vector<SDL_MessageBoxButtonData> data;
    for (const Button& b : buttons) data.push_back({b.flags, b.id, b.label});

    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;  // no icon, as the boxes have none
    box.window = owner ? static_cast<SDL_Window*>(owner->NativeHandle()) : nullptr;
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = int(data.size());
    box.buttons = data.data();

    for (;;) {
      int pressed = -1;
      int shown = -1;
      if (!TerminationRequested()) {
        BlockingBoxScope scope;
        shown = SDL_ShowMessageBox(&box, &pressed);
      }
      if (shown < 0) {
        // No way to ask, or the run is ending (the request closed the box): report like a
        // headless run rather than wait or fail silently.
        return headless.Show(request);
      }
      if (pressed == kCopyButton) {
        SDL_SetClipboardText(ToUtf8(request.copyText).c_str());
        continue;  // the box stays until answered
      }
      return pressed < 0 ? ClosedAnswer(request) : pressed;
    }
  }
};

}  // namespace

std::unique_ptr<MessageBoxService> CreateSDLMessageBoxService() {
  return std::make_unique<SDLMessageBoxService>();
}

}  // namespace platform
