// The keyboard and stacking rules, read as a person sees them: what a click, a box's opening and
// closing, and a raise do with and without a window manager.
#include "platform/host/focus_policy.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::focus;

// Pins the focus rules as a table: four inputs (moment, kind of window, window manager, keyboard
// holder) and the two answers expected for them, one for the keyboard and one for the stacking.
// The test at the end passes the inputs of each row to Decide and compares both answers. Only enum
// values go in and come out, so no window or display is needed to check a rule.
struct Case {
  // Printed when a row fails; the enum values alone would not tell which situation broke.
  const char* what;
  Moment moment;
  Kind kind;
  // Can change the answer by itself: a click on the game gives kTake and kRaiseWithOwned under
  // kNone, but kLeave for both under kRuns.
  Manager manager;
  // Decides whether an opening box may have the keyboard: it takes it under kProcess or kNobody,
  // and leaves it under kOther, where it is raised quietly instead of activated.
  Holder holder;
  Keys keys;
  // Judged apart from the keys: raising the game leaves the keyboard alone in both rows, yet the
  // stacking is kRaiseWithOwned without a window manager and kActivate with one.
  Stack stack;
};

constexpr Manager kNone = Manager::kNone, kRuns = Manager::kRuns;

// Rows are filled by position, so their values must follow the field order of Case. Their own
// order does not matter, as no row depends on another. This is a selection and not every
// combination of inputs: a rule without a row here, such as a tool closing, is not pinned by this
// test.
const Case kCases[] = {
    {"a click on the game takes the keyboard, its tools staying above it", Moment::kClick,
     Kind::kGame, kNone, Holder::kProcess, Keys::kTake, Stack::kRaiseWithOwned},
    {"a click on a box without a window manager", Moment::kClick, Kind::kBox, kNone,
     Holder::kProcess, Keys::kTake, Stack::kRaiseWithOwned},
    {"a window manager handles a click itself", Moment::kClick, Kind::kGame, kRuns,
     Holder::kProcess, Keys::kLeave, Stack::kLeave},
    {"a box opens over the game with the keyboard", Moment::kOpen, Kind::kBox, kRuns,
     Holder::kProcess, Keys::kTake, Stack::kActivate},
    {"a box opens with the keyboard nobody had", Moment::kOpen, Kind::kBox, kNone, Holder::kNobody,
     Keys::kTake, Stack::kActivate},
    {"a box leaves another program the keyboard", Moment::kOpen, Kind::kBox, kRuns, Holder::kOther,
     Keys::kLeave, Stack::kRaiseQuietly},
    {"the same without a window manager", Moment::kOpen, Kind::kBox, kNone, Holder::kOther,
     Keys::kLeave, Stack::kRaiseQuietly},
    {"a tool opens with the keyboard", Moment::kOpen, Kind::kTool, kNone, Holder::kProcess,
     Keys::kTake, Stack::kActivate},
    {"the game's first show decides nothing", Moment::kOpen, Kind::kGame, kNone, Holder::kProcess,
     Keys::kLeave, Stack::kLeave},
    {"a closed box gives the keyboard back to the process's window", Moment::kClose, Kind::kBox,
     kNone, Holder::kProcess, Keys::kBack, Stack::kLeave},
    {"a closed box gives the keyboard nobody had to its owner", Moment::kClose, Kind::kBox, kNone,
     Holder::kNobody, Keys::kToOwner, Stack::kLeave},
    {"under a window manager the window the keyboard goes back to is activated too", Moment::kClose,
     Kind::kBox, kRuns, Holder::kProcess, Keys::kBack, Stack::kActivate},
    {"so is the owner given the keyboard nobody had", Moment::kClose, Kind::kBox, kRuns,
     Holder::kNobody, Keys::kToOwner, Stack::kActivate},
    {"a closed box gives another program back only what it took", Moment::kClose, Kind::kBox, kRuns,
     Holder::kOther, Keys::kBackIfTaken, Stack::kLeave},
    {"a box takes the keyboard back from the process's other windows", Moment::kAside, Kind::kBox,
     kNone, Holder::kProcess, Keys::kTake, Stack::kActivate},
    {"the game raised without a window manager keeps its tools above it, in full screen too",
     Moment::kRaise, Kind::kGame, kNone, Holder::kProcess, Keys::kLeave, Stack::kRaiseWithOwned},
    {"the game raised under a window manager asks for activation", Moment::kRaise, Kind::kGame,
     kRuns, Holder::kProcess, Keys::kLeave, Stack::kActivate},
    {"the game raised while a box is up stays under it, leaving it the keyboard",
     Moment::kRaiseUnderBox, Kind::kGame, kRuns, Holder::kProcess, Keys::kLeave,
     Stack::kUnderBoxes},
    {"the game raised under a box without a window manager keeps its tools above it, the box "
     "over them",
     Moment::kRaiseUnderBox, Kind::kGame, kNone, Holder::kProcess, Keys::kLeave,
     Stack::kOwnedThenBoxes},
    {"a tool raised under a box without a window manager keeps what it owns above it",
     Moment::kRaiseUnderBox, Kind::kTool, kNone, Holder::kProcess, Keys::kLeave,
     Stack::kOwnedThenBoxes},
    {"a box raised under another box stays under it", Moment::kRaiseUnderBox, Kind::kBox, kNone,
     Holder::kProcess, Keys::kLeave, Stack::kUnderBoxes},
    {"a box raised without a window manager", Moment::kRaise, Kind::kBox, kNone, Holder::kProcess,
     Keys::kLeave, Stack::kActivate},
};

TEST(FocusPolicyTest, EachMomentDecidesTheKeyboardAndTheStacking) {
  for (const Case& c : kCases) {
    const Decision decision = Decide(c.moment, c.kind, c.manager, c.holder);
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it, and a wrong
    // keyboard answer does not hide the stacking answer.
    EXPECT_EQ(decision.keys, c.keys) << c.what;
    EXPECT_EQ(decision.stack, c.stack) << c.what;
  }
}

}  // namespace
