// The SDL2 clipboard.
#include <SDL.h>

#include "platform/codepage.h"
#include "platform/host/clipboard.h"
#include "platform/host/sdl_event_poll.h"

namespace platform {

namespace {

class SDLClipboard : public Clipboard {
 public:
  bool SetText(std::string_view sysText) override {
    // The clipboard belongs to the video subsystem.
    if (!StartSDLVideo()) return false;
    return SDL_SetClipboardText(ToUtf8(sysText).c_str()) == 0;
  }
  std::string GetText() override {
    if (!StartSDLVideo()) return {};
    char* utf8 = SDL_GetClipboardText();  // an empty string when there is none
    if (!utf8) return {};
    std::string text = FromUtf8(utf8);
    SDL_free(utf8);
    return text;
  }
};

}  // namespace

std::unique_ptr<Clipboard> CreateSDLClipboard() { return std::make_unique<SDLClipboard>(); }

}  // namespace platform
