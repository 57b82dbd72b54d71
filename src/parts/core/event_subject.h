// CEventSubject fans one event out to its observers, filtered by a per-slot mask;
// CEventObserverBase is the observer that forwards everything it receives with itself as sender.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "parts/core/event_observer.h"

namespace partsengine {

// The observers are not owned; their owners remove them before they go. An observer must not
// add or remove observers of the subject that is notifying it: notify walks the live list.
class CEventSubject {
 public:
  CEventSubject() = default;
  explicit CEventSubject(IEventSender* defaultSender) : m_defaultSender(defaultSender) {}

  // A null observer or one already listed is ignored; otherwise appended.
  void AddObserver(IEventObserver* observer);
  // Removes the first equal entry; a null or unlisted observer is ignored.
  void RemoveObserver(IEventObserver* observer);
  const std::vector<IEventObserver*>& GetObservers() const { return m_observers; }

  void SetDefaultSender(IEventSender* sender) { m_defaultSender = sender; }
  IEventSender* GetDefaultSender() const { return m_defaultSender; }
  // A nonzero mask entry suppresses the event of that slot on this subject.
  void SetMask(int slot, int32_t value);
  int32_t GetMask(int slot) const;

  // The given sender, or the default sender when the given one is null.
  IEventSender* GetSender(IEventSender* sender) const;

  // One per slot, in slot order; the sender is last. Slots 0, 1, 3, 6, 18, 19 and 24 always hand
  // on the default sender, whatever sender is given.
  void NotifyFirstUpdate(IEventSender* sender);
  void NotifyCursorEnter(int32_t x, int32_t y, IEventSender* sender);
  void NotifyCursorMove(int32_t x, int32_t y, IEventSender* sender);
  void NotifyCursorLeave(int32_t x, int32_t y, IEventSender* sender);
  void NotifyWheel(int32_t first, int32_t second, IEventSender* sender);
  void NotifyButton(int32_t x, int32_t y, int32_t button, IEventSender* sender);
  void NotifyCursorOver(int32_t x, int32_t y, int32_t hoverMs, IEventSender* sender);
  void NotifyDragStart(IEventSender* sender);
  void NotifyDragMove(int32_t startX, int32_t startY, int32_t x, int32_t y, IEventSender* sender);
  void NotifyDragEnd(IEventSender* sender);
  void NotifyDragEnter(int32_t dragged, IEventSender* sender);
  void NotifyDragOver(int32_t dragged, int32_t x, int32_t y, IEventSender* sender);
  void NotifyDrop(int32_t dragged, int32_t x, int32_t y, IEventSender* sender);
  void NotifyDragLeave(int32_t dragged, IEventSender* sender);
  void NotifyKeyDown(int32_t key, IEventSender* sender);
  void NotifyKeyHeld(int32_t key, IEventSender* sender);
  void NotifyKeyRepeat(int32_t key, IEventSender* sender);
  void NotifyKeyUp(int32_t key, IEventSender* sender);
  void NotifyActivated(IEventSender* sender);
  void NotifyDeactivated(IEventSender* sender);
  void NotifyScrollChanged(int32_t first, int32_t second, IEventSender* sender);
  void NotifyTextChanged(IEventSender* sender);
  void NotifyCheckChanged(int32_t checked, IEventSender* sender);
  void NotifySelectionChanged(int32_t index, IEventSender* sender);
  void NotifyTextDecided(IEventSender* sender);

 private:
  // False when the mask suppresses the slot.
  bool Pass(int slot) const;

  std::vector<IEventObserver*> m_observers;
  IEventSender* m_defaultSender = nullptr;
  std::array<int32_t, kEventSlotCount> m_mask = {};
};

// Base of components, views and component sets: each event received is forwarded unchanged to
// its own observers with the base itself as sender. A first update is forwarded only the first
// time in the base's lifetime.
class CEventObserverBase : public IEventObserver, public IEventSender {
 public:
  CEventObserverBase() : m_subject(this) {}
  CEventObserverBase(const CEventObserverBase&) = delete;
  CEventObserverBase& operator=(const CEventObserverBase&) = delete;
  ~CEventObserverBase() override = default;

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

  virtual void AddObserver(IEventObserver* observer) { m_subject.AddObserver(observer); }
  virtual void RemoveObserver(IEventObserver* observer) { m_subject.RemoveObserver(observer); }

  CEventSubject& GetSubject() { return m_subject; }

 private:
  CEventSubject m_subject;
  bool m_firstUpdateForwarded = false;
};

}  // namespace partsengine
