// Stacking and owners read from the X server through Xlib.
#include "x11/x11_stacking.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <vector>

extern char** environ;

namespace omrtest {

namespace {

// One connection for the test process, opened on first use.
Display* Connection() {
  static Display* s_display = XOpenDisplay(nullptr);
  return s_display;
}

// The root's child holding the window.
::Window TopLevelOf(Display* display, ::Window window) {
  for (;;) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) return window;
    window = parent;
  }
}

}  // namespace

X11OtherProgram::X11OtherProgram(const X11Rect& place) : m_display(XOpenDisplay(nullptr)) {
  if (!m_display) return;
  const int screen = DefaultScreen(m_display);
  m_window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), place.x, place.y,
                                 unsigned(place.width), unsigned(place.height), 0, 0, 0x404040);
  XStoreName(m_display, ::Window(m_window), "other program");
  XMapRaised(m_display, ::Window(m_window));
  XSync(m_display, False);
}

X11OtherProgram::~X11OtherProgram() {
  if (m_display) XCloseDisplay(m_display);
}

void X11OtherProgram::TakeKeyboard() {
  if (!m_display) return;
  XSetInputFocus(m_display, ::Window(m_window), RevertToPointerRoot, CurrentTime);
  XSync(m_display, False);
}

uint64_t X11WindowOfSDL(void* sdlWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  auto* window = static_cast<SDL_Window*>(sdlWindow);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

uint64_t X11TransientFor(uint64_t window) {
  Display* display = Connection();
  ::Window owner = 0;
  if (!display || !XGetTransientForHint(display, ::Window(window), &owner)) return 0;
  return owner;
}

int X11StackPlace(uint64_t window) {
  Display* display = Connection();
  if (!display) return -1;
  XSync(display, False);
  const ::Window top = TopLevelOf(display, ::Window(window));
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return -1;
  int place = -1;
  for (unsigned i = 0; i < count; ++i)
    if (children[i] == top) place = int(i);
  if (children) XFree(children);
  return place;
}

bool X11WindowManagerRuns() {
  Display* display = Connection();
  if (!display) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  // The window a property of the window names; 0 without one.
  auto named = [&](::Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window found = 0;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                           &after, &data) == Success &&
        items == 1 && format == 32 && data)
      found = ::Window(*reinterpret_cast<const long*>(data));
    if (data) XFree(data);
    return found;
  };
  // An openbox that has ended leaves the root's property naming its window, gone with it.
  const ::Window checkWindow = named(DefaultRootWindow(display));
  if (!checkWindow) return false;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  bool there = false;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    there = std::find(children, children + count, checkWindow) != children + count;
  if (children) XFree(children);
  return there && named(checkWindow) == checkWindow;
}

bool X11WindowManagerMapsWindows() {
  Display* display = Connection();
  if (!display) return false;
  std::vector<::Window> probes;
  auto anyMapped = [&] {
    for (::Window probe : probes) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, probe, &attributes) && attributes.map_state == IsViewable)
        return true;
    }
    return false;
  };
  bool mapped = false;
  // Each new probe's map request wakes a manager that left an earlier one unread.
  for (int attempt = 0; attempt < 60 && !mapped; ++attempt) {
    const ::Window probe =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    probes.push_back(probe);
    XMapWindow(display, probe);
    XSync(display, False);
    for (int i = 0; i < 10 && !mapped; ++i) {
      SDL_Delay(50);
      mapped = anyMapped();
    }
  }
  for (::Window probe : probes) XDestroyWindow(display, probe);
  XSync(display, False);
  return mapped;
}

bool X11WindowManagerCaughtUp(int seconds) {
  Display* display = Connection();
  if (!display) return false;
  const ::Window root = DefaultRootWindow(display);
  const ::Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = probe;
  event.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  event.xclient.format = 32;
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
  bool answered = false;
  for (int waited = 0; waited < seconds * 100 && !answered; ++waited) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    answered = XGetWindowProperty(display, probe, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                                  &items, &after, &data) == Success &&
               items == 4;
    if (data) XFree(data);
    if (!answered) SDL_Delay(10);
  }
  XDestroyWindow(display, probe);
  XSync(display, False);
  return answered;
}

bool X11FrameRect(uint64_t window, X11Rect* rect) {
  Display* display = Connection();
  if (!display) return false;
  XSync(display, False);
  const ::Window top = TopLevelOf(display, ::Window(window));
  XWindowAttributes attributes;
  if (!top || !XGetWindowAttributes(display, top, &attributes)) return false;
  *rect = {attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
           attributes.height + 2 * attributes.border_width};
  return true;
}

bool X11ClientOrigin(uint64_t window, int32_t* x, int32_t* y) {
  Display* display = Connection();
  if (!display) return false;
  XSync(display, False);
  ::Window child = 0;
  int rx = 0, ry = 0;
  if (!XTranslateCoordinates(display, ::Window(window), DefaultRootWindow(display), 0, 0, &rx, &ry,
                             &child))
    return false;
  *x = rx;
  *y = ry;
  return true;
}

bool X11TextProperty(uint64_t window, const char* property, std::string* type, std::string* bytes) {
  Display* display = Connection();
  if (!display) return false;
  Atom actual = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool read =
      XGetWindowProperty(display, ::Window(window), XInternAtom(display, property, False), 0, 4096,
                         False, AnyPropertyType, &actual, &format, &items, &after,
                         &data) == Success &&
      actual != None && format == 8;
  if (read) {
    char* name = XGetAtomName(display, actual);
    *type = name ? name : "";
    if (name) XFree(name);
    bytes->assign(reinterpret_cast<const char*>(data), items);
  }
  if (data) XFree(data);
  return read;
}

std::vector<std::string> X11AtomProperty(uint64_t window, const char* property) {
  std::vector<std::string> names;
  Display* display = Connection();
  if (!display) return names;
  Atom actual = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, ::Window(window), XInternAtom(display, property, False), 0, 64,
                         False, XA_ATOM, &actual, &format, &items, &after, &data) == Success &&
      actual == XA_ATOM && format == 32 && data) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < items; ++i) {
      char* name = XGetAtomName(display, Atom(atoms[i]));
      names.push_back(name ? name : "");
      if (name) XFree(name);
    }
  }
  if (data) XFree(data);
  return names;
}

bool X11Viewable(uint64_t window) {
  Display* display = Connection();
  XWindowAttributes attributes{};
  return display && XGetWindowAttributes(display, ::Window(window), &attributes) &&
         attributes.map_state == IsViewable;
}

uint64_t X11InputFocus() {
  Display* display = Connection();
  if (!display) return 0;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus == None || focus == PointerRoot ? 0 : focus;
}

bool X11GroupLeader(uint64_t window, uint64_t* leader) {
  Display* display = Connection();
  XWMHints* hints = display ? XGetWMHints(display, ::Window(window)) : nullptr;
  const bool named = hints && (hints->flags & WindowGroupHint) != 0;
  *leader = named ? hints->window_group : 0;
  if (hints) XFree(hints);
  return named;
}

namespace {

bool s_badId = false;

int NoteBadId(Display*, XErrorEvent* error) {
  s_badId |= error->error_code == BadWindow || error->error_code == BadDrawable;
  return 0;
}

}  // namespace

bool X11WindowExists(uint64_t id) {
  Display* display = Connection();
  if (!display || id == 0) return false;
  XSync(display, False);
  s_badId = false;
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteBadId);
  XWindowAttributes attributes{};
  const bool answered = XGetWindowAttributes(display, ::Window(id), &attributes) != 0;
  XSync(display, False);
  XSetErrorHandler(previous);
  return answered && !s_badId;
}

ScopedOpenbox::~ScopedOpenbox() {
  StopTicks();
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  waitpid(m_pid, nullptr, 0);
}

void ScopedOpenbox::StopTicks() {
  m_ticking = false;
  if (m_ticks.joinable()) m_ticks.join();
}

const char* OpenboxWant(OpenboxStart start) {
  switch (start) {
    case OpenboxStart::kMapping:
      break;
    case OpenboxStart::kMissing:
      return "openbox (it could not be started: Debian's openbox package, scripts/install-deps.sh)";
    case OpenboxStart::kExited:
      return "a running openbox (it started but ended before it announced itself as the window "
             "manager)";
    case OpenboxStart::kNotRunning:
      return "a running openbox (it started but did not announce itself as the window manager "
             "within thirty seconds)";
    case OpenboxStart::kNotMapping:
      return "an openbox that maps windows (it runs but mapped none of the test's windows within "
             "thirty seconds)";
  }
  return "";
}

OpenboxStart ScopedOpenbox::Start() {
  char name[] = "openbox";
  char option[] = "--sm-disable";
  char* argv[] = {name, option, nullptr};
  if (posix_spawnp(&m_pid, "openbox", nullptr, nullptr, argv, environ) != 0) {
    m_pid = -1;
    return OpenboxStart::kMissing;
  }
  // A connection of the thread's own: each Xlib connection is used by one thread only.
  m_ticking = true;
  m_ticks = std::thread([this] {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    const Atom tick = XInternAtom(display, "_OMR_TEST_TICK", False);
    for (unsigned char count = 0; m_ticking; ++count) {
      XChangeProperty(display, DefaultRootWindow(display), tick, XA_INTEGER, 8, PropModeReplace,
                      &count, 1);
      XFlush(display);
      SDL_Delay(50);
    }
    XCloseDisplay(display);
  });
  // A loaded machine can take many seconds to start it; one that ended is not waited for.
  for (int i = 0; i < 600 && !X11WindowManagerRuns(); ++i) {
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
      m_pid = -1;
      return OpenboxStart::kExited;
    }
    SDL_Delay(50);
  }
  if (!X11WindowManagerRuns()) return OpenboxStart::kNotRunning;
  // A window shown while openbox still starts could stay unmapped, and its show would wait for
  // ever: windows are made only once openbox maps them.
  return X11WindowManagerMapsWindows() ? OpenboxStart::kMapping : OpenboxStart::kNotMapping;
}

}  // namespace omrtest
