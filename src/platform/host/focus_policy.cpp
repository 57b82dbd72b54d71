// The keyboard and stacking rules of the runtime's windows, as one table.
#include "platform/host/focus_policy.h"

#include <cstdint>

namespace platform::focus {

namespace {

template <typename E>
constexpr uint8_t Bit(E value) {
  return uint8_t(1u << unsigned(value));
}
constexpr uint8_t kAny = 0xFF;
constexpr uint8_t kGame = Bit(Kind::kGame), kTool = Bit(Kind::kTool), kBox = Bit(Kind::kBox);
constexpr uint8_t kNoManager = Bit(Manager::kNone), kManager = Bit(Manager::kRuns);
constexpr uint8_t kProcess = Bit(Holder::kProcess), kNobody = Bit(Holder::kNobody),
                  kOther = Bit(Holder::kOther);

struct Rule {
  Moment moment;
  uint8_t kinds;     // Bit(Kind) of the kinds it covers
  uint8_t managers;  // Bit(Manager)
  uint8_t holders;   // Bit(Holder)
  Keys keys;
  Stack stack;
};

/* The first rule that covers the case decides. A window manager activates what is clicked and keeps
 * owned windows above their owners; without one the runtime does both itself. A box takes the
 * keyboard as it opens unless another program has it: a key meant for that program must not
 * answer the box, which shows in front and waits for a click. When a box has gone the keyboard
 * goes back to the window that had it; another program's gets it back only if the box took it
 * (a click on the box), and the game takes nothing then, so it is not raised over that program. */
// clang-format off
constexpr Rule kRules[] = {
  // moment                kinds          managers    holders   keys                stack
  {Moment::kClick,         kAny,          kManager,   kAny,     Keys::kLeave,       Stack::kLeave},
  {Moment::kClick,         kAny,          kNoManager, kAny,     Keys::kTake,        Stack::kRaiseWithOwned},
  {Moment::kOpen,          kBox,          kAny,       kOther,   Keys::kLeave,       Stack::kRaiseQuietly},
  {Moment::kOpen,          kTool | kBox,  kAny,       kAny,     Keys::kTake,        Stack::kActivate},
  // A window manager hands the keyboard round as it sees fit once a box has gone (to a window
  // the box brought back with it, activated meanwhile): the window the keyboard goes back to is
  // activated through it too. Without one, the keyboard alone does.
  {Moment::kClose,         kBox,          kManager,   kProcess, Keys::kBack,        Stack::kActivate},
  {Moment::kClose,         kBox,          kNoManager, kProcess, Keys::kBack,        Stack::kLeave},
  {Moment::kClose,         kBox,          kManager,   kNobody,  Keys::kToOwner,     Stack::kActivate},
  {Moment::kClose,         kBox,          kNoManager, kNobody,  Keys::kToOwner,     Stack::kLeave},
  {Moment::kClose,         kBox,          kAny,       kOther,   Keys::kBackIfTaken, Stack::kLeave},
  // A box waits for its answer: the process's other windows answer nothing meanwhile.
  {Moment::kAside,         kBox,          kAny,       kAny,     Keys::kTake,        Stack::kActivate},
  // Raised while a box is up (the game's first activation under the first box of a run), a
  // window stays below the box and leaves it the keyboard: an activation would take the keyboard
  // from the box, whose taking it back activates the window again, round and round. Without a
  // window manager it keeps what it owns above it as it does with no box.
  {Moment::kRaiseUnderBox, kGame | kTool, kNoManager, kAny,     Keys::kLeave,       Stack::kOwnedThenBoxes},
  {Moment::kRaiseUnderBox, kAny,          kAny,       kAny,     Keys::kLeave,       Stack::kUnderBoxes},
  // Raised without a window manager, a window keeps what it owns above it (the game its tools),
  // in full screen as in a window.
  {Moment::kRaise,         kGame | kTool, kNoManager, kAny,     Keys::kLeave,       Stack::kRaiseWithOwned},
  {Moment::kRaise,         kAny,          kAny,       kAny,     Keys::kLeave,       Stack::kActivate},
};
// clang-format on

}  // namespace

Decision Decide(Moment moment, Kind kind, Manager manager, Holder holder) {
  for (const Rule& rule : kRules)
    if (rule.moment == moment && (rule.kinds & Bit(kind)) && (rule.managers & Bit(manager)) &&
        (rule.holders & Bit(holder)))
      return {rule.keys, rule.stack};
  return {};
}

}  // namespace platform::focus
