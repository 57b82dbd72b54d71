// Event subjects, masks, the fixed sender of some slots, and forwarding observer bases.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "parts/core/event_subject.h"
#include "support/parts/recording_observer.h"

namespace {

using omrtest::FakeComponent;
using omrtest::RecordingObserver;
using partsengine::CEventSubject;

// One call per slot with an explicit sender, in slot order.
const std::vector<std::function<void(CEventSubject&, IEventSender*)>>& AllNotifies() {
  // The position in this list is the slot number: the sender test below indexes it from 0 to 24
  // and compares with a set of slot numbers. A call added, dropped or moved here shifts the calls
  // after it, so that set and the expected size of 25 must change with it.
  static const std::vector<std::function<void(CEventSubject&, IEventSender*)>> calls = {
      [](CEventSubject& s, IEventSender* x) { s.NotifyFirstUpdate(x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyCursorEnter(1, 2, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyCursorMove(1, 2, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyCursorLeave(1, 2, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyWheel(1, 2, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyButton(1, 2, 4, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyCursorOver(1, 2, 3, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyDragStart(x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyDragMove(1, 2, 3, 4, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyDragEnd(x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyDragEnter(7, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyDragOver(7, 1, 2, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyDrop(7, 1, 2, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyDragLeave(7, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyKeyDown(13, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyKeyHeld(13, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyKeyRepeat(13, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyKeyUp(13, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyActivated(x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyDeactivated(x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyScrollChanged(1, 2, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyTextChanged(x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyCheckChanged(1, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifySelectionChanged(3, x); },
      [](CEventSubject& s, IEventSender* x) { s.NotifyTextDecided(x); },
  };
  return calls;
}

TEST(EventSubject, SlotsZeroOneThreeSixEighteenNineteenTwentyFourAlwaysCarryTheDefaultSender) {
  FakeComponent defaultSender(10, 0), given(20, 0);
  // In the order of AllNotifies these are first update, cursor enter, cursor leave, cursor over,
  // activated, deactivated and text decided.
  const std::set<int> fixed = {0, 1, 3, 6, 18, 19, 24};
  ASSERT_EQ(AllNotifies().size(), 25u);
  for (int slot = 0; slot < 25; ++slot) {
    // A new subject and observer for each slot keep m_senders down to this slot's two calls, so
    // index 0 is the explicit sender's call and index 1 the null one's.
    CEventSubject subject(&defaultSender);
    RecordingObserver observer;
    subject.AddObserver(&observer);
    AllNotifies()[size_t(slot)](subject, &given);
    AllNotifies()[size_t(slot)](subject, nullptr);
    ASSERT_EQ(observer.m_senders.size(), 2u) << "slot " << slot;
    // Slot 2, cursor move, reports the sender it was given; slot 3, cursor leave, reports the
    // default although another was passed.
    EXPECT_EQ(observer.m_senders[0], fixed.count(slot) ? &defaultSender : &given) << slot;
    EXPECT_EQ(observer.m_senders[1], &defaultSender) << "slot " << slot;
  }
}

TEST(EventSubject, MaskStopsOnlyItsSlot) {
  CEventSubject subject;
  RecordingObserver observer;
  subject.AddObserver(&observer);
  subject.SetMask(partsengine::kEventButton, 1);
  subject.NotifyButton(1, 2, 1, nullptr);
  subject.NotifyCursorMove(3, 4, nullptr);
  subject.NotifyKeyDown(13, nullptr);
  // The subject was made without a default sender and the calls pass null, so the observer writes
  // "null" as the sender.
  EXPECT_EQ(observer.m_lines, (std::vector<std::string>{"move null 3 4", "keydown null 13"}));
  subject.SetMask(partsengine::kEventButton, 0);
  subject.NotifyButton(1, 2, 1, nullptr);
  EXPECT_EQ(observer.m_lines.back(), "button null 1 2 1");
}

TEST(EventSubject, ObserverListKeepsOneEntryEachAndItsOrder) {
  CEventSubject subject;
  RecordingObserver a, b, c, stranger;
  subject.NotifyKeyUp(1, nullptr);  // no observers: nothing happens
  subject.AddObserver(&a);
  subject.AddObserver(&b);
  subject.AddObserver(&a);
  subject.AddObserver(nullptr);
  subject.AddObserver(&c);
  // The second add of a and the add of null leave no trace, and a keeps its first place.
  EXPECT_EQ(subject.GetObservers(), (std::vector<IEventObserver*>{&a, &b, &c}));
  subject.RemoveObserver(&stranger);
  subject.RemoveObserver(nullptr);
  EXPECT_EQ(subject.GetObservers().size(), 3u);
  subject.RemoveObserver(&b);
  EXPECT_EQ(subject.GetObservers(), (std::vector<IEventObserver*>{&a, &c}));
  subject.NotifyKeyUp(5, nullptr);
  // One line, although a was added twice: a duplicate entry would have delivered the event twice.
  EXPECT_EQ(a.m_lines.size(), 1u);
  EXPECT_TRUE(b.m_lines.empty());
}

TEST(EventObserverBase, ForwardsWithItselfAsSenderAndTheFirstUpdateOnce) {
  // Each component is both observer and subject, so events run from view through component to end.
  // The ids 3 and 5 tell in the recorded lines which of them was the sender.
  FakeComponent view(3, 0), component(5, 0);
  RecordingObserver end;
  view.AddObserver(&component);
  component.AddObserver(&end);
  component.AddObserver(&end);
  view.OnFirstUpdate(nullptr);
  view.OnFirstUpdate(nullptr);
  view.OnButton(nullptr, 8, 9, 2);
  view.OnCheckChanged(nullptr, 1);
  // Every line names 5, not 3, because the component puts itself in as sender. The two first
  // updates come out as one "first 5", while button and check pass unfiltered.
  EXPECT_EQ(end.m_lines, (std::vector<std::string>{"first 5", "button 5 8 9 2", "check 5 1"}));

  // A second view's first update still reaches the component, which already forwarded one.
  FakeComponent otherView(4, 0);
  // The first view already holds back its own second update, so a fresh view is needed to show
  // that the component has the same guard.
  otherView.AddObserver(&component);
  otherView.OnFirstUpdate(nullptr);
  EXPECT_EQ(end.m_lines.size(), 3u);
}

}  // namespace
