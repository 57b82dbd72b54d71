// The X server's view of top-level windows, for the stacking tests: owners, stacking order and the
// window manager, asked of the server through a connection of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/required_deps.h"

struct _XDisplay;

namespace omrtest {

// The X window of an SDL window (its NativeHandle()); 0 when it is no X11 window.
uint64_t X11WindowOfSDL(void* sdlWindow);
// The window its WM_TRANSIENT_FOR names; 0 without one.
uint64_t X11TransientFor(uint64_t window);
// The place of the window's top level (the window itself, or a window manager's frame around it)
// among the root's children, bottom first; -1 when it is not there.
int X11StackPlace(uint64_t window);
// Whether a window manager runs: the root names its check window, which is there and names
// itself (an ended one leaves the root's word behind).
bool X11WindowManagerRuns();
// Whether the window manager maps a window of the test's own within about thirty seconds. One that
// has announced itself may still be starting: a map request that reaches it then can lie unread
// until another request wakes it, and SDL's show of that window waits for ever.
bool X11WindowManagerMapsWindows();
// Whether the window manager has handled every request that reached it before this call: it
// answers a request of the test's own (_NET_REQUEST_FRAME_EXTENTS, or a resize, for a window
// never mapped), which it handles after them, within the seconds given.
bool X11WindowManagerCaughtUp(int seconds = 30);

// The screen rectangle of the window's top level (a window manager's frame, title bar included).
struct X11Rect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool Meets(const X11Rect& other) const {
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
           other.y < y + height;
  }
};
bool X11FrameRect(uint64_t window, X11Rect* rect);
// Where the window's own top-left corner lies on the screen, as the server has it now.
bool X11ClientOrigin(uint64_t window, int32_t* x, int32_t* y);
// The window's own rectangle on the screen (no frame), as the server has it now.
bool X11ClientRect(uint64_t window, X11Rect* rect);
// A text property of the window: its type's name ("STRING", "UTF8_STRING", ...) and its bytes;
// false when the window has no such property of 8-bit items.
bool X11TextProperty(uint64_t window, const char* property, std::string* type, std::string* bytes);
// The names of the atoms a property of atoms holds (_NET_WM_WINDOW_TYPE, _NET_WM_ALLOWED_ACTIONS);
// empty when the window has no such property.
std::vector<std::string> X11AtomProperty(uint64_t window, const char* property);
// Whether the window is mapped with all its ancestors (not iconified, not withdrawn).
bool X11Viewable(uint64_t window);
// The window's WM_STATE as its window manager set it: 1 Normal, 3 Iconic, 0 Withdrawn (or none).
int X11WmState(uint64_t window);
// The window that has the keyboard focus as the server sees it; 0 for none.
uint64_t X11InputFocus();
// The group leader the window's WM_HINTS name; false, with 0, when they name none.
bool X11GroupLeader(uint64_t window, uint64_t* leader);
// Whether the id names a window the server knows (not answered BadWindow or BadDrawable).
bool X11WindowExists(uint64_t id);

/* Requests made on the connection of an SDL window (the runtime's own), outside any trap of the
 * runtime's: what a stray request of SDL's or of the runtime would do. */
// A window made there, mapped inside a parent never mapped: mapped but not viewable, as a client
// is between its own map and a window manager's map of its frame. 0 off X11.
uint64_t X11UnviewableWindowBeside(void* sdlWindow);
// XSetInputFocus to the window there, then a round trip: its error reaches the process's handler.
void X11FocusUntrapped(void* sdlWindow, uint64_t window);
// XRaiseWindow of the window there, then a round trip.
void X11RaiseUntrapped(void* sdlWindow, uint64_t window);
// Destroys the window there (and what it holds).
void X11DestroyBeside(void* sdlWindow, uint64_t window);

/* A plain window of another program (a connection of its own) at the screen rectangle, mapped
 * and shown with a plain colour, for as long as the object lives. */
class X11OtherProgram {
 public:
  explicit X11OtherProgram(const X11Rect& place);
  ~X11OtherProgram();
  X11OtherProgram(const X11OtherProgram&) = delete;
  X11OtherProgram& operator=(const X11OtherProgram&) = delete;
  // Its X window; 0 when it could not be made.
  uint64_t Window() const { return m_window; }
  // It takes the keyboard, as a program a person clicked does.
  void TakeKeyboard();

 private:
  _XDisplay* m_display = nullptr;
  uint64_t m_window = 0;
};

// The desktops the tests of boxes, tools and the keyboard run on, as a table: the bare display,
// and each window manager, which the test starts and ends itself. icewm joins only the tables
// where it behaves differently from the others or where a fault was seen under it (placement,
// full screen, boxes answered in turn and the keyboard after them): each desktop adds a whole run
// of its table to the suite's time.
enum class Desktop { kBare, kOpenbox, kFluxbox, kIcewm };
inline constexpr Desktop kDesktops[] = {Desktop::kBare, Desktop::kOpenbox, Desktop::kFluxbox};
inline constexpr Desktop kManagedDesktops[] = {Desktop::kOpenbox, Desktop::kFluxbox};
inline constexpr Desktop kEveryDesktop[] = {Desktop::kBare, Desktop::kOpenbox, Desktop::kFluxbox,
                                            Desktop::kIcewm};
// "bare", "openbox", "fluxbox", "icewm": the names of the table's rows and of the shots taken on
// them.
const char* DesktopName(Desktop desktop);
inline std::string DesktopRowName(const testing::TestParamInfo<Desktop>& row) {
  return DesktopName(row.param);
}

// How a window manager came up on the test's display: mapping windows, or why not.
enum class ManagerStart {
  kMapping,
  kMissing,     // it could not be started: not installed
  kExited,      // started, but ended before it announced itself as the window manager
  kNotRunning,  // started, but never announced itself as the window manager
  kNotMapping,  // it runs, but mapped no window of the test's
  kOccupied,    // the bare display was asked for, and a window manager runs there
};
using OpenboxStart = ManagerStart;
// What a test that needs the desktop's window manager names when it did not come up, with the
// reason.
const char* ManagerWant(Desktop desktop, ManagerStart start);
inline const char* OpenboxWant(OpenboxStart start) { return ManagerWant(Desktop::kOpenbox, start); }

/* The desktop's window manager on the test's display for the scope (none for the bare display),
 * when it is installed; Start starts it and waits until it owns the screen and maps windows, and
 * the end of the scope ends it. A manager can leave a request it has already read (a window's map
 * request) unhandled until the next event reaches it (openbox does); on a desktop the next one
 * comes soon, on the test's quiet server it may never come, and SDL's show of that window then
 * waits for ever. While it runs, a property of the root window is touched every 50 ms, so that
 * nothing lies unhandled for longer. */
class ScopedWindowManager {
 public:
  explicit ScopedWindowManager(Desktop desktop = Desktop::kOpenbox) : m_desktop(desktop) {}
  ~ScopedWindowManager();
  ScopedWindowManager(const ScopedWindowManager&) = delete;
  ScopedWindowManager& operator=(const ScopedWindowManager&) = delete;
  // Starts it and waits until it maps windows; anything but kMapping says why it did not come up.
  // The bare display answers kMapping at once, and fails when a manager runs there.
  ManagerStart Start();
  // Ends it (as the scope's end does); the display is bare afterwards.
  void Stop();
  Desktop Which() const { return m_desktop; }
  // The manager's process; -1 for the bare display or before it starts.
  pid_t Pid() const { return m_pid; }

 private:
  void StopTicks();

  Desktop m_desktop;
  pid_t m_pid = -1;
  std::atomic<bool> m_ticking{false};
  std::thread m_ticks;
};
using ScopedOpenbox = ScopedWindowManager;

}  // namespace omrtest

// Starts the ScopedWindowManager given; when it does not come up, skips the calling test, or
// fails it where the test environment promises the managers (OMR_TEST_DEPS_REQUIRED), naming the
// reason.
#define OMR_SKIP_UNLESS_DESKTOP(manager)                          \
  if (const omrtest::ManagerStart omrManager = (manager).Start(); \
      omrManager != omrtest::ManagerStart::kMapping)              \
  OMR_SKIP_OR_FAIL_FOR_WANT_OF(omrtest::ManagerWant((manager).Which(), omrManager))
#define OMR_SKIP_UNLESS_OPENBOX(openbox) OMR_SKIP_UNLESS_DESKTOP(openbox)
// The rows of a table over the desktops, named by them; over the window managers only.
#define OMR_DESKTOP_ROWS testing::ValuesIn(omrtest::kDesktops), omrtest::DesktopRowName
#define OMR_MANAGED_DESKTOP_ROWS \
  testing::ValuesIn(omrtest::kManagedDesktops), omrtest::DesktopRowName
#define OMR_EVERY_DESKTOP_ROWS testing::ValuesIn(omrtest::kEveryDesktop), omrtest::DesktopRowName
// Skips the calling test, naming the reason, when a window manager runs on the display: a test
// of the bare display says so in the summary instead of passing having checked nothing.
#define OMR_SKIP_IF_A_MANAGER_RUNS()                                                         \
  if (omrtest::X11WindowManagerRuns())                                                       \
  GTEST_SKIP() << "a window manager runs on the display; this test is of the bare display, " \
                  "which scripts/test.sh gives"
