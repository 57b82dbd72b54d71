// Stacking and owners read from the X server through Xlib.
#include "x11/x11_stacking.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

// Reads stacking, ownership, placement, focus and properties of windows from the X server, and
// runs a window manager for tests that need one. The queries share one connection, while the
// helpers that take an SDL window to make, focus, raise or destroy others work on SDL's own
// connection. Starting a manager passes through stages: spawn it, wait until it announces itself,
// then probe that it maps windows; the stage that failed is returned and ManagerWant turns it into
// text. The spawned manager inherits this process's environment, so DISPLAY and HOME have to be
// set before the start.
extern char** environ;

namespace omrtest {

namespace {

// One connection for the test process, opened on first use.
Display* Connection() {
  // The initialiser runs once, so a failed open is kept too: later calls get the same null without
  // another try.
  static Display* s_display = XOpenDisplay(nullptr);
  return s_display;
}

// The root's child holding the window.
::Window TopLevelOf(Display* display, ::Window window) {
  // Climbs parent by parent. Under a manager that frames windows it ends at the frame; on a bare
  // display the window is already the root's child and is returned itself. A failed query gives 0.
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

namespace {

// The connection belongs to SDL, so callers use it but must not close it; null for a missing
// window or another video driver.
Display* DisplayOfSDL(void* sdlWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  auto* window = static_cast<SDL_Window*>(sdlWindow);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  return info.info.x11.display;
}

}  // namespace

// The child is mapped but its parent is not, so the child exists without being viewable, and the
// server refuses it the focus. Just the child's id is returned; X11DestroyBeside finds the parent
// again through the window tree.
uint64_t X11UnviewableWindowBeside(void* sdlWindow) {
  Display* display = DisplayOfSDL(sdlWindow);
  if (!display) return 0;
  const ::Window parent =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
  const ::Window child = XCreateSimpleWindow(display, parent, 0, 0, 20, 20, 0, 0, 0);
  XMapWindow(display, child);
  // Waits until the server has handled the requests, so the id is known to it when another
  // connection asks.
  XSync(display, False);
  return child;
}

// Installs no error handler of its own. An unviewable window makes the server answer with
// BadMatch, and the sync brings that error in before the return, to whichever handler is installed
// then, instead of during some later call.
void X11FocusUntrapped(void* sdlWindow, uint64_t window) {
  if (Display* display = DisplayOfSDL(sdlWindow)) {
    XSetInputFocus(display, ::Window(window), RevertToNone, CurrentTime);
    XSync(display, False);
  }
}

// Like the focus call, it leaves errors to the installed handler: the id of a destroyed window
// raises BadWindow during the sync.
void X11RaiseUntrapped(void* sdlWindow, uint64_t window) {
  if (Display* display = DisplayOfSDL(sdlWindow)) {
    XRaiseWindow(display, ::Window(window));
    XSync(display, False);
  }
}

void X11DestroyBeside(void* sdlWindow, uint64_t window) {
  Display* display = DisplayOfSDL(sdlWindow);
  if (!display) return;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // The parent made with it goes too.
  if (XQueryTree(display, ::Window(window), &root, &parent, &children, &count) && parent != root)
    window = parent;
  if (children) XFree(children);
  // Destroying a window takes its subwindows along, so one call on the parent removes the pair. A
  // window directly under the root is destroyed by itself.
  XDestroyWindow(display, ::Window(window));
  XSync(display, False);
}

// The separate connection makes the window another client's in the eyes of the server and the
// window manager. Without a display the constructor stops early, and TakeKeyboard and the
// destructor then do nothing.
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
  // The server destroys a client's windows when its connection closes, so the window needs no call
  // of its own.
  if (m_display) XCloseDisplay(m_display);
}

void X11OtherProgram::TakeKeyboard() {
  if (!m_display) return;
  // Should the window go away while it has the focus, the focus falls back to PointerRoot, which
  // X11InputFocus reports as 0.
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

// The hint is the WM_TRANSIENT_FOR property, which a client sets to name the owner; 0 when the
// window has none.
uint64_t X11TransientFor(uint64_t window) {
  Display* display = Connection();
  ::Window owner = 0;
  if (!display || !XGetTransientForHint(display, ::Window(window), &owner)) return 0;
  return owner;
}

// The server lists the root's children from bottom to top, so a larger number is nearer the
// viewer: of three windows the lowest has place 0 and the highest 2. Frames are compared, since a
// framed client is not itself a child of the root. -1 when the place cannot be found.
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

// A manager announces itself with a root property naming a window of its own, and that window
// carries the same property naming itself. Both halves are checked, because the root's property
// outlives a manager that has ended.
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
    // Xlib hands over 32-bit items as longs, which take eight bytes each on 64-bit Linux, so the
    // data is read through a long pointer.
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
  // The window is asked for its property only once it was found among the root's children: a
  // request on a vanished id would raise BadWindow, and Xlib's default handler ends the process on
  // that.
  return there && named(checkWindow) == checkWindow;
}

// Under a manager, mapping a top-level window becomes a request to the manager, so a probe turns
// viewable only when the manager acts on it. On a display without one, the server maps the probe
// at once and the answer is true as well.
bool X11WindowManagerMapsWindows() {
  Display* display = Connection();
  if (!display) return false;
  // Earlier probes stay in the list, since the manager may map an old one first; any of them is
  // proof enough.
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
    // Ten waits of 50 ms per probe and at most 60 probes make about thirty seconds, the time the
    // texts in ManagerWant name.
    for (int i = 0; i < 10 && !mapped; ++i) {
      SDL_Delay(50);
      mapped = anyMapped();
    }
  }
  for (::Window probe : probes) XDestroyWindow(display, probe);
  XSync(display, False);
  return mapped;
}

// Leaves two requests for the manager behind whatever it has pending and waits for either to take
// effect. Without a manager the server performs the resize itself, so the answer comes at once.
bool X11WindowManagerCaughtUp(int seconds) {
  Display* display = Connection();
  if (!display) return false;
  const ::Window root = DefaultRootWindow(display);
  const ::Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  // Two requests the manager answers after all that reached it before: the frame extents of a
  // window never mapped (openbox answers it, fluxbox only for windows it manages), and a resize
  // of that window, which the manager carries out for it (any does).
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = probe;
  event.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  event.xclient.format = 32;
  // Sent to the root with the substructure masks, because that is where a window manager listens
  // for requests.
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  // While a manager redirects such requests the probe keeps its width of 1, so a width of 2 below
  // shows that the manager got this far.
  XResizeWindow(display, probe, 2, 2);
  XSync(display, False);
  bool answered = false;
  // Rounds of 10 ms, a hundred per second asked for: 5 seconds allow 500 rounds. With 0 the loop
  // does not run and the result is false.
  for (int waited = 0; waited < seconds * 100 && !answered; ++waited) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    answered = XGetWindowProperty(display, probe, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                                  &items, &after, &data) == Success &&
               items == 4;
    if (data) XFree(data);
    XWindowAttributes attributes{};
    answered |= XGetWindowAttributes(display, probe, &attributes) && attributes.width == 2;
    if (!answered) SDL_Delay(10);
  }
  XDestroyWindow(display, probe);
  XSync(display, False);
  return answered;
}

// Measures the outermost window, so a manager's decorations are included. That window is the
// root's child, which makes its x and y screen coordinates already. The X border lies outside the
// width: 200 with a border of 1 gives 202.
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
  // The window's own corner is translated to the root, because the position among its attributes
  // counts from the parent, which may be a frame. On failure x and y stay as they were.
  if (!XTranslateCoordinates(display, ::Window(window), DefaultRootWindow(display), 0, 0, &rx, &ry,
                             &child))
    return false;
  *x = rx;
  *y = ry;
  return true;
}

// The client area without frame or border. The corner is written before the size is asked for, so
// after false the rectangle may be partly filled.
bool X11ClientRect(uint64_t window, X11Rect* rect) {
  Display* display = Connection();
  XWindowAttributes attributes;
  if (!display || !X11ClientOrigin(window, &rect->x, &rect->y) ||
      !XGetWindowAttributes(display, ::Window(window), &attributes))
    return false;
  rect->width = attributes.width;
  rect->height = attributes.height;
  return true;
}

// Accepts whatever type the property has and reports it by name, so a caller can tell STRING from
// UTF8_STRING. Other than 8-bit data counts as unreadable, and then neither output is touched. The
// length is in units of four bytes: 4096 of them read at most 16384 bytes.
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

// Atoms are numbers given out by the server, so they are turned into names that can be compared.
// The order of the property is kept and at most 64 are read; a missing property or one of another
// type gives an empty list.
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

// Viewable means that the window and its ancestors are mapped, so a mapped client inside an
// unmapped frame gives false.
bool X11Viewable(uint64_t window) {
  Display* display = Connection();
  XWindowAttributes attributes{};
  return display && XGetWindowAttributes(display, ::Window(window), &attributes) &&
         attributes.map_state == IsViewable;
}

// The property is the manager's record of the window and uses its own name as its type. The first
// item is the state: 1 is normal, 3 iconic. 0 stands for withdrawn and also for a window without
// the property.
int X11WmState(uint64_t window) {
  Display* display = Connection();
  if (!display) return 0;
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  int state = 0;
  if (XGetWindowProperty(display, ::Window(window), wmState, 0, 2, False, wmState, &type, &format,
                         &items, &after, &data) == Success &&
      format == 32 && items >= 1 && data)
    state = int(*reinterpret_cast<const long*>(data));
  if (data) XFree(data);
  return state;
}

uint64_t X11InputFocus() {
  Display* display = Connection();
  if (!display) return 0;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus == None || focus == PointerRoot ? 0 : focus;
}

// The leader's field means something only when its flag is set, so the flag decides. The output is
// written in either case, with 0 when no leader is named.
bool X11GroupLeader(uint64_t window, uint64_t* leader) {
  Display* display = Connection();
  XWMHints* hints = display ? XGetWMHints(display, ::Window(window)) : nullptr;
  const bool named = hints && (hints->flags & WindowGroupHint) != 0;
  *leader = named ? hints->window_group : 0;
  if (hints) XFree(hints);
  return named;
}

namespace {

// Xlib passes no user data to an error handler, so the result travels through this variable;
// X11WindowExists clears it before it asks.
bool s_badId = false;

// The attribute query asks for both the window and its geometry, so an unknown id can come back as
// BadWindow or as BadDrawable. Returning lets the process go on, where the default handler would
// end it.
int NoteBadId(Display*, XErrorEvent* error) {
  s_badId |= error->error_code == BadWindow || error->error_code == BadDrawable;
  return 0;
}

}  // namespace

bool X11WindowExists(uint64_t id) {
  Display* display = Connection();
  if (!display || id == 0) return false;
  // Errors of earlier requests arrive here, still under the old handler, so they are not taken for
  // an answer about this id. The second sync likewise collects this query's errors before the old
  // handler returns.
  XSync(display, False);
  s_badId = false;
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteBadId);
  XWindowAttributes attributes{};
  const bool answered = XGetWindowAttributes(display, ::Window(id), &attributes) != 0;
  XSync(display, False);
  XSetErrorHandler(previous);
  return answered && !s_badId;
}

const char* DesktopName(Desktop desktop) {
  switch (desktop) {
    case Desktop::kBare:
      return "bare";
    case Desktop::kOpenbox:
      return "openbox";
    case Desktop::kFluxbox:
      return "fluxbox";
    case Desktop::kIcewm:
      return "icewm";
  }
  return "";
}

// Stop may have run already; it then finds no thread to join and no process to end.
ScopedWindowManager::~ScopedWindowManager() { Stop(); }

void ScopedWindowManager::Stop() {
  StopTicks();
  // Nothing was started, or it was already reaped. The test matters for kill too, which takes 0
  // and negative numbers as groups of processes.
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  // One that does not end within a while is ended for good.
  bool ended = false;
  for (int i = 0; i < 500 && !ended; ++i) {
    // Without blocking, waitpid gives 0 while the manager still runs; once it has ended, the same
    // call also reaps it. 500 rounds of 10 ms allow about five seconds before SIGKILL.
    ended = waitpid(m_pid, nullptr, WNOHANG) == m_pid;
    if (!ended) SDL_Delay(10);
  }
  if (!ended) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  // The number of a reaped process can be given to another one, so it is forgotten at once.
  m_pid = -1;
  // Gone from the display before the next test looks at it.
  for (int i = 0; i < 200 && X11WindowManagerRuns(); ++i) SDL_Delay(10);
}

void ScopedWindowManager::StopTicks() {
  // The flag goes down before the join, or the thread would not leave its loop; it looks at the
  // flag about every 50 ms. No thread exists after a bare start or a failed spawn, hence the
  // joinable test.
  m_ticking = false;
  if (m_ticks.joinable()) m_ticks.join();
}

// Turns the result of Start into what the test lacked, for the skip or fail message. A successful
// start gives an empty text, and an occupied display has one text for every desktop.
const char* ManagerWant(Desktop desktop, ManagerStart start) {
  // Written out whole per manager: the macro that skips or fails takes a plain string.
  struct Wants {
    const char *missing, *exited, *notRunning, *notMapping;
  };
  static const Wants kOpenbox = {
      "openbox (it could not be started: Debian's openbox package, scripts/install-deps.sh)",
      "a running openbox (it started but ended before it announced itself as the window manager)",
      "a running openbox (it started but did not announce itself as the window manager within "
      "thirty seconds)",
      "an openbox that maps windows (it runs but mapped none of the test's windows within thirty "
      "seconds)"};
  static const Wants kFluxbox = {
      "fluxbox (it could not be started: Debian's fluxbox package, scripts/install-deps.sh)",
      "a running fluxbox (it started but ended before it announced itself as the window manager)",
      "a running fluxbox (it started but did not announce itself as the window manager within "
      "thirty seconds)",
      "a fluxbox that maps windows (it runs but mapped none of the test's windows within thirty "
      "seconds)"};
  static const Wants kIcewm = {
      "icewm (it could not be started: Debian's icewm package, scripts/install-deps.sh)",
      "a running icewm (it started but ended before it announced itself as the window manager)",
      "a running icewm (it started but did not announce itself as the window manager within "
      "thirty seconds)",
      "an icewm that maps windows (it runs but mapped none of the test's windows within thirty "
      "seconds)"};
  const Wants& wants = desktop == Desktop::kFluxbox ? kFluxbox
                       : desktop == Desktop::kIcewm ? kIcewm
                                                    : kOpenbox;
  switch (start) {
    case ManagerStart::kMapping:
      break;
    case ManagerStart::kOccupied:
      return "the bare display (a window manager runs on it: the test runs on a display of its "
             "own, as scripts/test.sh gives)";
    case ManagerStart::kMissing:
      return wants.missing;
    case ManagerStart::kExited:
      return wants.exited;
    case ManagerStart::kNotRunning:
      return wants.notRunning;
    case ManagerStart::kNotMapping:
      return wants.notMapping;
  }
  return "";
}

// Reports the first stage that fails. After kNotRunning or kNotMapping the process is still there
// with its id kept, so Stop has to end it.
ManagerStart ScopedWindowManager::Start() {
  // The bare desktop starts nothing: it only requires that no manager runs, and counts as mapping
  // because the server then maps windows itself.
  if (m_desktop == Desktop::kBare)
    return X11WindowManagerRuns() ? ManagerStart::kOccupied : ManagerStart::kMapping;
  // Each manager in its default configuration; fluxbox writes its files into the test's HOME.
  // Only its wallpaper is left alone: its setter, finding no program to set one with, shows a
  // message window of its own, another program's window on the test's screen.
  if (m_desktop == Desktop::kFluxbox) {
    if (const char* home = std::getenv("HOME")) {
      const std::filesystem::path folder = std::filesystem::path(home) / ".fluxbox";
      std::error_code error;
      // Given an error code, this does not throw; if the folder cannot be made, the stream below
      // does not open and the write has no effect.
      std::filesystem::create_directories(folder, error);
      std::ofstream(folder / "overlay") << "background: none\n";
    }
  }
  // posix_spawnp takes pointers to non-const characters, so the arguments are local arrays and not
  // string literals.
  char openbox[] = "openbox", smDisable[] = "--sm-disable", fluxbox[] = "fluxbox";
  char icewm[] = "icewm";
  char* openboxArgv[] = {openbox, smDisable, nullptr};
  char* fluxboxArgv[] = {fluxbox, nullptr};
  char* icewmArgv[] = {icewm, nullptr};
  char** argv = m_desktop == Desktop::kFluxbox ? fluxboxArgv
                : m_desktop == Desktop::kIcewm ? icewmArgv
                                               : openboxArgv;
  // Its own chatter (fluxbox lists every setting it fills in, icewm what it misses of a
  // desktop's services) stays out of the test's output.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // These actions run in the child, so descriptors 1 and 2 of the test itself stay as they are.
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  const bool quiet = m_desktop != Desktop::kOpenbox;
  const int spawned =
      posix_spawnp(&m_pid, argv[0], quiet ? &files : nullptr, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  // posix_spawnp returns the error number itself, not -1. After a failure the id has no defined
  // value, so it is reset before Stop can see it.
  if (spawned != 0) {
    m_pid = -1;
    return ManagerStart::kMissing;
  }
  // A connection of the thread's own: each Xlib connection is used by one thread only.
  m_ticking = true;
  // Rewrites one byte on the root about twenty times a second, so clients that watch the root's
  // properties keep getting events. The change is what counts, not the value, which wraps from 255
  // to 0.
  m_ticks = std::thread([this] {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    const Atom tick = XInternAtom(display, "_OMR_TEST_TICK", False);
    for (unsigned char count = 0; m_ticking; ++count) {
      XChangeProperty(display, DefaultRootWindow(display), tick, XA_INTEGER, 8, PropModeReplace,
                      &count, 1);
      // The loop makes no call that waits for an answer, so without the flush the changes would
      // sit in Xlib's buffer.
      XFlush(display);
      SDL_Delay(50);
    }
    XCloseDisplay(display);
  });
  // A loaded machine can take many seconds to start it; one that ended is not waited for.
  for (int i = 0; i < 600 && !X11WindowManagerRuns(); ++i) {
    // A match means the manager has ended and is reaped, so its id is dropped and Stop will not
    // signal it.
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
      m_pid = -1;
      return ManagerStart::kExited;
    }
    SDL_Delay(50);
  }
  // The loop also ends when its 600 waits of 50 ms, about thirty seconds, are used up, so the
  // reason is checked once more.
  if (!X11WindowManagerRuns()) return ManagerStart::kNotRunning;
  // A window shown while the manager still starts could stay unmapped, and its show would wait
  // for ever: windows are made only once it maps them.
  return X11WindowManagerMapsWindows() ? ManagerStart::kMapping : ManagerStart::kNotMapping;
}

}  // namespace omrtest
