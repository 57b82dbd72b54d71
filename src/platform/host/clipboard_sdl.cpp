// The SDL2 clipboard.
#include <SDL.h>
#include <dlfcn.h>

#include <cstring>

#include "platform/codepage.h"
#include "platform/host/clipboard.h"
#include "platform/host/sdl_event_poll.h"

namespace platform {

namespace {

/*
 * On X11, SDL writes the text into a window property with one request, and answers a paste with
 * one more: a text larger than the display's largest request ends the process with an X error.
 * Such a text is refused instead. The limit is the display's own (with the big-requests
 * extension, else the core one), read once through the Xlib that SDL has loaded, less room for
 * the request's header. Where it cannot be read, the core protocol's limit holds.
 */
constexpr size_t kCoreRequestBytes = 65535 * 4;
constexpr size_t kRequestHeaderBytes = 1024;

size_t ReadX11RequestLimit() {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!xlib) return kCoreRequestBytes;
  using OpenDisplay = void* (*)(const char*);
  using RequestSize = long (*)(void*);
  using CloseDisplay = int (*)(void*);
  auto open = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
  auto extended = reinterpret_cast<RequestSize>(dlsym(xlib, "XExtendedMaxRequestSize"));
  auto core = reinterpret_cast<RequestSize>(dlsym(xlib, "XMaxRequestSize"));
  auto close = reinterpret_cast<CloseDisplay>(dlsym(xlib, "XCloseDisplay"));
  size_t limit = kCoreRequestBytes;
  void* display = open && core && close ? open(nullptr) : nullptr;
  if (display) {
    long units = extended ? extended(display) : 0;  // 0 without the extension
    if (units <= 0) units = core(display);
    if (units > 0) limit = size_t(units) * 4;
    close(display);
  }
  dlclose(xlib);
  return limit;
}

// The largest text (UTF-8 bytes) the host's clipboard takes whole.
size_t HostTextLimit() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return SIZE_MAX;
  static const size_t s_limit = ReadX11RequestLimit() - kRequestHeaderBytes;
  return s_limit;
}

class SDLClipboard : public Clipboard {
 public:
  bool SetText(std::string_view sysText) override {
    // The clipboard belongs to the video subsystem.
    if (!StartSDLVideo()) return false;
    const std::string utf8 = ToUtf8(sysText);
    if (utf8.size() > HostTextLimit()) return false;
    return SDL_SetClipboardText(utf8.c_str()) == 0;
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
