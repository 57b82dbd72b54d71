// The SDL2 message-box service, for runs with a person in front of the screen.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/message_box.h"
#include "platform/host/window.h"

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

class SDLMessageBoxService : public MessageBoxService {
 public:
  int Show(const MessageBoxRequest& request) override {
    std::string title = ToUtf8(request.caption);
    std::string message = ToUtf8(request.text);
    if (!request.detail.empty()) message += "\n\n" + ToUtf8(request.detail);

    std::vector<Button> buttons = ButtonsFor(request);
    std::vector<SDL_MessageBoxButtonData> data;
    for (const Button& b : buttons) data.push_back({b.flags, b.id, b.label});

    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;  // no icon, as the boxes have none
    Window* owner = MessageBoxOwner();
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
