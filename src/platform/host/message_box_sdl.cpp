// The SDL2 message-box service, for runs with a person in front of the screen.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/dialog_window.h"
#include "platform/host/imgui_window.h"
#include "platform/host/message_box.h"
#include "platform/host/termination.h"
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

// SDL's box holds the thread until it is answered and the owner paints nothing meanwhile: a menu
// whose item asked the question is closed and painted closed first, as a dialog's owner paints it
// closing while the dialog runs. A few frames at most (the strip closes a menu in two).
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
    std::string title = ToUtf8(request.caption);
    std::string message = ToUtf8(request.text);
    if (!request.detail.empty()) message += "\n\n" + ToUtf8(request.detail);

    std::vector<Button> buttons = ButtonsFor(request);
    std::vector<SDL_MessageBoxButtonData> data;
    for (const Button& b : buttons) data.push_back({b.flags, b.id, b.label});

    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;  // no icon, as the boxes have none
    Window* owner = MessageBoxOwner();
    if (owner) ShowMenusClosed(*owner);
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
