// Host-internal: the X11 properties of an SDL window that SDL leaves to us: its owner (as a tool
// window is owned by the main window), its name in a form readers decode, its map state and the
// window manager's frame around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/focus_policy.h"

struct SDL_Window;
struct SDL_SysWMmsg;

namespace platform {

/* Tells the window system that the window belongs to the owner (on X11 its WM_TRANSIENT_FOR
 * names the owner's window): a window manager keeps it above the owner and raises it when it is
 * opened or clicked, and the owner stays usable. Nothing when either is null or the video driver
 * has no such notion (the offscreen driver). */
void SetWindowOwner(SDL_Window* window, SDL_Window* owner);

/* Writes the window's WM_NAME from the UTF-8 title: STRING when it is plain
 * ASCII, else UTF8_STRING. SDL sets _NET_WM_NAME right but writes WM_NAME as STRING holding the
 * UTF-8 bytes, which readers of WM_NAME show as Latin-1. Nothing off X11. */
void SetWindowName(SDL_Window* window, const std::string& utf8Title);

/* Types the window as a modal dialog before it is first shown: _NET_WM_WINDOW_TYPE_DIALOG, and
 * Motif hints that leave it moving and closing only (no minimise, maximise or resize), as the
 * platform's dialogs have no such buttons. Minimising a dialog could otherwise iconify its owner
 * with it and leave nothing on the screen to restore. Nothing off X11. */
void SetWindowDialogType(SDL_Window* window);

// The window's X11 id; 0 off X11.
uint64_t X11WindowId(SDL_Window* window);

/* Asks the X server whether the window is viewable (mapped, its ancestors too) and where its
 * client area's top-left lies on the screen. SDL's own flags may be stale: an unmap while a
 * window manager reparents the window can leave SDL holding it hidden and minimised for good.
 * False when the display cannot tell (not X11). */
bool X11ViewablePlace(SDL_Window* window, bool* viewable, int* x, int* y);

// Whether a window manager announces itself on the window's display (_NET_SUPPORTING_WM_CHECK).
bool X11WindowManagerRuns(SDL_Window* window);
// The manager the focus rules reckon with: off X11 the system activates and stacks windows
// itself, as a window manager does.
focus::Manager ManagerOf(SDL_Window* window);

// The frame a window manager has put around the window (its _NET_FRAME_EXTENTS, left and top);
// false when it has none (no window manager, not X11).
bool X11FrameExtents(SDL_Window* window, int* left, int* top);

/* Before the window is first shown: asks the window manager for the frame it will put round the
 * window (_NET_REQUEST_FRAME_EXTENTS) and, when it tells, moves the window so that the frame's
 * corner, where the manager puts it, leaves the window's own corner at x, y. False, with nothing
 * moved, when the manager does not offer to tell (_NET_SUPPORTED) or, having handled the request,
 * has not told (fluxbox tells only of windows it manages): decided by the manager's answer,
 * waited for however long it takes (within a guard against a manager that hangs). */
bool X11PlaceFramedAhead(SDL_Window* window, int x, int y);

/* With `keep`, the window manager is asked (a static gravity in WM_NORMAL_HINTS) to leave the
 * window's own top-left corner where the window was placed as it maps it, putting its frame round
 * it, rather than its frame's corner there, which moves the client by the frame; without, the
 * usual gravity is back, under which SDL's moves, which reckon with the frame, place the client.
 * Nothing off X11. */
void X11KeepClientPlace(SDL_Window* window, bool keep);

// The X11 window a system event reports mapped; 0 for any other event.
uint64_t X11MappedWindow(const SDL_SysWMmsg* message);

/* Names the leader's window as the window's group in its WM_HINTS, or takes the group out when
 * there is no leader. SDL writes its process id there, which names no window. Nothing off X11. */
void SetWindowGroup(SDL_Window* window, SDL_Window* leader);

/* Raises the window over the others on its display, with the shown windows among `others` that
 * it owns (whose WM_TRANSIENT_FOR leads to it) above it in their order: what a window manager
 * does for a click. Nothing off X11. */
void X11RaiseWithOwned(SDL_Window* window, const std::vector<SDL_Window*>& others);

/* Raises the windows over the others on their display, each above the one before, asking for no
 * activation: the keyboard stays where it is. False off X11. */
bool X11RaiseInOrder(SDL_Window* const* windows, size_t count);

/* Every request the runtime makes about one of its windows (a raise, the stacking, a state
 * change, an activation message) goes through here: it runs under a trap of X errors, and one it
 * raises (the window is not yet viewable, or has gone) is said once on the debug output, named by
 * `what`, instead of ending the process. False when the server refused it. Off X11 the request
 * just runs. */
bool X11Request(SDL_Window* window, const char* what, const std::function<void()>& request);

/* The window takes the keyboard: at once when the server has it viewable, else as soon as it is
 * (asked again at each poll for a few seconds; X refuses the focus to a window that is not, as it
 * is between its own map and a window manager's map of its frame). A later take, of any window,
 * replaces one held back. Through SDL off X11. */
void TakeKeyboard(SDL_Window* window);
// Asks again for the keyboard TakeKeyboard holds back; each poll of the events calls it.
void RetryKeyboard();
// Whether TakeKeyboard holds the keyboard back for the window (not yet viewable).
bool KeyboardHeldBack(SDL_Window* window);

/* The last defence of the process's X connections: an X error about an id the process made (its
 * windows), on whichever of its connections the request went (SDL keeps a second one), that
 * reaches no trap is said once on the debug output and passed over; any other goes on to the
 * handler that was there as the defence was put in place (SDL's, then Xlib's, which ends the
 * process). Each window made calls it, naming its display; the handler is put in place once, at
 * the first. Nothing off X11. */
void X11DefendWindowsOf(SDL_Window* window);

/* Waits on the display of the window until an event comes for the process, the termination
 * request comes or the time is up; false, with no wait, off X11. The wait is the runtime's own,
 * not SDL's: SDL's aims a wake-up at a window of the process from its second connection, which
 * the server refuses when the window has gone meanwhile (a box answered and destroyed). An event
 * another thread pushes is taken at the end of the wait. */
bool X11WaitForEvent(SDL_Window* any, uint32_t timeoutMs);

// Who has the keyboard on the display of `ours`' windows, as the X server sees it.
struct X11KeyboardHolder {
  enum class Kind { kNobody, kOurs, kOther } kind = Kind::kNobody;
  uint64_t window = 0;         // the window with the keyboard; 0 for nobody
  SDL_Window* ours = nullptr;  // which of ours has it (kOurs)
};
/* Nobody: no window, the root, or the window manager's own; ours: one of the windows given (or
 * the frame a window manager put round one); else another program's window. Nobody off X11. */
X11KeyboardHolder X11KeyboardHolderOf(const std::vector<SDL_Window*>& ours);

/* Gives the keyboard to a window of another program on the display of `any`, when it is still
 * there and shown; false when it is not (gone windows are no error). False off X11. */
bool X11GiveKeyboardTo(SDL_Window* any, uint64_t window);

/* Waits until the window manager has handled every request of the process that reached it
 * before (a request of the process's own that it handles after them tells), within a guard
 * against a manager that hangs; at once without one. Nothing off X11. */
void X11WaitForManager(SDL_Window* any);

/* Asks the window manager to activate the window as the person's own choice (a pager's
 * request): a manager may put an application's own request after its own choice of a window
 * (fluxbox gives the keyboard to a box's owner as the box goes). Through SDL off X11. */
void X11ActivateAsChosen(SDL_Window* window);

/* Maps the window raised without asking for the keyboard: a window manager is told not to give
 * it the keyboard (a user time of 0, and for a while no input hint), and none is taken without
 * one. SDL hears of the map as of
 * its own. False, with nothing done, off X11. */
bool X11ShowWithoutKeyboard(SDL_Window* window);
// The window so shown is raised again, as the manager has framed it by then, and takes the
// keyboard again when it is given (a person's click): once it is shown, as a manager decides on
// the keyboard as it maps a window. Nothing off X11.
void X11AcceptKeyboard(SDL_Window* window);

}  // namespace platform
