// The owner, the name and the map state of an SDL window, through Xlib on an X11 display.
#include "platform/host/window_owner.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/debug_output.h"
#include "platform/termination_request.h"

// Xlib's inside, for the ids a connection makes (resource_base, resource_mask); last, as it
// defines min and max.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace platform {

namespace {

bool X11WindowOf(SDL_Window* window, Display** display, ::Window* x11Window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  *display = info.info.x11.display;
  *x11Window = info.info.x11.window;
  return *display != nullptr && *x11Window != 0;
}

// A property of `count` 32-bit items of the type, which Xlib hands back as longs; false when the
// window has no such property of exactly that many.
bool ReadLongs(Display* display, ::Window window, const char* name, Atom type, long count,
               long* values) {
  Atom actual = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, count, False, type,
                         &actual, &format, &items, &after, &data) == Success &&
      actual == type && format == 32 && items == static_cast<unsigned long>(count) && data;
  if (found) std::copy_n(reinterpret_cast<const long*>(data), count, values);
  if (data) XFree(data);
  return found;
}

/* Requests that may be refused: an X error one raises on the trap's display is noted here instead
 * of going to the process's handler (Xlib's default ends the process). Traps nest: one opened
 * inside another notes only what its own requests raise, and the outer one goes on noting after
 * it. An error of another connection (SDL's own, raised on whichever thread flushes it) goes on to
 * the handler that was there. Main thread only. */
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : m_display(display) {
    // What is under way reaches the trap outside, or the handler that was there.
    XSync(display, False);
    m_outer = s_innermost;
    s_innermost = this;
    m_previous = XSetErrorHandler(&Note);
  }
  ~ErrorTrap() {
    XSync(m_display, False);
    s_innermost = m_outer;
    XSetErrorHandler(m_previous);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  bool Failed() {
    XSync(m_display, False);
    return m_failed;
  }
  // The first error noted since the trap was set (valid once Failed answers true).
  const XErrorEvent& Error() const { return m_error; }

 private:
  static int Note(Display* display, XErrorEvent* error) {
    ErrorTrap* trap = s_innermost;
    if (!trap) return 0;
    if (display != trap->m_display) {
      // The outermost trap's previous handler is the one the process had.
      while (trap->m_outer) trap = trap->m_outer;
      return trap->m_previous ? trap->m_previous(display, error) : 0;
    }
    if (!trap->m_failed) trap->m_error = *error;
    trap->m_failed = true;
    return 0;
  }
  static inline ErrorTrap* s_innermost = nullptr;
  Display* m_display;
  ErrorTrap* m_outer = nullptr;
  XErrorHandler m_previous = nullptr;
  bool m_failed = false;
  XErrorEvent m_error{};
};

// Says a refused request about a window on the debug output, once for each request, window kind
// of refusal: a request asked again (at each poll) is not said again.
void SayRefused(Display* display, const char* what, const XErrorEvent& error) {
  // The last defence may say one from the thread that flushed another connection.
  static std::mutex s_lock;
  static std::set<std::tuple<std::string, unsigned long, int>> s_said;
  {
    std::lock_guard<std::mutex> hold(s_lock);
    if (!s_said.emplace(what, error.resourceid, int(error.error_code)).second) return;
  }
  char text[128] = "";
  XGetErrorText(display, error.error_code, text, sizeof(text));
  DebugPrintLine("X11: %s of window 0x%lx refused: %s (request %d); the run goes on", what,
                 error.resourceid, text, int(error.request_code));
}

// The window's WM_HINTS with its input hint set as given, the rest kept.
void SetInputHint(Display* display, ::Window window, bool input) {
  XWMHints* read = XGetWMHints(display, window);
  XWMHints hints = read ? *read : XWMHints{};
  if (read) XFree(read);
  hints.flags |= InputHint;
  hints.input = input ? True : False;
  XSetWMHints(display, window, &hints);
}

// The root's child that holds the window (the window itself, or a window manager's frame round
// it); 0 when the server cannot tell.
::Window TopLevelOf(Display* display, ::Window window) {
  const ::Window rootWindow = DefaultRootWindow(display);
  for (int depth = 0; depth < 64 && window; ++depth) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == rootWindow) return window;
    window = parent;
  }
  return 0;
}

}  // namespace

void SetWindowOwner(SDL_Window* window, SDL_Window* owner) {
  Display* display = nullptr;
  Display* ownerDisplay = nullptr;
  ::Window child = 0, parent = 0;
  if (!X11WindowOf(window, &display, &child) || !X11WindowOf(owner, &ownerDisplay, &parent) ||
      display != ownerDisplay)
    return;
  XSetTransientForHint(display, child, parent);
  XFlush(display);
}

void SetWindowName(SDL_Window* window, const std::string& utf8Title) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(window, &display, &x11Window)) return;
  const bool ascii = std::all_of(utf8Title.begin(), utf8Title.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const Atom type = ascii ? XA_STRING : XInternAtom(display, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8Title.data());
  XChangeProperty(display, x11Window, XA_WM_NAME, type, 8, PropModeReplace, bytes,
                  int(utf8Title.size()));
  XFlush(display);
}

void SetWindowDialogType(SDL_Window* window) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(window, &display, &x11Window)) return;
  const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, x11Window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
  // Motif's flags (functions, decorations), functions (move, close), decorations (border, title,
  // window menu), input mode, status.
  const long motif[5] = {1 | 2, 4 | 32, 2 | 8 | 16, 0, 0};
  const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, x11Window, hints, hints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  XFlush(display);
}

uint64_t X11WindowId(SDL_Window* window) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  return X11WindowOf(window, &display, &x11Window) ? uint64_t(x11Window) : 0;
}

bool X11ViewablePlace(SDL_Window* window, bool* viewable, int* x, int* y) {
  Display* display = nullptr;
  ::Window x11Window = 0, child = 0;
  XWindowAttributes attributes;
  if (!X11WindowOf(window, &display, &x11Window) ||
      !XGetWindowAttributes(display, x11Window, &attributes) ||
      !XTranslateCoordinates(display, x11Window, attributes.root, 0, 0, x, y, &child))
    return false;
  *viewable = attributes.map_state == IsViewable;
  return true;
}

bool X11WindowManagerRuns(SDL_Window* window) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  long checkWindow = 0, named = 0;
  if (!X11WindowOf(window, &display, &x11Window) ||
      !ReadLongs(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1,
                 &checkWindow))
    return false;
  // A manager that has ended leaves the root's word behind, naming its window, gone with it: the
  // window is looked for among the root's children (asking a gone window about itself is an
  // error that ends the process) and must name itself.
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  bool there = false;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    there = std::find(children, children + count, ::Window(checkWindow)) != children + count;
  if (children) XFree(children);
  return there &&
         ReadLongs(display, ::Window(checkWindow), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1,
                   &named) &&
         named == checkWindow;
}

focus::Manager ManagerOf(SDL_Window* window) {
  return X11WindowId(window) == 0 || X11WindowManagerRuns(window) ? focus::Manager::kRuns
                                                                  : focus::Manager::kNone;
}

bool X11FrameExtents(SDL_Window* window, int* left, int* top) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  long extents[4] = {};  // left, right, top, bottom
  if (!X11WindowOf(window, &display, &x11Window) ||
      !ReadLongs(display, x11Window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4, extents))
    return false;
  *left = int(extents[0]);
  *top = int(extents[2]);
  return true;
}

namespace {

// Whether the window manager says it supports the hint (the root's _NET_SUPPORTED names it).
bool ManagerSupports(Display* display, const char* hint) {
  Atom actual = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom wanted = XInternAtom(display, hint, False);
  bool found = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display),
                         XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM,
                         &actual, &format, &items, &after, &data) == Success &&
      actual == XA_ATOM && format == 32 && data) {
    const auto* atoms = reinterpret_cast<const long*>(data);
    found = std::find(atoms, atoms + items, long(wanted)) != atoms + items;
  }
  if (data) XFree(data);
  return found;
}

// Sends the window manager a request about a window, as a client message to the root.
void SendToManager(Display* display, ::Window window, const char* message, long data0 = 0,
                   long data1 = 0) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, message, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = data0;
  event.xclient.data.l[1] = data1;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Asks the window manager to activate the window as a pager does: as the person's own choice.
void ActivateAsPager(Display* display, ::Window window) {
  SendToManager(display, window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
}

// How long a manager is given to handle what reached it: a guard against one that hangs, far
// beyond what a busy machine takes.
constexpr uint32_t kManagerGuardMs = 10000;

/* What reaches a window manager is handled in order: a resize of a window of the process's own
 * that is never shown, asked after the requests to wait for, is carried out by the manager (any
 * does for a window it does not manage; the server does without one) once it has handled them.
 * The probe is made with the resize asked; CaughtUp tells whether it has been carried out. */
::Window AskForCatchUp(Display* display) {
  const ::Window probe =
      XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
  XResizeWindow(display, probe, 2, 2);
  XSync(display, False);
  return probe;
}
bool CaughtUp(Display* display, ::Window probe) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, probe, &attributes) && attributes.width == 2;
}

}  // namespace

bool X11PlaceFramedAhead(SDL_Window* window, int x, int y) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(window, &display, &x11Window)) return false;
  if (!ManagerSupports(display, "_NET_REQUEST_FRAME_EXTENTS")) return false;
  ErrorTrap trap(display);
  SendToManager(display, x11Window, "_NET_REQUEST_FRAME_EXTENTS");
  /* Whether the manager tells is learnt from the manager, however slow it is: once it has caught
   * up with the request, a manager that tells only of windows it manages (fluxbox) has set
   * nothing. */
  const ::Window probe = AskForCatchUp(display);
  long extents[4] = {};  // left, right, top, bottom
  const auto read = [&] {
    return ReadLongs(display, x11Window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4, extents);
  };
  bool answered = false;
  for (uint32_t waited = 0; waited < kManagerGuardMs && !answered; waited += 10) {
    const bool handled = CaughtUp(display, probe);
    answered = read();
    if (handled || trap.Failed()) break;
    if (!answered) SDL_Delay(10);
  }
  XDestroyWindow(display, probe);
  if (!answered) return false;
  XMoveWindow(display, x11Window, x - int(extents[0]), y - int(extents[2]));
  if (trap.Failed()) SayRefused(display, "a move before the first show", trap.Error());
  return true;
}

void X11KeepClientPlace(SDL_Window* window, bool keep) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(window, &display, &x11Window)) return;
  ErrorTrap trap(display);
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(display, x11Window, &hints, &supplied)) hints = XSizeHints{};
  // Named either way: a manager keeps the gravity it last read when the hint goes (openbox).
  hints.flags |= PWinGravity;
  hints.win_gravity = keep ? StaticGravity : NorthWestGravity;
  XSetWMNormalHints(display, x11Window, &hints);
  if (trap.Failed()) SayRefused(display, "a change of the place's gravity", trap.Error());
}

uint64_t X11MappedWindow(const SDL_SysWMmsg* message) {
  if (!message || message->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& event = message->msg.x11.event;
  return event.type == MapNotify ? uint64_t(event.xmap.window) : 0;
}

void SetWindowGroup(SDL_Window* window, SDL_Window* leader) {
  Display* display = nullptr;
  Display* leaderDisplay = nullptr;
  ::Window x11Window = 0, leaderWindow = 0;
  if (!X11WindowOf(window, &display, &x11Window)) return;
  if (!X11WindowOf(leader, &leaderDisplay, &leaderWindow) || leaderDisplay != display)
    leaderWindow = 0;
  XWMHints* read = XGetWMHints(display, x11Window);
  XWMHints hints = read ? *read : XWMHints{};
  if (read) XFree(read);
  hints.flags = leaderWindow ? hints.flags | WindowGroupHint : hints.flags & ~WindowGroupHint;
  hints.window_group = leaderWindow;
  XSetWMHints(display, x11Window, &hints);
  XFlush(display);
}

void X11RaiseWithOwned(SDL_Window* window, const std::vector<SDL_Window*>& others) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(window, &display, &x11Window)) return;
  ErrorTrap trap(display);
  // Each of the others with its owner; only these windows of the process's own are asked about,
  // as another client's window may be gone by the time it is asked.
  std::vector<std::pair<::Window, ::Window>> owners;
  for (SDL_Window* other : others) {
    Display* otherDisplay = nullptr;
    ::Window otherWindow = 0, owner = 0;
    if (other != window && X11WindowOf(other, &otherDisplay, &otherWindow) &&
        otherDisplay == display && XGetTransientForHint(display, otherWindow, &owner))
      owners.emplace_back(otherWindow, owner);
  }
  auto ownerOf = [&](::Window child) -> ::Window {
    for (const auto& [owned, owner] : owners)
      if (owned == child) return owner;
    return 0;
  };
  auto ownedByWindow = [&](::Window child) {
    for (size_t step = 0; step <= owners.size() && child; ++step) {
      child = ownerOf(child);
      if (child == x11Window) return true;
    }
    return false;
  };
  XRaiseWindow(display, x11Window);
  // The root's children come bottom first: raised in that order, the owned keep their order.
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (!owners.empty() &&
      XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (ownedByWindow(children[i]) && XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable)
        XRaiseWindow(display, children[i]);
    }
  }
  if (children) XFree(children);
  if (trap.Failed()) SayRefused(display, "a raise with its owned windows", trap.Error());
}

bool X11RaiseInOrder(SDL_Window* const* windows, size_t count) {
  Display* first = nullptr;
  ::Window firstWindow = 0;
  for (size_t i = 0; i < count && !first; ++i)
    if (!X11WindowOf(windows[i], &first, &firstWindow)) first = nullptr;
  if (!first) return false;
  ErrorTrap trap(first);
  for (size_t i = 0; i < count; ++i) {
    Display* display = nullptr;
    ::Window x11Window = 0;
    if (X11WindowOf(windows[i], &display, &x11Window) && display == first)
      XRaiseWindow(display, x11Window);
  }
  if (trap.Failed()) SayRefused(first, "a raise in order", trap.Error());
  return true;
}

X11KeyboardHolder X11KeyboardHolderOf(const std::vector<SDL_Window*>& ours) {
  Display* display = nullptr;
  std::vector<::Window> windows;
  std::vector<SDL_Window*> ourWindows;  // the SDL window of each
  for (SDL_Window* window : ours) {
    Display* itsDisplay = nullptr;
    ::Window x11Window = 0;
    if (X11WindowOf(window, &itsDisplay, &x11Window) && (!display || itsDisplay == display)) {
      display = itsDisplay;
      windows.push_back(x11Window);
      ourWindows.push_back(window);
    }
  }
  X11KeyboardHolder holder;
  if (!display) return holder;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  const ::Window root = DefaultRootWindow(display);
  if (focus == None || focus == PointerRoot || focus == root) return holder;
  holder.window = focus;
  holder.kind = X11KeyboardHolder::Kind::kOurs;
  if (auto at = std::find(windows.begin(), windows.end(), focus); at != windows.end()) {
    holder.ours = ourWindows[size_t(at - windows.begin())];
    return holder;
  }
  ErrorTrap trap(display);
  const ::Window top = TopLevelOf(display, focus);
  for (size_t i = 0; i < windows.size(); ++i)
    if (top && TopLevelOf(display, windows[i]) == top) {
      holder.ours = ourWindows[i];
      return holder;
    }
  // A window manager keeps the keyboard on its own check window while no window has it.
  long check = 0;
  const bool managerOwn =
      ReadLongs(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1, &check) &&
      (::Window(check) == focus || ::Window(check) == top);
  if (trap.Failed() || !top || managerOwn) return {};
  holder.kind = X11KeyboardHolder::Kind::kOther;
  return holder;
}

bool X11GiveKeyboardTo(SDL_Window* any, uint64_t window) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(any, &display, &x11Window) || !window) return false;
  ErrorTrap trap(display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, ::Window(window), &attributes) || trap.Failed() ||
      attributes.map_state != IsViewable)
    return false;
  XSetInputFocus(display, ::Window(window), RevertToPointerRoot, CurrentTime);
  // A window manager may hand the keyboard on as the box goes (fluxbox to the box's owner, after
  // the focus set here): it is asked to activate that window too, as a pager does.
  if (X11WindowManagerRuns(any)) ActivateAsPager(display, ::Window(window));
  return !trap.Failed();
}

void X11WaitForManager(SDL_Window* any) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(any, &display, &x11Window)) return;
  ErrorTrap trap(display);
  const ::Window probe = AskForCatchUp(display);
  for (uint32_t waited = 0; waited < kManagerGuardMs && !CaughtUp(display, probe) && !trap.Failed();
       waited += 10)
    SDL_Delay(10);
  XDestroyWindow(display, probe);
}

void X11ActivateAsChosen(SDL_Window* window) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(window, &display, &x11Window)) {
    SDL_RaiseWindow(window);
    return;
  }
  ErrorTrap trap(display);
  ActivateAsPager(display, x11Window);
  if (trap.Failed()) SayRefused(display, "an activation", trap.Error());
}

bool X11ShowWithoutKeyboard(SDL_Window* window) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(window, &display, &x11Window)) return false;
  const long never = 0;
  ErrorTrap trap(display);
  XChangeProperty(display, x11Window, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(&never), 1);
  // A manager that reads no user time (fluxbox) gives every new window the keyboard unless the
  // window takes none (WM_HINTS input); X11AcceptKeyboard takes that back once it is shown.
  SetInputHint(display, x11Window, false);
  XMapRaised(display, x11Window);
  if (trap.Failed()) SayRefused(display, "a show without the keyboard", trap.Error());
  return true;
}

void X11AcceptKeyboard(SDL_Window* window) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(window, &display, &x11Window)) return;
  ErrorTrap trap(display);
  // Raised again, as the manager has framed it by now.
  XRaiseWindow(display, x11Window);
  SetInputHint(display, x11Window, true);
  if (trap.Failed()) SayRefused(display, "a change of the input hint", trap.Error());
}

bool X11Request(SDL_Window* window, const char* what, const std::function<void()>& request) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(window, &display, &x11Window)) {
    request();
    return true;
  }
  ErrorTrap trap(display);
  request();
  if (!trap.Failed()) return true;
  SayRefused(display, what, trap.Error());
  return false;
}

namespace {

// How long a keyboard held back for a window not yet viewable is asked for again.
constexpr uint64_t kKeyboardWaitMs = 5000;

// The window whose keyboard is held back until it is viewable (SDL's id; 0 for none), and until
// when it is asked for.
uint32_t g_keyboardFor = 0;
uint64_t g_keyboardUntil = 0;

enum class Given { kGiven, kNotYet, kRefused };

// The keyboard to the window when the server has it viewable: X refuses the focus to a window
// that is not (BadMatch), as it is between its map and a window manager's map of its frame.
Given GiveKeyboard(SDL_Window* window) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(window, &display, &x11Window))
    return SDL_SetWindowInputFocus(window) == 0 ? Given::kGiven : Given::kRefused;
  ErrorTrap trap(display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, x11Window, &attributes) || trap.Failed()) {
    if (trap.Failed()) SayRefused(display, "a look at the map state", trap.Error());
    return Given::kRefused;
  }
  if (attributes.map_state != IsViewable) return Given::kNotYet;
  XSetInputFocus(display, x11Window, RevertToNone, CurrentTime);
  if (!trap.Failed()) return Given::kGiven;
  SayRefused(display, "the keyboard", trap.Error());
  return Given::kRefused;
}

}  // namespace

void TakeKeyboard(SDL_Window* window) {
  g_keyboardFor = 0;
  if (!window || GiveKeyboard(window) != Given::kNotYet) return;
  g_keyboardFor = SDL_GetWindowID(window);
  g_keyboardUntil = SDL_GetTicks64() + kKeyboardWaitMs;
}

void RetryKeyboard() {
  if (g_keyboardFor == 0) return;
  SDL_Window* window = SDL_GetWindowFromID(g_keyboardFor);
  if (!window || SDL_GetTicks64() > g_keyboardUntil) {
    g_keyboardFor = 0;
    return;
  }
  if (GiveKeyboard(window) != Given::kNotYet) g_keyboardFor = 0;
}

bool KeyboardHeldBack(SDL_Window* window) {
  return window && g_keyboardFor != 0 && g_keyboardFor == SDL_GetWindowID(window);
}

namespace {

// The handler the defence chains to (SDL's, whose own goes to Xlib's, which ends the process),
// taken once as the defence is put in place, and the display of the process's windows.
XErrorHandler g_chained = nullptr;
std::atomic<Display*> g_defended{nullptr};

// Whether the id is one the connection made (its windows, pixmaps, GL drawables).
bool MadeBy(Display* display, XID id) {
  const auto* connection = reinterpret_cast<const struct _XDisplay*>(display);
  return id != 0 && (id & ~connection->resource_mask) == connection->resource_base;
}

/* An error about an id the process made, on whichever of its connections the request went: SDL
 * sends requests about the windows of the main connection on a second one of its own (its
 * wake-up of a wait), and a window gone meanwhile is refused there. */
int Defence(Display* display, XErrorEvent* error) {
  Display* defended = g_defended.load();
  if (MadeBy(display, error->resourceid) || (defended && MadeBy(defended, error->resourceid))) {
    SayRefused(display, "a request reaching no trap", *error);
    return 0;
  }
  return g_chained ? g_chained(display, error) : 0;
}

}  // namespace

void X11DefendWindowsOf(SDL_Window* window) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(window, &display, &x11Window)) return;
  g_defended.store(display);
  static bool s_installed = false;
  if (s_installed) return;
  s_installed = true;
  g_chained = XSetErrorHandler(&Defence);
}

bool X11WaitForEvent(SDL_Window* any, uint32_t timeoutMs) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(any, &display, &x11Window)) return false;
  // What is under way goes out first, and what has come is read: events read by a request's
  // round trip since the last pump lie in Xlib's queue, where the connection shows nothing.
  if (XEventsQueued(display, QueuedAfterFlush) > 0) return true;
  pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {TerminationWakeFd(), POLLIN, 0}};
  const nfds_t count = waits[1].fd >= 0 ? 2 : 1;
  poll(waits, count, int(std::min<uint32_t>(timeoutMs, INT32_MAX)));
  return true;
}

}  // namespace platform
