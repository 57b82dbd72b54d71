// CComponentSet: the unnumbered internal parts a GUI control view builds its look from. The set
// owns them, observes their events, passes most on, and reports cursor enter, over and leave for
// the group as a whole.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "parts/core/event_subject.h"

namespace partsengine {

class CGUIComponent;
class CGUIComponentList;
class CLLPartsFactory;

class CComponentSet : public CEventObserverBase {
 public:
  // The cursor position the group events carry; (0, 0) when input is not ready.
  using CursorQuery = std::function<bool(int32_t& x, int32_t& y)>;

  CComponentSet(CLLPartsFactory* factory, CGUIComponentList* list, CGUIComponent* owner);
  ~CComponentSet() override;

  void SetCursorQuery(CursorQuery query) { m_cursor = std::move(query); }

  // A new component numbered 1, observed by the set.
  CGUIComponent* CreateComponent();
  // Nothing for null or a component the set does not own.
  void RemoveComponent(CGUIComponent* component);
  // Focus on the given component's view, off on the others.
  void SetFocused(CGUIComponent* component);
  // Numbers from the counter for every shown component with alpha, in order.
  void AssignZ(int32_t& counter);
  // Once a frame, from the owning view: each component's update in order, its changed marks
  // cleared afterwards, and whether the next AssignZ may hand out the numbers it gave last time
  // without visiting them.
  void UpdateComponents(int32_t elapsedMs, bool skipping, bool messageWindowShown);
  // Whether the next AssignZ would keep the numbers it gave last time: then the first and count.
  bool GetKeptZ(int32_t& start, int32_t& span) const;
  bool HitTest(int32_t x, int32_t y, int32_t state);
  /* False while no component has ever passed on an activation. A part's focus is given only
   * together with that event (by the input or by the view), so until then none has the focus and
   * their views need not be asked. */
  bool MayHaveFocus() const { return m_activationSeen; }
  void ForEach(const std::function<void(CGUIComponent&)>& action);
  // Once a frame, from the owning view's update.
  void UpdateHover();
  int32_t GetGroupHover() const { return m_groupHover; }
  // Whether the cursor is over any of the components (a hover value other than -1).
  bool IsAnyHovered() const { return m_hovered > 0; }

  // Events of the components: hover bookkeeping, the rest passed on.
  void OnFirstUpdate(IEventSender* sender) override;
  void OnCursorEnter(IEventSender* sender, int32_t x, int32_t y) override;
  void OnCursorLeave(IEventSender* sender, int32_t x, int32_t y) override;
  void OnCursorOver(IEventSender* sender, int32_t x, int32_t y, int32_t hoverMs) override;
  void OnActivated(IEventSender* sender) override;
  void OnDeactivated(IEventSender* sender) override;

 private:
  // The index of the sending component; -1 for a stranger.
  int IndexOf(IEventSender* sender) const;
  // Every hover value is written here, which keeps the count of those other than -1.
  void SetHover(size_t index, int32_t hover);

  // One entry a component, in one block: an idle frame reads them all together.
  struct Member {
    CGUIComponent* component;
    int32_t hover = -1;  // its hover time, -1 while the cursor is off it
    bool drawn = false;  // whether it took numbers in the last AssignZ
  };
  std::vector<Member> m_members;
  int m_hovered = 0;              // how many hover values are not -1
  bool m_activationSeen = false;  // see MayHaveFocus
  /* What the last AssignZ gave: the first number and the count (each member's drawn mark tells
   * whether it took any). m_zKept is set only by UpdateComponents, when every component still
   * takes numbers as it did and none of their sprites needs new ones, and is used up by the next
   * AssignZ; GetKeptZ only reads it (the next UpdateComponents sets it afresh). */
  int32_t m_zStart = 0, m_zSpan = 0;
  bool m_zAssigned = false;  // an AssignZ ran since the members last changed
  bool m_zKept = false;
  int32_t m_groupHover = -1;
  CursorQuery m_cursor;
  CLLPartsFactory* m_factory;
  CGUIComponentList* m_list;
  CGUIComponent* m_owner;
};

}  // namespace partsengine
