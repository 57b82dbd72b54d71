// The process-wide SDL event poll and its routing by window id.
#include "platform/host/sdl_event_poll.h"

#include <SDL.h>

#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/debug_output.h"
#include "platform/headless.h"
#include "platform/host/sdl_keys.h"
#include "platform/host/termination.h"
#include "platform/host/window_owner.h"
#include "platform/termination_request.h"

namespace platform {

namespace {

struct Registration {
  uint32_t windowId;
  WindowRole role;
  SDLEventTarget* target;
  uint64_t x11Window;  // 0 off X11
};

// Few windows exist at once (the main window and a handful of tool windows): a list will do.
std::vector<Registration>& Registry() {
  static std::vector<Registration> s_registry;
  return s_registry;
}

SDLEventTarget* TargetOf(uint32_t windowId) {
  for (const Registration& r : Registry())
    if (r.windowId == windowId) return r.target;
  return nullptr;
}

// The last registered main window.
SDLEventTarget* MainTarget() {
  const std::vector<Registration>& registry = Registry();
  for (auto it = registry.rbegin(); it != registry.rend(); ++it)
    if (it->role == WindowRole::kMain) return it->target;
  return nullptr;
}

// Keys and text name the window with the keyboard focus; with none they go to the main window.
SDLEventTarget* KeyboardTarget(uint32_t windowId) {
  return windowId == 0 ? MainTarget() : TargetOf(windowId);
}

void CursorIn(uint32_t windowId, HostEvent* event) {
  SDL_Window* window = SDL_GetWindowFromID(windowId);
  if (!window || SDL_GetMouseFocus() != window) return;
  SDL_GetMouseState(&event->x, &event->y);
}

bool FromWindowEvent(const SDL_WindowEvent& window, HostEvent* event) {
  switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      event->kind = HostEventKind::kClose;
      return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      event->kind = HostEventKind::kFocusGained;
      return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      event->kind = HostEventKind::kFocusLost;
      return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      event->kind = HostEventKind::kResized;
      event->x = window.data1;
      event->y = window.data2;
      return true;
    case SDL_WINDOWEVENT_EXPOSED:
      event->kind = HostEventKind::kExposed;
      return true;
    case SDL_WINDOWEVENT_LEAVE:
      event->kind = HostEventKind::kMouseLeft;
      return true;
    case SDL_WINDOWEVENT_RESIZED:
      // Also the host's echo of a size the runtime set; the window tells them apart.
      event->kind = HostEventKind::kUserResized;
      event->x = window.data1;
      event->y = window.data2;
      return true;
    case SDL_WINDOWEVENT_MINIMIZED:
      event->kind = HostEventKind::kMinimized;
      return true;
    case SDL_WINDOWEVENT_MAXIMIZED:
      event->kind = HostEventKind::kMaximized;
      return true;
    case SDL_WINDOWEVENT_RESTORED:
      event->kind = HostEventKind::kRestored;
      return true;
    default:
      return false;
  }
}

int ButtonKey(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return VK_LBUTTON;
    case SDL_BUTTON_RIGHT:
      return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
      return VK_MBUTTON;
    default:
      return 0;
  }
}

// The host-neutral event and the window it goes to; null when it goes nowhere.
SDLEventTarget* Route(const SDL_Event& sdl, HostEvent* event) {
  switch (sdl.type) {
    case SDL_QUIT:
      event->kind = HostEventKind::kQuit;
      return MainTarget();
    case SDL_WINDOWEVENT:
      return FromWindowEvent(sdl.window, event) ? TargetOf(sdl.window.windowID) : nullptr;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      event->kind = sdl.type == SDL_KEYDOWN ? HostEventKind::kKeyDown : HostEventKind::kKeyUp;
      event->virtualKey = VirtualKeyFromScancode(
          sdl.key.keysym.scancode, (sdl.key.keysym.mod & KMOD_NUM) ? NumLock::kOn : NumLock::kOff);
      event->alt = (sdl.key.keysym.mod & KMOD_ALT) != 0;
      event->repeat = sdl.key.repeat != 0;
      return event->virtualKey ? KeyboardTarget(sdl.key.windowID) : nullptr;
    case SDL_TEXTINPUT:
      event->kind = HostEventKind::kText;
      event->text = sdl.text.text;
      return KeyboardTarget(sdl.text.windowID);
    case SDL_TEXTEDITING:
      event->kind = HostEventKind::kTextEditing;
      event->text = sdl.edit.text;
      return KeyboardTarget(sdl.edit.windowID);
    case SDL_MOUSEMOTION:
      event->kind = HostEventKind::kMouseMove;
      event->x = sdl.motion.x;
      event->y = sdl.motion.y;
      return TargetOf(sdl.motion.windowID);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event->kind =
          sdl.type == SDL_MOUSEBUTTONDOWN ? HostEventKind::kButtonDown : HostEventKind::kButtonUp;
      event->virtualKey = ButtonKey(sdl.button.button);
      event->clicks = sdl.button.clicks;
      event->x = sdl.button.x;
      event->y = sdl.button.y;
      return event->virtualKey ? TargetOf(sdl.button.windowID) : nullptr;
    case SDL_SYSWMEVENT:
      // A window mapped again after a window manager unmapped it to reparent it lost what it
      // showed, and SDL may report neither the map nor an exposure (it can hold the window
      // hidden): it is asked to draw again.
      if (const uint64_t mapped = X11MappedWindow(sdl.syswm.msg))
        for (const Registration& r : Registry())
          if (r.x11Window == mapped) {
            event->kind = HostEventKind::kExposed;
            return r.target;
          }
      return nullptr;
    case SDL_MOUSEWHEEL:
      event->kind = HostEventKind::kWheel;
      event->delta = sdl.wheel.y * 120;
      if (sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) event->delta = -event->delta;
      CursorIn(sdl.wheel.windowID, event);
      return TargetOf(sdl.wheel.windowID);
    default:
      return nullptr;
  }
}

void Deliver(const SDL_Event& sdl) {
  HostEvent event;
  if (SDLEventTarget* target = Route(sdl, &event)) target->DeliverHostEvent(event);
}

bool s_videoStarted = false;

/* SDL's video, on a display that is named asked again a few times over some seconds before the
 * run gives up on it: a server that is there may fail a new connection while the machine is
 * busy, and one failed attempt is no proof that there is no display. A termination request ends
 * the asking. */
bool InitSDLVideo() {
  constexpr uint32_t kPausesMs[] = {250, 500, 1000, 2000};
  // Once given up on, a later start (a box after the window failed) asks once.
  static bool s_gaveUp = false;
  const bool askAgain = !IsHeadless() && !s_gaveUp;
  for (size_t attempt = 0;; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    DebugPrintLine("SDL video: %s", SDL_GetError());
    if (!askAgain || attempt == std::size(kPausesMs) ||
        !SleepUnlessTerminated(kPausesMs[attempt])) {
      s_gaveUp = true;
      return false;
    }
  }
}
// When PollSDLEvents last asked the display (SDL's milliseconds); 0 asks at the next poll.
uint64_t s_askedMs = 0;

// A window to wait on the display of: the main one, else the first registered; 0 for none.
uint32_t MainOrAnyWindowId() {
  if (const uint32_t main = MainSDLWindowId()) return main;
  return Registry().empty() ? 0 : Registry().front().windowId;
}

}  // namespace

// The video subsystem starts with the first window and stays until the process ends: the GL
// driver libraries it loads are never unloaded, so the next window (after a reset of a test, or
// a tool window) does not load them again.
bool StartSDLVideo() {
  if (s_videoStarted) return true;
  if (IsHeadless() && !std::getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // Closing a window is a WM_CLOSE of its own; a quit then only comes from termination requests.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The click that activates a window is the window's too (a menu title clicked in an inactive
  // game window opens its menu); SDL's X11 driver drops a press that comes with the focus.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  InstallTerminationHandlers();
  if (!InitSDLVideo()) return false;
  // The display's own map notices (see Route).
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  // Held once for the process: SDL would otherwise unload the GL driver with the last window
  // and load it again with the next, leaking what the driver does not free on unload.
  if (SDL_GL_LoadLibrary(nullptr) != 0) DebugPrintLine("SDL GL: %s", SDL_GetError());
  s_videoStarted = true;
  return true;
}

void RegisterSDLWindow(uint32_t windowId, WindowRole role, SDLEventTarget* target) {
  UnregisterSDLWindow(windowId);
  Registry().push_back({windowId, role, target, X11WindowId(SDL_GetWindowFromID(windowId))});
}

uint32_t MainSDLWindowId() {
  const std::vector<Registration>& registry = Registry();
  for (auto it = registry.rbegin(); it != registry.rend(); ++it)
    if (it->role == WindowRole::kMain) return it->windowId;
  return 0;
}

void UnregisterSDLWindow(uint32_t windowId) {
  std::erase_if(Registry(), [&](const Registration& r) { return r.windowId == windowId; });
}

size_t RegisteredSDLWindowIds(uint32_t* ids, size_t capacity) {
  size_t count = 0;
  for (const Registration& r : Registry())
    if (count < capacity) ids[count++] = r.windowId;
  return count;
}

// Asking the display for new events costs a round of system calls. A caller that polls many
// times a millisecond (the VM's debug loop pumps every 32 instructions) gets what has arrived
// by the last ask of this millisecond; events already queued (and pushed ones) come at once.
void PollSDLEvents() {
  if (!s_videoStarted) return;
  const uint64_t now = SDL_GetTicks64();
  if (now != s_askedMs) {
    s_askedMs = now;
    SDL_PumpEvents();
    RetryKeyboard();
  }
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Deliver(event);
  if (TakeTerminationRequest()) {
    event = {};
    event.type = SDL_QUIT;
    Deliver(event);
  }
}

void WaitSDLEvents(uint32_t timeoutMs) {
  if (!s_videoStarted) return;
  if (X11WaitForEvent(SDL_GetWindowFromID(MainOrAnyWindowId()), timeoutMs)) {
    s_askedMs = 0;  // what woke the wait is read now
    PollSDLEvents();
    return;
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, int(timeoutMs > 0x7FFFFFFF ? 0x7FFFFFFF : timeoutMs)))
    Deliver(event);
  PollSDLEvents();
}

}  // namespace platform
