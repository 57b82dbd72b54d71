// The SDL2 message-box service, for runs with a person in front of the screen.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/dialog_window.h"
#include "platform/host/message_box.h"
#include "platform/host/window.h"
#include "platform/open_web_dialog.h"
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

/* ===== the plain boxes: text and buttons in a dialog window ===== */

// The width of a line in dialog units: 4 for a half-width character, 8 for a full-width one.
int LineUnits(std::string_view utf8) {
  int units = 0;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = uint8_t(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t code = lead;
    if (length == 3 && i + 2 < utf8.size())
      code = (uint32_t(lead & 0x0F) << 12) | (uint32_t(utf8[i + 1] & 0x3F) << 6) |
             uint32_t(utf8[i + 2] & 0x3F);
    // Half-width katakana count as half-width.
    units += code < 0x80 || (code >= 0xFF61 && code <= 0xFF9F) ? 4 : 8;
    i += length;
  }
  return units;
}

// The box laid out in dialog units: the text at the top left, wrapped at its widest, and the
// buttons in a row at the bottom right.
DialogTemplate MakePlainBox(const MessageBoxRequest& request, const std::vector<Button>& buttons,
                            const std::string& utf8Text) {
  constexpr int kMargin = 7, kButtonWidth = 50, kButtonHeight = 14, kGap = 4, kLine = 8;
  constexpr int kMinText = 120, kMaxText = 320;
  int widest = 0, lines = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = utf8Text.find('\n', start);
    const int units = LineUnits(std::string_view(utf8Text).substr(
        start, end == std::string::npos ? std::string::npos : end - start));
    widest = std::max(widest, units);
    lines += std::max(1, (units + kMaxText - 1) / kMaxText);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const int row = int(buttons.size()) * (kButtonWidth + kGap) - kGap;
  const int textWidth = std::clamp(widest, kMinText, kMaxText);
  DialogTemplate dialog;
  dialog.caption = std::string(request.caption);
  dialog.fontFace = Sys("ＭＳ Ｐゴシック");
  dialog.fontPoints = 9;
  dialog.width = std::max(textWidth, row) + 2 * kMargin;
  dialog.height = kMargin + lines * kLine + kMargin + kButtonHeight + kMargin;
  DialogItem text;
  text.type = DialogItem::Type::kLabel;
  text.id = 0;
  text.text = FromUtf8(utf8Text);
  text.x = kMargin;
  text.y = kMargin;
  text.width = textWidth;
  text.height = lines * kLine;
  dialog.items.push_back(std::move(text));
  int x = dialog.width - kMargin - row;
  for (const Button& b : buttons) {
    DialogItem item;
    const bool enterDefault = (b.flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) != 0;
    item.type = enterDefault ? DialogItem::Type::kDefaultButton : DialogItem::Type::kButton;
    item.id = b.id;
    item.text = FromUtf8(b.label);
    item.x = x;
    item.y = dialog.height - kMargin - kButtonHeight;
    item.width = kButtonWidth;
    item.height = kButtonHeight;
    dialog.items.push_back(std::move(item));
    x += kButtonWidth + kGap;
  }
  return dialog;
}

class PlainBoxLogic : public DialogLogic {
 public:
  PlainBoxLogic(const MessageBoxRequest& request, const std::vector<Button>& buttons)
      : m_request(request), m_buttons(buttons) {}
  int OnCommand(int id, const std::vector<DialogItem>&) override {
    if (id == kCopyButton) {
      SDL_SetClipboardText(ToUtf8(m_request.copyText).c_str());
      return kDialogStaysOpen;  // the box stays until answered
    }
    if (id == kDialogCancel) return Flagged(SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
    for (const Button& b : m_buttons)
      if (b.id == id) return id;
    return kDialogStaysOpen;
  }
  int OnClose() override { return ClosedAnswer(m_request); }
  // The process is asked to end: the box goes as its default answer, as a headless run's does.
  int OnTerminate() override { return DefaultAnswer(m_request); }

 private:
  int Flagged(Uint32 flag) const {
    for (const Button& b : m_buttons)
      if (b.flags & flag) return b.id;
    return kDialogStaysOpen;
  }
  const MessageBoxRequest& m_request;
  const std::vector<Button>& m_buttons;
};

// Whether a window can be put before a person: a display, and no off-screen video driver.
bool HasScreen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
    return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

int ShowPlainBox(const MessageBoxRequest& request, const std::vector<Button>& buttons,
                 const std::string& utf8Text) {
  DialogTemplate dialog = MakePlainBox(request, buttons, utf8Text);
  PlainBoxLogic logic(request, buttons);
  return RunDialogWindow(dialog, logic, MessageBoxOwner());
}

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

class SDLMessageBoxService : public MessageBoxService {
 public:
  int Show(const MessageBoxRequest& request) override {
    int answer = ShowDialogWindow(request);
    if (answer != kDialogStaysOpen) return answer;
    std::string title = ToUtf8(request.caption);
    std::string message = ToUtf8(request.text);
    if (!request.detail.empty()) message += "\n\n" + ToUtf8(request.detail);

    std::vector<Button> buttons = ButtonsFor(request);
    // A box of the runtime's own: the owner keeps painting behind it and a termination request
    // closes it. SDL's box, which waits deaf to both, is only the way out when no window can be
    // made.
    if (HasScreen()) {
      answer = ShowPlainBox(request, buttons, message);
      if (answer != kDialogStaysOpen) return answer;
    }
    std::vector<SDL_MessageBoxButtonData> data;
    for (const Button& b : buttons) data.push_back({b.flags, b.id, b.label});

    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;  // no icon, as the boxes have none
    Window* owner = MessageBoxOwner();
    if (owner) owner->PresentFirstFrame();
    box.window = owner ? static_cast<SDL_Window*>(owner->NativeHandle()) : nullptr;
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = int(data.size());
    box.buttons = data.data();

    for (;;) {
      int pressed = -1;
      if (SDL_ShowMessageBox(&box, &pressed) < 0) {
        // No way to ask: report like a headless run rather than wait or fail silently.
        HeadlessMessageBoxService fallback;
        return fallback.Show(request);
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
