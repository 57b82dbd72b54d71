// The observer interface of parts events (25 slots) and the identity of an event's sender.
#pragma once

#include <cstdint>

// Identifies who sent an event. Receivers that need the sending part (the GUI message list) ask
// for its parts number and tag; only a parts component answers anything but "no sender".
class IEventSender {
 public:
  virtual ~IEventSender() = default;
  // The sender's parts number; 0 when it is not a component.
  virtual int32_t GetSenderNumber() const { return 0; }
  // The sender's model tag; -1 when it is not a component.
  virtual int32_t GetSenderTag() const { return -1; }
};

namespace partsengine {

// The slot numbers of the 25 events, also the indices of a subject's event mask.
enum EventSlot : int {
  kEventFirstUpdate = 0,
  kEventCursorEnter,
  kEventCursorMove,
  kEventCursorLeave,
  kEventWheel,
  kEventButton,
  kEventCursorOver,
  kEventDragStart,
  kEventDragMove,
  kEventDragEnd,
  kEventDragEnter,
  kEventDragOver,
  kEventDrop,
  kEventDragLeave,
  kEventKeyDown,
  kEventKeyHeld,
  kEventKeyRepeat,
  kEventKeyUp,
  kEventActivated,
  kEventDeactivated,
  kEventScrollChanged,
  kEventTextChanged,
  kEventCheckChanged,
  kEventSelectionChanged,
  kEventTextDecided,
  kEventSlotCount,
};

}  // namespace partsengine

// Receives parts events. Every slot takes the sender first (may be null), then its own
// arguments; results are not used.
class IEventObserver {
 public:
  virtual void OnFirstUpdate(IEventSender* sender) = 0;
  virtual void OnCursorEnter(IEventSender* sender, int32_t x, int32_t y) = 0;
  virtual void OnCursorMove(IEventSender* sender, int32_t x, int32_t y) = 0;
  virtual void OnCursorLeave(IEventSender* sender, int32_t x, int32_t y) = 0;
  virtual void OnWheel(IEventSender* sender, int32_t first, int32_t second) = 0;
  // button: 1 left, 2 right, 4 middle.
  virtual void OnButton(IEventSender* sender, int32_t x, int32_t y, int32_t button) = 0;
  virtual void OnCursorOver(IEventSender* sender, int32_t x, int32_t y, int32_t hoverMs) = 0;
  virtual void OnDragStart(IEventSender* sender) = 0;
  virtual void OnDragMove(IEventSender* sender, int32_t startX, int32_t startY, int32_t x,
                          int32_t y) = 0;
  virtual void OnDragEnd(IEventSender* sender) = 0;
  virtual void OnDragEnter(IEventSender* sender, int32_t dragged) = 0;
  virtual void OnDragOver(IEventSender* sender, int32_t dragged, int32_t x, int32_t y) = 0;
  virtual void OnDrop(IEventSender* sender, int32_t dragged, int32_t x, int32_t y) = 0;
  virtual void OnDragLeave(IEventSender* sender, int32_t dragged) = 0;
  virtual void OnKeyDown(IEventSender* sender, int32_t key) = 0;
  virtual void OnKeyHeld(IEventSender* sender, int32_t key) = 0;
  virtual void OnKeyRepeat(IEventSender* sender, int32_t key) = 0;
  virtual void OnKeyUp(IEventSender* sender, int32_t key) = 0;
  virtual void OnActivated(IEventSender* sender) = 0;
  virtual void OnDeactivated(IEventSender* sender) = 0;
  virtual void OnScrollChanged(IEventSender* sender, int32_t first, int32_t second) = 0;
  virtual void OnTextChanged(IEventSender* sender) = 0;
  // checked: the new check state, 0 or 1.
  virtual void OnCheckChanged(IEventSender* sender, int32_t checked) = 0;
  virtual void OnSelectionChanged(IEventSender* sender, int32_t index) = 0;
  virtual void OnTextDecided(IEventSender* sender) = 0;
  virtual ~IEventObserver() = default;
};
