// The scene's GUI message list: one message per event, cursor enters held back to the frame's end.
#include "parts/core/gui_message_list.h"

#include "platform/codepage.h"
#include "platform/debug_output.h"

namespace partsengine {

namespace {

// A message record is at least sender, tag, kind and argument count.
constexpr size_t kMinMessageBytes = 16;

void WriteQueue(fileimage::CFileImageMaker& out, const CGUIMessageList::Queue& queue) {
  out.WriteInt(int32_t(queue.size()));
  for (const auto& message : queue) message->WriteBinary(out);
}

/* Reads a queue of records, making only the newest `room`: the older ones can only be dropped,
 * so they are passed over as bytes. `skipped` counts those passed over. */
bool ReadQueue(fileimage::CFileImageAnalyser& in, CGUIMessageList::Queue& queue, size_t room,
               size_t& skipped) {
  // Set before anything can fail, because ReadBinary looks at the number even when the read fails.
  skipped = 0;
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  if (count <= 0) return true;  // 0 or the top bit set: an empty queue
  // With 40 bytes left, 40 / 16 is 2, so a count of 3 is refused before any record is read.
  if (size_t(count) > in.GetRemaining() / kMinMessageBytes) return false;
  // With a count of 5 and room for 3, two records are passed over and the loop below makes the
  // last three. Records lie oldest first, so the newest are the ones kept.
  for (; size_t(count) - skipped > room; ++skipped)
    if (!CGUIMessage::SkipBinary(in)) return false;
  for (int32_t i = int32_t(skipped); i < count; ++i) {
    auto message = std::make_unique<CGUIMessage>();
    if (!message->ReadBinary(in)) return false;  // a half-read message is dropped
    queue.push_back(std::move(message));
  }
  return true;
}

}  // namespace

// Room is made before the message is added, so both queues together never go above kMaxMessages
// through here. The caller adds its arguments through the returned reference at once; a later
// Append may drop that message.
CGUIMessage& CGUIMessageList::Append(Queue& queue, IEventSender* sender, int32_t kind) {
  DropOldest(kMaxMessages - 1);
  // Without a sender the message carries number 0 and tag -1, the same values a default
  // CGUIMessage has.
  int32_t number = sender ? sender->GetSenderNumber() : 0;
  int32_t tag = sender ? sender->GetSenderTag() : -1;
  queue.push_back(std::make_unique<CGUIMessage>(number, tag, kind));
  return *queue.back();
}

/* ===== the 25 slots, kinds in slot order (first update 23, selection 24, decided 25) ===== */

void CGUIMessageList::OnFirstUpdate(IEventSender* sender) { Append(m_main, sender, 23); }
void CGUIMessageList::OnCursorEnter(IEventSender* sender, int32_t x, int32_t y) {
  // The enter waits in m_pending, where GetFirst does not see it, until Flush. A leave that
  // another part reports later in the same frame therefore still comes before it.
  CGUIMessage& m = Append(m_pending, sender, 1);
  m.AddInt(x);
  m.AddInt(y);
}
void CGUIMessageList::OnCursorMove(IEventSender* sender, int32_t x, int32_t y) {
  CGUIMessage& m = Append(m_main, sender, 2);
  m.AddInt(x);
  m.AddInt(y);
}
void CGUIMessageList::OnCursorLeave(IEventSender* sender, int32_t x, int32_t y) {
  CGUIMessage& m = Append(m_main, sender, 3);
  m.AddInt(x);
  m.AddInt(y);
}
void CGUIMessageList::OnWheel(IEventSender* sender, int32_t first, int32_t second) {
  CGUIMessage& m = Append(m_main, sender, 4);
  m.AddInt(first);
  m.AddInt(second);
}
void CGUIMessageList::OnButton(IEventSender* sender, int32_t x, int32_t y, int32_t button) {
  CGUIMessage& m = Append(m_main, sender, 5);
  m.AddInt(x);
  m.AddInt(y);
  m.AddInt(button);
}
void CGUIMessageList::OnCursorOver(IEventSender* sender, int32_t x, int32_t y, int32_t hoverMs) {
  CGUIMessage& m = Append(m_main, sender, 6);
  m.AddInt(x);
  m.AddInt(y);
  m.AddInt(hoverMs);
}
void CGUIMessageList::OnDragStart(IEventSender* sender) { Append(m_main, sender, 7); }
void CGUIMessageList::OnDragMove(IEventSender* sender, int32_t startX, int32_t startY, int32_t x,
                                 int32_t y) {
  // The order of the AddInt calls is the index the script reads by: the start point is at 0 and 1,
  // the current point at 2 and 3.
  CGUIMessage& m = Append(m_main, sender, 8);
  m.AddInt(startX);
  m.AddInt(startY);
  m.AddInt(x);
  m.AddInt(y);
}
void CGUIMessageList::OnDragEnd(IEventSender* sender) { Append(m_main, sender, 9); }
void CGUIMessageList::OnDragEnter(IEventSender* sender, int32_t dragged) {
  Append(m_main, sender, 10).AddInt(dragged);
}
void CGUIMessageList::OnDragOver(IEventSender* sender, int32_t dragged, int32_t x, int32_t y) {
  CGUIMessage& m = Append(m_main, sender, 11);
  m.AddInt(dragged);
  m.AddInt(x);
  m.AddInt(y);
}
void CGUIMessageList::OnDrop(IEventSender* sender, int32_t dragged, int32_t x, int32_t y) {
  CGUIMessage& m = Append(m_main, sender, 12);
  m.AddInt(dragged);
  m.AddInt(x);
  m.AddInt(y);
}
void CGUIMessageList::OnDragLeave(IEventSender* sender, int32_t dragged) {
  Append(m_main, sender, 13).AddInt(dragged);
}
void CGUIMessageList::OnKeyDown(IEventSender* sender, int32_t key) {
  Append(m_main, sender, 14).AddInt(key);
}
void CGUIMessageList::OnKeyHeld(IEventSender* sender, int32_t key) {
  Append(m_main, sender, 15).AddInt(key);
}
void CGUIMessageList::OnKeyRepeat(IEventSender* sender, int32_t key) {
  Append(m_main, sender, 16).AddInt(key);
}
void CGUIMessageList::OnKeyUp(IEventSender* sender, int32_t key) {
  Append(m_main, sender, 17).AddInt(key);
}
void CGUIMessageList::OnActivated(IEventSender* sender) { Append(m_main, sender, 18); }
void CGUIMessageList::OnDeactivated(IEventSender* sender) { Append(m_main, sender, 19); }
void CGUIMessageList::OnScrollChanged(IEventSender* sender, int32_t first, int32_t second) {
  CGUIMessage& m = Append(m_main, sender, 20);
  m.AddInt(first);
  m.AddInt(second);
}
void CGUIMessageList::OnTextChanged(IEventSender* sender) { Append(m_main, sender, 21); }
void CGUIMessageList::OnCheckChanged(IEventSender* sender, int32_t checked) {
  // The one kind here that carries a bool: any nonzero value becomes true, and the script must
  // read it with the bool getter.
  Append(m_main, sender, 22).AddBool(checked != 0);
}
void CGUIMessageList::OnSelectionChanged(IEventSender* sender, int32_t index) {
  Append(m_main, sender, 24).AddInt(index);
}
void CGUIMessageList::OnTextDecided(IEventSender* sender) { Append(m_main, sender, 25); }

/* ===== queues ===== */

void CGUIMessageList::Flush() {
  // Moving messages from one queue to the other leaves their total unchanged, so no limit has to
  // be checked here.
  for (auto& message : m_pending) m_main.push_back(std::move(message));
  m_pending.clear();
}

void CGUIMessageList::DeleteAllAndClear() {
  m_main.clear();
  m_pending.clear();
}

void CGUIMessageList::RemoveFirst() {
  if (!m_main.empty()) m_main.pop_front();
}

// The list keeps ownership; the pointer is good until the message is removed, dropped or cleared.
const CGUIMessage* CGUIMessageList::GetFirst() const {
  return m_main.empty() ? nullptr : m_main.front().get();
}

void CGUIMessageList::TellDrop() {
  // The notice appears once in the life of the list; clearing or loading the queues does not reset
  // the flag.
  if (m_dropTold) return;
  m_dropTold = true;
  DebugPrintLine(platform::Sys("【パーツメッセージ】読まれていないメッセージが%zu件を超えたため、"
                               "古いものから捨てます。"),
                 kMaxMessages);
}

// Trims both queues together to `room` messages, taking from the front of m_main and from
// m_pending only once m_main is empty. With 2 main, 3 pending and room 2, both main messages go
// and then one pending.
void CGUIMessageList::DropOldest(size_t room) {
  if (m_main.size() + m_pending.size() <= room) return;
  TellDrop();
  while (m_main.size() + m_pending.size() > room) (m_main.empty() ? m_pending : m_main).pop_front();
}

void CGUIMessageList::WriteBinary(fileimage::CFileImageMaker& out) const {
  WriteQueue(out, m_main);
  WriteQueue(out, m_pending);
}

bool CGUIMessageList::ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in) {
  // The old messages go first, so after a failed read the list holds only what was read before the
  // failure.
  DeleteAllAndClear();
  size_t skippedMain = 0, skippedPending = 0;
  // States below version 6 have no second queue, and reading one would take the bytes of whatever
  // follows. A failure in the main queue also stops before the second.
  const bool read = ReadQueue(in, m_main, kMaxMessages, skippedMain) &&
                    (version < 6 || ReadQueue(in, m_pending, kMaxMessages, skippedPending));
  if (skippedMain || skippedPending) TellDrop();
  // Each queue may have brought in up to kMaxMessages on its own, so their sum still has to be
  // trimmed.
  DropOldest(kMaxMessages);
  return read;
}

}  // namespace partsengine
