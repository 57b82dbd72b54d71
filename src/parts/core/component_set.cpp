// CComponentSet: a control's internal parts and the group hover over them.
#include "parts/core/component_set.h"

#include <algorithm>

#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_controller.h"

namespace partsengine {

CComponentSet::CComponentSet(CLLPartsFactory* factory, CGUIComponentList* list,
                             CGUIComponent* owner)
    : m_factory(factory), m_list(list), m_owner(owner) {}

CComponentSet::~CComponentSet() {
  for (Member& member : m_members) {
    member.component->RemoveObserver(this);
    member.component->Release();
  }
}

CGUIComponent* CComponentSet::CreateComponent() {
  auto* component = new CGUIComponent(1, m_list, m_factory, m_owner);
  m_members.push_back({component});
  m_zAssigned = m_zKept = false;
  component->AddObserver(this);
  return component;
}

void CComponentSet::RemoveComponent(CGUIComponent* component) {
  auto it = std::find_if(m_members.begin(), m_members.end(),
                         [&](const Member& member) { return member.component == component; });
  if (!component || it == m_members.end()) return;
  if (it->hover != -1) --m_hovered;
  m_members.erase(it);
  m_zAssigned = m_zKept = false;
  component->RemoveObserver(this);
  component->Release();
}

void CComponentSet::SetFocused(CGUIComponent* focused) {
  for (Member& member : m_members)
    if (CGUIView* view = member.component->GetView()) view->SetFocused(member.component == focused);
}

namespace {

bool TakesNumbers(CGUIComponent& component) {
  const CGUIModel& model = component.GetModel();
  return model.m_show && model.m_alpha != 0 && component.GetView();
}

}  // namespace

void CComponentSet::AssignZ(int32_t& counter) {
  const bool kept = m_zKept && counter == m_zStart;
  m_zKept = false;
  if (kept) {
    counter += m_zSpan;
    return;
  }
  const int32_t start = counter;
  for (Member& member : m_members) {
    member.drawn = TakesNumbers(*member.component);
    if (member.drawn) member.component->GetView()->AssignZ(counter);
  }
  m_zStart = start;
  m_zSpan = counter - start;
  m_zAssigned = true;
}

/* The parts are in no parts tree, so no controller clears their changed marks: this frame does,
 * once they have pushed their drawing state. Each part is also checked for the numbers it takes
 * while its memory is at hand; only plain parts views are known to keep their numbers, any other
 * view is asked every time. */
void CComponentSet::UpdateComponents(int32_t elapsedMs, bool skipping, bool messageWindowShown) {
  bool kept = m_zAssigned;
  for (size_t i = 0; i < m_members.size(); ++i) {
    CGUIComponent& component = *m_members[i].component;
    component.Update(elapsedMs, skipping, messageWindowShown);
    // Only a mark that is set is written: an idle part's model stays unwritten.
    CGUIModel& model = component.GetModel();
    if (model.m_changed) model.m_changed = false;
    if (CGUIView* view = component.GetView()) view->ClearChanged();
    // The update may have removed members.
    if (!kept || i >= m_members.size()) continue;
    const bool drawn = TakesNumbers(component);
    const CLLParts* parts = component.GetLLParts();
    if (drawn != m_members[i].drawn || (drawn && (!parts || parts->IsZStale()))) kept = false;
  }
  m_zKept = kept && m_zAssigned;
}

bool CComponentSet::GetKeptZ(int32_t& start, int32_t& span) const {
  if (!m_zKept) return false;
  start = m_zStart, span = m_zSpan;
  return true;
}

bool CComponentSet::HitTest(int32_t x, int32_t y, int32_t state) {
  for (Member& member : m_members)
    if (CGUIView* view = member.component->GetView(); view && view->HitTest(x, y, state))
      return true;
  return false;
}

void CComponentSet::ForEach(const std::function<void(CGUIComponent&)>& action) {
  for (Member& member : m_members) action(*member.component);
}

void CComponentSet::SetHover(size_t index, int32_t hover) {
  int32_t& held = m_members[index].hover;
  m_hovered += int(hover != -1) - int(held != -1);
  held = hover;
}

/* The group's hover time is what the components already left contributed plus what the ones
 * under the cursor report, so it keeps growing while the cursor moves inside the set. A set the
 * cursor is not over and has not just left raises nothing, so it has no use for the cursor. */
void CComponentSet::UpdateHover() {
  const bool on = IsAnyHovered();
  if (!on && m_groupHover == -1) return;
  int32_t x = 0, y = 0;
  if (!m_cursor || !m_cursor(x, y)) x = 0, y = 0;
  if (on) {
    if (m_groupHover == -1) {
      m_groupHover = 0;
      GetSubject().NotifyCursorEnter(x, y, nullptr);
    }
    int64_t total = m_groupHover;
    for (const Member& member : m_members)
      if (member.hover > 0) total += member.hover;
    GetSubject().NotifyCursorOver(x, y, int32_t(std::min<int64_t>(total, INT32_MAX)), nullptr);
  } else if (m_groupHover != -1) {
    m_groupHover = -1;
    GetSubject().NotifyCursorLeave(x, y, nullptr);
  }
}

int CComponentSet::IndexOf(IEventSender* sender) const {
  for (size_t i = 0; i < m_members.size(); ++i)
    if (static_cast<IEventSender*>(m_members[i].component) == sender) return int(i);
  return -1;
}

void CComponentSet::OnFirstUpdate(IEventSender*) {}
void CComponentSet::OnCursorEnter(IEventSender*, int32_t, int32_t) {}
// Kept from the observers, but remembered: see MayHaveFocus.
void CComponentSet::OnActivated(IEventSender*) {
  // Its control may answer that it has the focus from now on.
  if (!m_activationSeen) CPartsController::NoteFocusChange();
  m_activationSeen = true;
}
void CComponentSet::OnDeactivated(IEventSender*) {}

void CComponentSet::OnCursorLeave(IEventSender* sender, int32_t, int32_t) {
  const int index = IndexOf(sender);
  if (index < 0) return;
  const int32_t hover = m_members[size_t(index)].hover;
  if (hover > 0 && m_groupHover >= 0)
    m_groupHover = int32_t(std::min<int64_t>(int64_t(m_groupHover) + hover, INT32_MAX));
  SetHover(size_t(index), -1);
}

void CComponentSet::OnCursorOver(IEventSender* sender, int32_t, int32_t, int32_t hoverMs) {
  const int index = IndexOf(sender);
  if (index >= 0) SetHover(size_t(index), hoverMs);
}

}  // namespace partsengine
