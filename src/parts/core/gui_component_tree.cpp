// CGUIComponentTreeUnit: parent/child links over parts numbers, and the z-sort record.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/gui_view.h"
#include "parts/core/parts_services.h"
#include "parts/core/walk_scratch.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/format_string.h"
#include "platform/message_box.h"

namespace partsengine {

using platform::Sys;

CGUIComponentTreeUnit::CGUIComponentTreeUnit(CGUIComponent* owner, CGUIComponentList* list,
                                             CGUIModel* model)
    : m_owner(owner), m_list(list), m_model(model) {}

namespace {

void SetParent(CGUIComponentList& list, CGUIModel& model, int32_t parent) {
  if (model.m_parent == parent) return;
  list.GetParentLinks().Move(model.m_parent, parent);
  model.m_parent = parent;
  model.m_changed = true;
}

enum class WalkEnd { kTop, kMet, kLoop };

/* Walks the stored parents up from `from` until a parent number of 0 or below or one without a
 * part (kTop), or until it meets `target` (kMet). A loop in the stored parents (which no tree
 * operation makes, but a damaged load might) is found when the walk meets a mark it left behind,
 * moved up to it at doubling distances (kLoop): one look-up a level, nothing allocated. */
WalkEnd WalkUp(const CGUIComponentList& list, CGUIComponent* from, const CGUIComponent* target) {
  CGUIComponent* mark = nullptr;
  uint64_t stride = 1, sinceMark = 0;
  for (CGUIComponent* at = from; at;) {
    if (at == target) return WalkEnd::kMet;
    if (at == mark) return WalkEnd::kLoop;
    if (++sinceMark == stride) mark = at, stride *= 2, sinceMark = 0;
    const int32_t parent = at->GetModel().m_parent;
    at = parent > 0 ? list.Find(parent) : nullptr;
  }
  return WalkEnd::kTop;
}

}  // namespace

void CParentLinks::Move(int32_t from, int32_t to) {
  if (from == to) return;
  if (from > 0) {
    // A count never seen (a parent number written past the tree) is left alone.
    auto it = m_counts.find(from);
    if (it != m_counts.end() && --it->second <= 0) m_counts.erase(it);
  }
  if (to > 0) ++m_counts[to];
}

bool CGUIComponentTreeUnit::AddChild(int32_t number, ParentChain chain) {
  if (number <= 0) {
    ShowPartsErrorBox(FormatString(Sys("無効なパーツ番号【 %d 】です\n"), number));
    return false;
  }
  CGUIComponent* child = m_list->Get(number);
  if (!child || child->GetController()) return false;
  // A part that no part names as its parent is above no part and closes no cycle: a chain
  // grows by one link in constant time, however deep it is.
  if (chain != ParentChain::kChildNotAbove &&
      (child == m_owner || m_list->GetParentLinks().IsNamed(number)) && WouldCycle(child))
    return false;
  // Only a focused part has a focus to give up; the two roots are sought for it alone.
  CGUIView* view = child->GetView();
  if (view && view->IsFocused() && m_owner->GetControllerRoot() == child->GetControllerRoot())
    child->ReleaseFocus();
  if (CGUIComponent* oldParent = child->FindParent()) oldParent->GetModel().RemoveChild(number);
  SetParent(*m_list, child->GetModel(), m_owner->GetNumber());
  return true;
}

/* Every part is entered in `seen` once, on the first walk that meets it: a walk that meets a part
 * seen before ends there, and has found a loop when that part is on the walk itself. Each walk's
 * path is searched once, so the whole check is linear in the parts. */
bool CGUIComponentList::TellParentLoop(const std::vector<CGUIComponent*>& parts) const {
  CVisitedSet seen;
  CScratchList<CGUIComponent*> path;
  for (CGUIComponent* at : parts) {
    path->clear();
    while (at && seen.Insert(at)) {
      path->push_back(at);
      const int32_t parent = at->GetModel().m_parent;
      at = parent > 0 ? Find(parent) : nullptr;
    }
    const auto loop = std::find(path->begin(), path->end(), at);
    if (!at || loop == path->end()) continue;
    std::string chain;
    for (auto it = loop; it != path->end(); ++it)
      chain += FormatString("%d -> ", (*it)->GetNumber());
    chain += FormatString("%d", at->GetNumber());
    DebugPrintLine("%s%s", Sys("【パーツ状態】パーツの親が循環しているため、読み込みません："),
                   chain.c_str());
    return true;
  }
  return false;
}

/* The walk up from this component meets the child when the child is above it, or a loop above
 * it. Linking under a deep chain costs its depth once. Nothing is formatted or allocated unless a
 * cycle is found: a loader links every part it makes through here. */
bool CGUIComponentTreeUnit::WouldCycle(CGUIComponent* child) {
  if (!ClosesCycle(child)) return false;
  ReportCycle(child);
  return true;
}

bool CGUIComponentTreeUnit::ClosesCycle(CGUIComponent* child) const {
  return WalkUp(*m_list, m_owner, child) != WalkEnd::kTop;
}

// The chain from the child up through this component to the first part met twice.
void CGUIComponentTreeUnit::ReportCycle(CGUIComponent* child) {
  std::unordered_set<const CGUIComponent*> visited{child};
  std::string chain = FormatString(Sys("子 %d"), child->GetNumber());
  for (CGUIComponent* at = m_owner; at;) {
    chain += FormatString(" -> %d", at->GetNumber());
    if (!visited.insert(at).second) break;
    const int32_t parent = at->GetModel().m_parent;
    at = parent > 0 ? m_list->Find(parent) : nullptr;
  }
  chain += Sys(" 親");
  ErrorBox(Sys("パーツの親子関係に循環が発生しました。\n%s"), chain.c_str());
}

// A child that no longer exists is only dropped from the list: fetching it would make a new
// part (and, while a dying parent hands its children on, resurrect deleted parts).
void CGUIComponentTreeUnit::RemoveChild(int32_t number) {
  if (!m_model->m_children.Contains(number) || m_owner->GetController()) return;
  CGUIComponent* root = m_owner->GetControllerRoot();
  if (!root) return;
  if (CGUIComponent* child = m_list->Find(number)) {
    SetParent(*m_list, child->GetModel(), root->GetNumber());
    CGUIModel& rootModel = root->GetModel();
    rootModel.AppendChild(number);
    rootModel.m_changed = true;
  }
  m_model->RemoveChild(number);
}

void CGUIComponentTreeUnit::RemoveAllChildren() {
  const std::vector<int32_t> children = m_model->m_children.ToVector();
  for (int32_t number : children) RemoveChild(number);
}

void CGUIComponentTreeUnit::DetachToRoot() {
  if (m_owner->GetController()) return;
  CGUIComponent* parent = m_owner->FindParent();
  CGUIComponent* root = m_owner->GetControllerRoot();
  if (!parent || !root) return;
  const int32_t number = m_owner->GetNumber();
  parent->GetModel().RemoveChild(number);
  CGUIModel& rootModel = root->GetModel();
  rootModel.AppendChild(number);
  rootModel.m_changed = true;
  SetParent(*m_list, *m_model, root->GetNumber());
}

void CGUIComponentTreeUnit::CollectChildren(std::vector<CGUIComponent*>& children) {
  for (int32_t number : m_model->m_children) {
    if (number <= 0) continue;
    if (CGUIComponent* child = m_list->Find(number)) children.push_back(child);
  }
}

/* Top-down without recursion, in the stored order. A stored child that does not exist is not
 * made: it has no children to relink, and making it would bring back the parts a marked save left
 * out (and let a hostile child list create a part per number).
 * Each part is linked once, by the first list that names it, and only linked parts have their
 * lists read: so the chain above any parent being relinked is made of parts placed here, then the
 * top and the parts above it. An entry naming one of those (the parent itself, a part above it,
 * a part listed twice) is passed over; any other entry closes no cycle and links without a walk.
 * A deep chain, or a list naming the top a million times, costs a step an entry. */
CPassedOverChildren CGUIComponentTreeUnit::RelinkTree() {
  CPassedOverChildren passed;
  CVisitedSet placed;
  {
    CScratchList<CGUIComponent*> above;
    m_owner->CollectChain(*above);
    for (CGUIComponent* at : *above) placed.Insert(at);
  }
  std::vector<CGUIComponent*> pending{m_owner};
  while (!pending.empty()) {
    CGUIComponent* parent = pending.back();
    pending.pop_back();
    CGUIModel& model = parent->GetModel();
    const std::vector<int32_t> stored = model.m_children.ToVector();
    model.m_children.clear();
    const size_t first = pending.size();
    for (int32_t number : stored) {
      CGUIComponent* child = number > 0 ? m_list->Find(number) : nullptr;
      // Another controller's root is nobody's child; its own controller relinks its tree.
      if (!child || child->GetController()) continue;
      if (!placed.Insert(child)) {
        passed.Note(parent->GetNumber(), number);
        continue;
      }
      if (!parent->GetTreeUnit().AddChild(number, ParentChain::kChildNotAbove)) continue;
      model.AppendChild(number);
      model.m_changed = true;
      pending.push_back(child);
    }
    // Reversed on the stack, so children are relinked in their stored order.
    std::reverse(pending.begin() + ptrdiff_t(first), pending.end());
  }
  return passed;
}

void CPassedOverChildren::Note(int32_t parentNumber, int32_t childNumber) {
  if (count++ == 0) parent = parentNumber, child = childNumber;
}

void CPassedOverChildren::Add(const CPassedOverChildren& other) {
  if (other.count == 0) return;
  if (count == 0) parent = other.parent, child = other.child;
  count += other.count;
}

void CPassedOverChildren::Tell() const {
  if (count == 0) return;
  DebugPrintLine("%s",
                 FormatString(Sys("【パーツ状態】子の一覧のうち、そのパーツ自身、上のパーツ、"
                                  "既に繋いだパーツを指す %llu 件を繋ぎません：最初は %d の子 %d"),
                              static_cast<unsigned long long>(count), parent, child)
                     .c_str());
}

void CZSortData::Refresh() {
  if (!m_component) return;
  int32_t z = 0;
  float x = 0.0f, y = 0.0f;
  m_component->GetAbsolutePlace(z, x, y);
  // Written only when they moved: an idle part's record stays unwritten.
  const int32_t ty = TruncateToInt(y), tx = TruncateToInt(x);
  if (m_z != z || m_y != ty || m_x != tx) m_z = z, m_y = ty, m_x = tx;
}

}  // namespace partsengine
