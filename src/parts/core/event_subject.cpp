// Event fan-out with masks, and the forwarding observer base.
#include "parts/core/event_subject.h"

#include <algorithm>

namespace partsengine {

/* ===== subject ===== */

void CEventSubject::AddObserver(IEventObserver* observer) {
  if (!observer) return;
  // The search compares pointers, so an observer is called at most once per event, and a single
  // RemoveObserver undoes any number of adds.
  if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end()) return;
  // Appending makes the order of adding the order of calls in a notify. It may also move the
  // vector's storage, which would break a notify loop that is still walking the list.
  m_observers.push_back(observer);
}

void CEventSubject::RemoveObserver(IEventObserver* observer) {
  if (!observer) return;
  auto it = std::find(m_observers.begin(), m_observers.end(), observer);
  // Erasing closes the gap and keeps the remaining observers in their calling order. One erase is
  // enough, since AddObserver lets no duplicates in.
  if (it != m_observers.end()) m_observers.erase(it);
}

void CEventSubject::SetMask(int slot, int32_t value) {
  // Slots 0 to 24 are stored; any other number is dropped without telling the caller. The test has
  // to come before the cast, which would turn a negative slot into a huge index.
  if (slot >= 0 && slot < kEventSlotCount) m_mask[size_t(slot)] = value;
}

int32_t CEventSubject::GetMask(int slot) const {
  // A slot out of range reads as 0, the same answer as for a slot that is not suppressed.
  return slot >= 0 && slot < kEventSlotCount ? m_mask[size_t(slot)] : 0;
}

// The result can still be null: a subject made without a default sender and never given one hands
// null on to its observers.
IEventSender* CEventSubject::GetSender(IEventSender* sender) const {
  return sender ? sender : m_defaultSender;
}

// The slot must already be in range here; the notify methods pass EventSlot constants. The mask
// starts out all zero, so every event passes until SetMask stores something else.
bool CEventSubject::Pass(int slot) const { return m_mask[size_t(slot)] == 0; }

// Slots 0, 1, 3, 6, 18, 19 and 24 always carry the default sender; the others the given one
// (or the default when none is given).
#define OMR_NOTIFY(slot, call, who)                               \
  do {                                                            \
    if (!Pass(slot)) return;                                      \
    IEventSender* s = who;                                        \
    for (IEventObserver * observer : m_observers) observer->call; \
  } while (0)

// The notify methods share the macro's path: the mask is tested first, and the macro's return
// leaves the notify method itself. Then the sender is settled once as s, and the observers are
// called one after another before the method returns. The call argument is pasted in as text,
// which is how it can use s and observer. After SetMask(0, 1), for example, this method returns
// before any observer is reached.
void CEventSubject::NotifyFirstUpdate(IEventSender*) {
  OMR_NOTIFY(kEventFirstUpdate, OnFirstUpdate(s), m_defaultSender);
}
void CEventSubject::NotifyCursorEnter(int32_t x, int32_t y, IEventSender*) {
  OMR_NOTIFY(kEventCursorEnter, OnCursorEnter(s, x, y), m_defaultSender);
}
// Unlike enter and leave, a move carries the sender it was given. For events forwarded by a
// CEventObserverBase both are the same object as long as the default sender set by its constructor
// stays in place; after SetDefaultSender they can differ.
void CEventSubject::NotifyCursorMove(int32_t x, int32_t y, IEventSender* sender) {
  OMR_NOTIFY(kEventCursorMove, OnCursorMove(s, x, y), GetSender(sender));
}
void CEventSubject::NotifyCursorLeave(int32_t x, int32_t y, IEventSender*) {
  OMR_NOTIFY(kEventCursorLeave, OnCursorLeave(s, x, y), m_defaultSender);
}
void CEventSubject::NotifyWheel(int32_t first, int32_t second, IEventSender* sender) {
  OMR_NOTIFY(kEventWheel, OnWheel(s, first, second), GetSender(sender));
}
void CEventSubject::NotifyButton(int32_t x, int32_t y, int32_t button, IEventSender* sender) {
  OMR_NOTIFY(kEventButton, OnButton(s, x, y, button), GetSender(sender));
}
void CEventSubject::NotifyCursorOver(int32_t x, int32_t y, int32_t hoverMs, IEventSender*) {
  OMR_NOTIFY(kEventCursorOver, OnCursorOver(s, x, y, hoverMs), m_defaultSender);
}
void CEventSubject::NotifyDragStart(IEventSender* sender) {
  OMR_NOTIFY(kEventDragStart, OnDragStart(s), GetSender(sender));
}
// The start point stays ahead of the second point; only the sender changes place, last here and
// first in the observer's slot.
void CEventSubject::NotifyDragMove(int32_t startX, int32_t startY, int32_t x, int32_t y,
                                   IEventSender* sender) {
  OMR_NOTIFY(kEventDragMove, OnDragMove(s, startX, startY, x, y), GetSender(sender));
}
void CEventSubject::NotifyDragEnd(IEventSender* sender) {
  OMR_NOTIFY(kEventDragEnd, OnDragEnd(s), GetSender(sender));
}
void CEventSubject::NotifyDragEnter(int32_t dragged, IEventSender* sender) {
  OMR_NOTIFY(kEventDragEnter, OnDragEnter(s, dragged), GetSender(sender));
}
void CEventSubject::NotifyDragOver(int32_t dragged, int32_t x, int32_t y, IEventSender* sender) {
  OMR_NOTIFY(kEventDragOver, OnDragOver(s, dragged, x, y), GetSender(sender));
}
void CEventSubject::NotifyDrop(int32_t dragged, int32_t x, int32_t y, IEventSender* sender) {
  OMR_NOTIFY(kEventDrop, OnDrop(s, dragged, x, y), GetSender(sender));
}
void CEventSubject::NotifyDragLeave(int32_t dragged, IEventSender* sender) {
  OMR_NOTIFY(kEventDragLeave, OnDragLeave(s, dragged), GetSender(sender));
}
void CEventSubject::NotifyKeyDown(int32_t key, IEventSender* sender) {
  OMR_NOTIFY(kEventKeyDown, OnKeyDown(s, key), GetSender(sender));
}
void CEventSubject::NotifyKeyHeld(int32_t key, IEventSender* sender) {
  OMR_NOTIFY(kEventKeyHeld, OnKeyHeld(s, key), GetSender(sender));
}
void CEventSubject::NotifyKeyRepeat(int32_t key, IEventSender* sender) {
  OMR_NOTIFY(kEventKeyRepeat, OnKeyRepeat(s, key), GetSender(sender));
}
void CEventSubject::NotifyKeyUp(int32_t key, IEventSender* sender) {
  OMR_NOTIFY(kEventKeyUp, OnKeyUp(s, key), GetSender(sender));
}
void CEventSubject::NotifyActivated(IEventSender*) {
  OMR_NOTIFY(kEventActivated, OnActivated(s), m_defaultSender);
}
void CEventSubject::NotifyDeactivated(IEventSender*) {
  OMR_NOTIFY(kEventDeactivated, OnDeactivated(s), m_defaultSender);
}
void CEventSubject::NotifyScrollChanged(int32_t first, int32_t second, IEventSender* sender) {
  OMR_NOTIFY(kEventScrollChanged, OnScrollChanged(s, first, second), GetSender(sender));
}
void CEventSubject::NotifyTextChanged(IEventSender* sender) {
  OMR_NOTIFY(kEventTextChanged, OnTextChanged(s), GetSender(sender));
}
// The value is handed on as given, without being brought to 0 or 1, so the caller has to pass one
// of the two.
void CEventSubject::NotifyCheckChanged(int32_t checked, IEventSender* sender) {
  OMR_NOTIFY(kEventCheckChanged, OnCheckChanged(s, checked), GetSender(sender));
}
void CEventSubject::NotifySelectionChanged(int32_t index, IEventSender* sender) {
  OMR_NOTIFY(kEventSelectionChanged, OnSelectionChanged(s, index), GetSender(sender));
}
void CEventSubject::NotifyTextDecided(IEventSender*) {
  OMR_NOTIFY(kEventTextDecided, OnTextDecided(s), m_defaultSender);
}

#undef OMR_NOTIFY

/* ===== observer base: forward with itself as sender ===== */

void CEventObserverBase::OnFirstUpdate(IEventSender*) {
  // The flag is set before the notify, so a first update that comes back here through an observer
  // stops at once. It is also set when the mask suppresses slot 0 or nobody is listening yet:
  // observers added or unmasked later do not get the missed event.
  if (m_firstUpdateForwarded) return;
  m_firstUpdateForwarded = true;
  m_subject.NotifyFirstUpdate(this);
}
// The incoming sender is dropped, so in a chain of bases each observer sees the link directly
// before it, not the origin. Forwarding is a direct nested call: two bases observing each other
// would recurse without end on events other than the first update.
void CEventObserverBase::OnCursorEnter(IEventSender*, int32_t x, int32_t y) {
  m_subject.NotifyCursorEnter(x, y, this);
}
void CEventObserverBase::OnCursorMove(IEventSender*, int32_t x, int32_t y) {
  m_subject.NotifyCursorMove(x, y, this);
}
void CEventObserverBase::OnCursorLeave(IEventSender*, int32_t x, int32_t y) {
  m_subject.NotifyCursorLeave(x, y, this);
}
void CEventObserverBase::OnWheel(IEventSender*, int32_t first, int32_t second) {
  m_subject.NotifyWheel(first, second, this);
}
void CEventObserverBase::OnButton(IEventSender*, int32_t x, int32_t y, int32_t button) {
  m_subject.NotifyButton(x, y, button, this);
}
void CEventObserverBase::OnCursorOver(IEventSender*, int32_t x, int32_t y, int32_t hoverMs) {
  m_subject.NotifyCursorOver(x, y, hoverMs, this);
}
void CEventObserverBase::OnDragStart(IEventSender*) { m_subject.NotifyDragStart(this); }
void CEventObserverBase::OnDragMove(IEventSender*, int32_t startX, int32_t startY, int32_t x,
                                    int32_t y) {
  m_subject.NotifyDragMove(startX, startY, x, y, this);
}
void CEventObserverBase::OnDragEnd(IEventSender*) { m_subject.NotifyDragEnd(this); }
void CEventObserverBase::OnDragEnter(IEventSender*, int32_t dragged) {
  m_subject.NotifyDragEnter(dragged, this);
}
void CEventObserverBase::OnDragOver(IEventSender*, int32_t dragged, int32_t x, int32_t y) {
  m_subject.NotifyDragOver(dragged, x, y, this);
}
void CEventObserverBase::OnDrop(IEventSender*, int32_t dragged, int32_t x, int32_t y) {
  m_subject.NotifyDrop(dragged, x, y, this);
}
void CEventObserverBase::OnDragLeave(IEventSender*, int32_t dragged) {
  m_subject.NotifyDragLeave(dragged, this);
}
void CEventObserverBase::OnKeyDown(IEventSender*, int32_t key) {
  m_subject.NotifyKeyDown(key, this);
}
void CEventObserverBase::OnKeyHeld(IEventSender*, int32_t key) {
  m_subject.NotifyKeyHeld(key, this);
}
void CEventObserverBase::OnKeyRepeat(IEventSender*, int32_t key) {
  m_subject.NotifyKeyRepeat(key, this);
}
void CEventObserverBase::OnKeyUp(IEventSender*, int32_t key) { m_subject.NotifyKeyUp(key, this); }
// Passing this has no effect on slots 18 and 19, since the subject puts its default sender in its
// place; the two agree unless SetDefaultSender has been called.
void CEventObserverBase::OnActivated(IEventSender*) { m_subject.NotifyActivated(this); }
void CEventObserverBase::OnDeactivated(IEventSender*) { m_subject.NotifyDeactivated(this); }
void CEventObserverBase::OnScrollChanged(IEventSender*, int32_t first, int32_t second) {
  m_subject.NotifyScrollChanged(first, second, this);
}
void CEventObserverBase::OnTextChanged(IEventSender*) { m_subject.NotifyTextChanged(this); }
void CEventObserverBase::OnCheckChanged(IEventSender*, int32_t checked) {
  m_subject.NotifyCheckChanged(checked, this);
}
void CEventObserverBase::OnSelectionChanged(IEventSender*, int32_t index) {
  m_subject.NotifySelectionChanged(index, this);
}
// The default sender is used here too, so replacing it changes whom observers see for slot 24,
// while OnTextChanged still reports this base.
void CEventObserverBase::OnTextDecided(IEventSender*) { m_subject.NotifyTextDecided(this); }

}  // namespace partsengine
