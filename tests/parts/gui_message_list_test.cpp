// Events become script messages: kinds, arguments, senders, the pending queue and the records.
#include "parts/core/gui_message_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "data/heap_watch.h"
#include "platform/debug_output.h"
#include "support/parts/recording_observer.h"

namespace {

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageMaker;
using omrtest::FakeComponent;
using partsengine::CEventSubject;
using partsengine::CGUIMessage;
using partsengine::CGUIMessageList;

// The debug lines the list writes while alive, of which those about dropped messages.
class DropNotices {
 public:
  DropNotices()
      : m_hook(platform::AddDebugOutputHook([this](std::string_view text) {
          if (text.find(std::to_string(CGUIMessageList::kMaxMessages)) != text.npos) ++m_count;
        })) {}
  ~DropNotices() { platform::RemoveDebugOutputHook(m_hook); }
  int Count() const { return m_count; }

 private:
  int m_count = 0;
  int m_hook;
};

std::vector<int32_t> Kinds(const CGUIMessageList::Queue& queue) {
  std::vector<int32_t> kinds;
  for (const auto& m : queue) kinds.push_back(m->GetKind());
  return kinds;
}

TEST(GUIMessageList, EverySlotGivesItsKindAndArguments) {
  struct Case {
    std::function<void(CGUIMessageList&, IEventSender*)> raise;
    int32_t kind;
    std::vector<int32_t> ints;  // int arguments in order
  };
  const std::vector<Case> cases = {
      {[](auto& l, auto* s) { l.OnFirstUpdate(s); }, 23, {}},
      {[](auto& l, auto* s) { l.OnCursorMove(s, 1, 2); }, 2, {1, 2}},
      {[](auto& l, auto* s) { l.OnCursorLeave(s, 1, 2); }, 3, {1, 2}},
      {[](auto& l, auto* s) { l.OnWheel(s, -1, 2); }, 4, {-1, 2}},
      {[](auto& l, auto* s) { l.OnButton(s, 1, 2, 4); }, 5, {1, 2, 4}},
      {[](auto& l, auto* s) { l.OnCursorOver(s, 1, 2, 300); }, 6, {1, 2, 300}},
      {[](auto& l, auto* s) { l.OnDragStart(s); }, 7, {}},
      {[](auto& l, auto* s) { l.OnDragMove(s, 1, 2, 3, 4); }, 8, {1, 2, 3, 4}},
      {[](auto& l, auto* s) { l.OnDragEnd(s); }, 9, {}},
      {[](auto& l, auto* s) { l.OnDragEnter(s, 77); }, 10, {77}},
      {[](auto& l, auto* s) { l.OnDragOver(s, 77, 1, 2); }, 11, {77, 1, 2}},
      {[](auto& l, auto* s) { l.OnDrop(s, 77, 1, 2); }, 12, {77, 1, 2}},
      {[](auto& l, auto* s) { l.OnDragLeave(s, 77); }, 13, {77}},
      {[](auto& l, auto* s) { l.OnKeyDown(s, 13); }, 14, {13}},
      {[](auto& l, auto* s) { l.OnKeyHeld(s, 13); }, 15, {13}},
      {[](auto& l, auto* s) { l.OnKeyRepeat(s, 13); }, 16, {13}},
      {[](auto& l, auto* s) { l.OnKeyUp(s, 13); }, 17, {13}},
      {[](auto& l, auto* s) { l.OnActivated(s); }, 18, {}},
      {[](auto& l, auto* s) { l.OnDeactivated(s); }, 19, {}},
      {[](auto& l, auto* s) { l.OnScrollChanged(s, 5, 6); }, 20, {5, 6}},
      {[](auto& l, auto* s) { l.OnTextChanged(s); }, 21, {}},
      {[](auto& l, auto* s) { l.OnSelectionChanged(s, 4); }, 24, {4}},
      {[](auto& l, auto* s) { l.OnTextDecided(s); }, 25, {}},
  };
  FakeComponent part(1234, 9);
  for (const Case& c : cases) {
    CGUIMessageList list;
    c.raise(list, &part);
    ASSERT_EQ(list.GetMainQueue().size(), 1u) << c.kind;
    const CGUIMessage& m = *list.GetFirst();
    EXPECT_EQ(m.GetKind(), c.kind);
    EXPECT_EQ(m.GetSender(), 1234);
    EXPECT_EQ(m.GetTag(), 9);
    ASSERT_EQ(m.GetArgCount(), int32_t(c.ints.size())) << c.kind;
    for (size_t i = 0; i < c.ints.size(); ++i) {
      EXPECT_EQ(m.GetArgType(int32_t(i)), 1);
      EXPECT_EQ(m.GetArgInt(int32_t(i)), c.ints[i]) << c.kind;
    }
  }

  CGUIMessageList list;
  list.OnCheckChanged(&part, 1);
  const CGUIMessage& check = *list.GetFirst();
  EXPECT_EQ(check.GetKind(), 22);
  ASSERT_EQ(check.GetArgCount(), 1);
  EXPECT_EQ(check.GetArgType(0), 3);
  EXPECT_TRUE(check.GetArgBool(0));
  // Outside the arguments: the empty answers.
  EXPECT_EQ(check.GetArgType(1), 0);
  EXPECT_EQ(check.GetArgInt(-1), 0);
  EXPECT_EQ(check.GetArgString(5), "");
}

TEST(GUIMessageList, CursorEnterComesAfterTheFramesOtherMessages) {
  FakeComponent a(100, 1), b(200, 2);
  CGUIMessageList list;
  a.AddObserver(&list);
  b.AddObserver(&list);
  b.OnCursorEnter(nullptr, 5, 6);  // raised first
  a.OnCursorLeave(nullptr, 5, 6);
  EXPECT_EQ(Kinds(list.GetMainQueue()), (std::vector<int32_t>{3}));
  list.Flush();
  EXPECT_EQ(Kinds(list.GetMainQueue()), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(list.GetMainQueue()[0]->GetSender(), 100);
  EXPECT_EQ(list.GetMainQueue()[1]->GetSender(), 200);
  EXPECT_TRUE(list.GetPendingQueue().empty());
}

TEST(GUIMessageList, EventsTravelFromAnInputObjectThroughViewAndComponent) {
  // input object -> view -> component -> message list, as a plain part chains them.
  FakeComponent view(0, 0), component(300, 8);
  CEventSubject input(&view);
  CGUIMessageList list;
  input.AddObserver(&view);
  view.AddObserver(&component);
  component.AddObserver(&list);
  input.NotifyFirstUpdate(nullptr);
  input.NotifyButton(10, 20, 1, nullptr);
  input.NotifyCursorEnter(10, 20, nullptr);
  input.NotifyFirstUpdate(nullptr);  // dropped by the view
  list.Flush();
  EXPECT_EQ(Kinds(list.GetMainQueue()), (std::vector<int32_t>{23, 5, 1}));
  for (const auto& m : list.GetMainQueue()) {
    EXPECT_EQ(m->GetSender(), 300);
    EXPECT_EQ(m->GetTag(), 8);
  }
  list.RemoveFirst();
  EXPECT_EQ(list.GetFirst()->GetArgInt(2), 1);
  list.DeleteAllAndClear();
  EXPECT_EQ(list.GetFirst(), nullptr);
}

TEST(GUIMessageList, InputControllerEventsCarryNoSender) {
  CEventSubject input;  // an input controller's subject: no default sender
  CGUIMessageList list;
  input.AddObserver(&list);
  input.NotifyKeyDown(32, nullptr);
  input.NotifyCursorMove(7, 8, nullptr);
  ASSERT_EQ(list.GetMainQueue().size(), 2u);
  for (const auto& m : list.GetMainQueue()) {
    EXPECT_EQ(m->GetSender(), 0);
    EXPECT_EQ(m->GetTag(), -1);
  }
}

TEST(GUIMessageList, RecordRoundTripsBothQueuesAndEveryArgumentType) {
  FakeComponent part(42, 7);
  CGUIMessageList list;
  list.OnButton(&part, 1, 2, 1);
  list.OnCheckChanged(&part, 0);
  list.OnCursorEnter(&part, 3, 4);

  CFileImageMaker out;
  list.WriteBinary(out);
  // A read image may also hold float and text arguments and unknown types.
  CFileImageMaker extra;
  extra.WriteInt(1);         // main queue: one message
  extra.WriteInt(9);         // sender
  extra.WriteInt(-1);        // tag
  extra.WriteInt(2);         // kind
  extra.WriteInt(3);         // arguments
  extra.WriteInt(2);         // float
  extra.WriteFloat(1.5f);    //
  extra.WriteInt(4);         // text
  extra.WriteString("abc");  //
  extra.WriteInt(99);        // unknown type: no value
  extra.WriteInt(0);         // pending queue: empty

  CGUIMessageList back;
  CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
  ASSERT_TRUE(back.ReadBinary(6, in));
  EXPECT_EQ(in.GetRemaining(), 0u);
  EXPECT_EQ(Kinds(back.GetMainQueue()), (std::vector<int32_t>{5, 22}));
  EXPECT_EQ(Kinds(back.GetPendingQueue()), (std::vector<int32_t>{1}));
  EXPECT_FALSE(back.GetMainQueue()[1]->GetArgBool(0));
  EXPECT_EQ(back.GetMainQueue()[0]->GetTag(), 7);

  CFileImageAnalyser in2(extra.GetImage().data(), extra.GetImage().size());
  ASSERT_TRUE(back.ReadBinary(6, in2));
  const CGUIMessage& m = *back.GetFirst();
  EXPECT_EQ(m.GetArgType(0), 2);
  EXPECT_EQ(m.GetArgFloat(0), 1.5f);
  EXPECT_EQ(m.GetArgString(1), "abc");
  EXPECT_EQ(m.GetArgType(2), 99);
  EXPECT_TRUE(back.GetPendingQueue().empty());
}

TEST(GUIMessageList, OlderAndOddQueueCounts) {
  FakeComponent part(42, 7);
  CGUIMessageList list;
  list.OnKeyUp(&part, 1);
  list.OnCursorEnter(&part, 3, 4);
  CFileImageMaker out;
  list.WriteBinary(out);

  // Version 5 has no pending queue: its bytes stay unread.
  CGUIMessageList v5;
  CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
  ASSERT_TRUE(v5.ReadBinary(5, in));
  EXPECT_EQ(v5.GetMainQueue().size(), 1u);
  EXPECT_TRUE(v5.GetPendingQueue().empty());
  EXPECT_GT(in.GetRemaining(), 0u);

  // A count with the top bit set is an empty queue.
  CFileImageMaker odd;
  odd.WriteUInt(0x80000001u);
  odd.WriteInt(0);
  CFileImageAnalyser oddIn(odd.GetImage().data(), odd.GetImage().size());
  ASSERT_TRUE(v5.ReadBinary(6, oddIn));
  EXPECT_TRUE(v5.GetMainQueue().empty());
}

TEST(GUIMessageList, DamagedRecordsFailAndKeepWhatWasRead) {
  FakeComponent part(42, 7);
  CGUIMessageList list;
  list.OnKeyUp(&part, 1);
  list.OnDrop(&part, 5, 6, 7);
  CFileImageMaker out;
  list.WriteBinary(out);
  const auto& image = out.GetImage();

  // Cut inside the second message's arguments: the first stays, the second is dropped.
  CGUIMessageList back;
  CFileImageAnalyser cut(image.data(), image.size() - 4 - 6);
  EXPECT_FALSE(back.ReadBinary(6, cut));
  EXPECT_EQ(Kinds(back.GetMainQueue()), (std::vector<int32_t>{17}));

  // Counts larger than the image could hold fail before anything is made.
  for (int32_t count : {1000000, 0x7FFFFFFF}) {
    CFileImageMaker big;
    big.WriteInt(count);
    big.WriteInt(0);
    CFileImageAnalyser in(big.GetImage().data(), big.GetImage().size());
    EXPECT_FALSE(back.ReadBinary(6, in)) << count;
    EXPECT_TRUE(back.GetMainQueue().empty());
  }
  CFileImageMaker args;
  for (int32_t v : {1, 0, 0, 5, 0x7FFFFFFF}) args.WriteInt(v);
  CFileImageAnalyser argsIn(args.GetImage().data(), args.GetImage().size());
  EXPECT_FALSE(back.ReadBinary(6, argsIn));
  // The script's first-message reads on an empty list.
  EXPECT_EQ(back.GetFirst(), nullptr);
  back.RemoveFirst();
}

constexpr int32_t kBound = int32_t(CGUIMessageList::kMaxMessages);

TEST(GUIMessageList, UnreadMessagesPastTheBoundDropTheOldestFirstAndSaySoOnce) {
  FakeComponent part(42, 7);
  DropNotices notices;
  CGUIMessageList list;
  for (int32_t key = 0; key < kBound; ++key) list.OnKeyDown(&part, key);
  EXPECT_EQ(notices.Count(), 0);
  ASSERT_EQ(list.GetMainQueue().size(), size_t(kBound));

  for (int32_t key = kBound; key < kBound + 3; ++key) list.OnKeyDown(&part, key);
  ASSERT_EQ(list.GetMainQueue().size(), size_t(kBound));
  EXPECT_EQ(list.GetFirst()->GetArgInt(0), 3);
  EXPECT_EQ(list.GetMainQueue().back()->GetArgInt(0), kBound + 2);
  // A pending cursor enter counts too; the main queue's oldest goes first.
  list.OnCursorEnter(&part, 9, 9);
  EXPECT_EQ(list.GetMainQueue().size() + list.GetPendingQueue().size(), size_t(kBound));
  EXPECT_EQ(list.GetFirst()->GetArgInt(0), 4);
  list.Flush();
  EXPECT_EQ(list.GetMainQueue().back()->GetKind(), 1);
  EXPECT_EQ(notices.Count(), 1);

  // The saved state holds the bound; a record of more keeps its newest messages.
  CFileImageMaker out;
  list.WriteBinary(out);
  CFileImageAnalyser count(out.GetImage().data(), 4);
  int32_t written = 0;
  ASSERT_TRUE(count.ReadInt(written));
  EXPECT_EQ(written, kBound);
  CFileImageMaker big;
  big.WriteInt(kBound + 5);
  for (int32_t key = 0; key < kBound + 5; ++key) {
    CGUIMessage message(42, 7, 14);
    message.AddInt(key);
    message.WriteBinary(big);
  }
  big.WriteInt(0);
  CGUIMessageList back;
  CFileImageAnalyser in(big.GetImage().data(), big.GetImage().size());
  ASSERT_TRUE(back.ReadBinary(6, in));
  ASSERT_EQ(back.GetMainQueue().size(), size_t(kBound));
  EXPECT_EQ(back.GetFirst()->GetArgInt(0), 5);
  for (int i = 0; i < 10; ++i) back.OnKeyDown(&part, -1);
  EXPECT_EQ(notices.Count(), 2);  // once for each list, however much each drops
}

// A record of far more messages than the bound, in both queues, with every kind of argument in
// the part passed over: only the newest are made, and what follows the record is read in place.
TEST(GUIMessageList, ARecordPastTheBoundMakesOnlyItsNewestMessages) {
  constexpr int32_t kOlder = 200000;
  const std::function<void(CGUIMessage&, CFileImageMaker&)> kWriters[] = {
      [](CGUIMessage& m, CFileImageMaker& out) { m.WriteBinary(out); },
      [](CGUIMessage& m, CFileImageMaker& out) {
        m.AddBool(true);
        m.WriteBinary(out);
      },
      [](CGUIMessage&, CFileImageMaker& out) {  // a float, a text and an unknown type
        for (int32_t v : {1, 2, 3, 3, 2}) out.WriteInt(v);
        out.WriteFloat(0.5f);
        out.WriteInt(4);
        out.WriteString("older");
        out.WriteInt(77);
      },
  };
  CFileImageMaker out;
  for (int queue = 0; queue < 2; ++queue) {
    out.WriteInt(kOlder + kBound);
    for (int32_t i = 0; i < kOlder; ++i) {
      CGUIMessage m(1, 2, 3);
      kWriters[i % 3](m, out);
    }
    for (int32_t key = 0; key < kBound; ++key) {
      CGUIMessage m(42, 7, 14);
      m.AddInt(queue * kBound + key);
      m.WriteBinary(out);
    }
  }
  out.WriteInt(0x5EED);

  DropNotices notices;
  CGUIMessageList back;
  CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
  const omrtest::HeapWatch watch;
  ASSERT_TRUE(back.ReadBinary(6, in));
  // Each message made takes two allocations (itself and its arguments), the queues a few more:
  // the passed-over 400,000 make none.
  EXPECT_LT(watch.Allocations(), uint64_t(3 * 2 * kBound));
  EXPECT_EQ(back.GetMainQueue().size() + back.GetPendingQueue().size(), size_t(kBound));
  EXPECT_EQ(back.GetMainQueue().size(), 0u);
  EXPECT_EQ(back.GetPendingQueue().front()->GetArgInt(0), kBound);
  EXPECT_EQ(back.GetPendingQueue().back()->GetArgInt(0), 2 * kBound - 1);
  EXPECT_EQ(notices.Count(), 1);
  int32_t after = 0;
  ASSERT_TRUE(in.ReadInt(after));
  EXPECT_EQ(after, 0x5EED);

  // A damaged record among those passed over fails the read as it does among those made.
  CFileImageMaker cut;
  cut.WriteInt(kBound + 1);
  for (int32_t v : {1, 2, 3, 1, 4}) cut.WriteInt(v);
  cut.WriteStringBytes(std::string(kBound * 20, 'x'));  // a text without its NUL
  CFileImageAnalyser cutIn(cut.GetImage().data(), cut.GetImage().size());
  EXPECT_FALSE(back.ReadBinary(6, cutIn));
  EXPECT_EQ(back.GetFirst(), nullptr);
}

TEST(GUIMessageList, AGameThatReadsEachFrameOrAfterAPauseLosesNothing) {
  FakeComponent part(42, 7);
  DropNotices notices;
  CGUIMessageList list;
  int32_t sent = 0, read = 0;
  // Each frame a few messages, read the same frame; then a pause of a few thousand frames at
  // four messages a frame, as many as the bound, read at once after it.
  for (int frame = 0; frame < 3 * kBound; ++frame) {
    for (int i = 0; i < 2; ++i) list.OnKeyDown(&part, sent++);
    list.Flush();
    for (; list.GetFirst(); list.RemoveFirst()) EXPECT_EQ(list.GetFirst()->GetArgInt(0), read++);
  }
  for (int frame = 0; frame < kBound / 4; ++frame)
    for (int i = 0; i < 4; ++i) list.OnKeyDown(&part, sent++);
  for (; list.GetFirst(); list.RemoveFirst()) EXPECT_EQ(list.GetFirst()->GetArgInt(0), read++);
  EXPECT_EQ(read, sent);
  EXPECT_EQ(notices.Count(), 0);
}

}  // namespace
