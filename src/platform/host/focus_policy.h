// Host-internal: who gets the keyboard and what goes above what, for each kind of the runtime's
// windows (the game, a tool, a box or dialog), with and without a window manager. Pure logic:
// the SDL and Xlib code of each window kind asks it and carries out the answer.
#pragma once

namespace platform::focus {

// What happened to the window.
enum class Moment {
  kClick,          // a person pressed a mouse button on it
  kOpen,           // it is shown for the first time
  kClose,          // a box or dialog has gone
  kRaise,          // the runtime brings it forward (the game does on each activation)
  kRaiseUnderBox,  // the same while a box is up over it
  kAside,          // another window of the process took the keyboard while this box is up
};

enum class Kind { kGame, kTool, kBox };

enum class Manager { kNone, kRuns };

// Who had the keyboard as a box opened: a window of the process, nobody (or the window manager
// itself), or another program's window. A window of the process the person gave the keyboard to
// while the box was up (a click) is the holder from then on. Only boxes ask.
enum class Holder { kProcess, kNobody, kOther };

enum class Keys {
  kLeave,        // the keyboard stays where it is
  kTake,         // the window takes it
  kBack,         // back to the holder's window
  kToOwner,      // to the box's owner (or the game): without a window manager nobody else gives it
  kBackIfTaken,  // back to the holder, only when a window of the process has it now
};

enum class Stack {
  kLeave,
  kActivate,        // up front, as an activation asked of the window manager
  kRaiseWithOwned,  // up, and the shown windows it owns above it in their order; no activation
  kRaiseQuietly,    // up front without activation: the keyboard stays where it is
  kUnderBoxes,      // up, with the boxes running over it raised above it; no activation
  kOwnedThenBoxes,  // as kRaiseWithOwned, then the boxes running raised above all of them
};

/* What the moment does with the keyboard, and with the stacking: of the window itself, but at a
 * box's close, which takes the box away, of the window the keyboard goes back to. */
struct Decision {
  Keys keys = Keys::kLeave;
  Stack stack = Stack::kLeave;
};

// The rule for the moment; `holder` matters to boxes only.
Decision Decide(Moment moment, Kind kind, Manager manager, Holder holder = Holder::kProcess);

}  // namespace platform::focus
