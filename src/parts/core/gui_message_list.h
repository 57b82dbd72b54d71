// CGUIMessageList: turns the events of a scene's components and input controllers into script
// messages, in a main queue and a pending queue of the frame's cursor-enter messages.
//
// The two queues together hold at most kMaxMessages unread messages: past it the oldest is
// dropped (the main queue's first, else the pending queue's), and the list says so once in the
// debug output. A game that never reads its messages so stays flat in memory, and the saved
// parts state holds at most the bound.
//
// Record: the main queue, then the pending queue (read from version 6 on); each queue is int32
// count and that many message records; a count of 0 or with the top bit set is an empty queue.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "parts/core/event_observer.h"
#include "parts/core/gui_message.h"
#include "platform/file_image.h"

namespace partsengine {

class CGUIMessageList : public IEventObserver {
 public:
  using Queue = std::deque<std::unique_ptr<CGUIMessage>>;
  // About four and a half minutes of one message a frame at 60 a second, several seconds of a
  // busy frame's dozens: a game that reads its messages each frame, or after a pause of seconds,
  // loses none.
  static constexpr size_t kMaxMessages = 16384;

  CGUIMessageList() = default;
  CGUIMessageList(const CGUIMessageList&) = delete;
  CGUIMessageList& operator=(const CGUIMessageList&) = delete;
  ~CGUIMessageList() override = default;

  // Each slot appends one message of its kind (1..25) with the sender's number and tag (0 and
  // -1 without a sender); cursor enter goes to the pending queue, the rest to the main queue.
  void OnFirstUpdate(IEventSender* sender) override;
  void OnCursorEnter(IEventSender* sender, int32_t x, int32_t y) override;
  void OnCursorMove(IEventSender* sender, int32_t x, int32_t y) override;
  void OnCursorLeave(IEventSender* sender, int32_t x, int32_t y) override;
  void OnWheel(IEventSender* sender, int32_t first, int32_t second) override;
  void OnButton(IEventSender* sender, int32_t x, int32_t y, int32_t button) override;
  void OnCursorOver(IEventSender* sender, int32_t x, int32_t y, int32_t hoverMs) override;
  void OnDragStart(IEventSender* sender) override;
  void OnDragMove(IEventSender* sender, int32_t startX, int32_t startY, int32_t x,
                  int32_t y) override;
  void OnDragEnd(IEventSender* sender) override;
  void OnDragEnter(IEventSender* sender, int32_t dragged) override;
  void OnDragOver(IEventSender* sender, int32_t dragged, int32_t x, int32_t y) override;
  void OnDrop(IEventSender* sender, int32_t dragged, int32_t x, int32_t y) override;
  void OnDragLeave(IEventSender* sender, int32_t dragged) override;
  void OnKeyDown(IEventSender* sender, int32_t key) override;
  void OnKeyHeld(IEventSender* sender, int32_t key) override;
  void OnKeyRepeat(IEventSender* sender, int32_t key) override;
  void OnKeyUp(IEventSender* sender, int32_t key) override;
  void OnActivated(IEventSender* sender) override;
  void OnDeactivated(IEventSender* sender) override;
  void OnScrollChanged(IEventSender* sender, int32_t first, int32_t second) override;
  void OnTextChanged(IEventSender* sender) override;
  void OnCheckChanged(IEventSender* sender, int32_t checked) override;
  void OnSelectionChanged(IEventSender* sender, int32_t index) override;
  void OnTextDecided(IEventSender* sender) override;

  // Moves the pending messages, in order, behind the main queue (once at the end of a frame).
  void Flush();
  // Deletes every message of both queues.
  void DeleteAllAndClear();
  // Deletes the first message of the main queue (nothing when empty).
  void RemoveFirst();
  // The first message of the main queue; null when empty.
  const CGUIMessage* GetFirst() const;

  const Queue& GetMainQueue() const { return m_main; }
  const Queue& GetPendingQueue() const { return m_pending; }

  void WriteBinary(fileimage::CFileImageMaker& out) const;
  // Replaces both queues. Stops with false at the first record that runs past the end; the
  // messages read so far stay. A record of more than the bound keeps its newest messages: the
  // older ones are passed over without being made, and the list says once that it dropped some.
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in);

 private:
  CGUIMessage& Append(Queue& queue, IEventSender* sender, int32_t kind);
  // The line about dropped messages, once in the list's life.
  void TellDrop();
  // Drops the oldest messages until the queues hold at most `room` together.
  void DropOldest(size_t room);

  Queue m_main;
  Queue m_pending;
  bool m_dropTold = false;
};

}  // namespace partsengine
