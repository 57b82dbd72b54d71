// CGUIComponent: life, views, links, focus and the guarded walks over the tree.
#include "parts/core/gui_component.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "parts/core/control_view.h"
#include "parts/core/gui_controller.h"
#include "parts/core/gui_view.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_controller.h"
#include "parts/core/walk_scratch.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/sprite.h"

namespace partsengine {

namespace {

// Past this depth the visited check of an ancestor walk switches from a scan to a set.
constexpr size_t kScanLimit = 32;

// Stores a value and sets the changed mark only when it differs.
template <typename T>
void Store(CGUIModel& model, T& field, T value) {
  if (field == value) return;
  field = value;
  model.m_changed = true;
}

}  // namespace

/* ===== life ===== */

CGUIComponent::CGUIComponent(int32_t number, CGUIComponentList* list, CLLPartsFactory* factory,
                             CGUIComponent* owner)
    : m_number(number),
      m_list(list),
      m_tree(this, list, &m_model),
      m_owner(owner),
      m_factory(factory) {
  m_sortData.m_component = this;
  m_sortData.m_number = number;
  GetPartsView();
}

// Children go to the controller's root, the component leaves its parent, then the view goes.
CGUIComponent::~CGUIComponent() {
  m_sortData.m_component = nullptr;
  ReleaseFocus();
  const int32_t clipper = m_model.m_alphaClipper;
  if (clipper > 0 && m_list && m_list->GetAlphaClippers().IsRegistered(clipper))
    m_list->GetAlphaClippers().Decrease(clipper);
  if (m_list) {
    m_tree.RemoveAllChildren();
    if (CGUIComponent* parent = FindParent()) parent->GetModel().RemoveChild(m_number);
    m_list->GetParentLinks().Move(m_model.m_parent, 0);
  }
  DropView();
}

int CGUIComponent::AddRef() { return ++m_refCount; }

int CGUIComponent::Release() {
  if (--m_refCount > 0) return m_refCount;
  delete this;
  return 0;
}

int32_t CGUIComponent::GetOwnerNumber() const {
  const CGUIComponent* at = this;
  // Owners are set at construction and cannot form a cycle; the bound only guards the walk.
  for (int guard = 0; at->m_owner && guard < 1000000; ++guard) at = at->m_owner;
  return at->m_number;
}

void CGUIComponent::SetController(CGUIController* controller) {
  m_controller = controller;
  m_systemLock = controller != nullptr;
}

/* ===== walks ===== */

CGUIComponent* CGUIComponent::FindParent() const {
  if (!m_list || m_model.m_parent <= 0) return nullptr;
  CGUIComponent* parent = m_list->Find(m_model.m_parent);
  return parent == this ? nullptr : parent;
}

void CGUIComponent::CollectChain(std::vector<CGUIComponent*>& chain) {
  chain.clear();
  chain.push_back(this);
  if (m_model.m_parent <= 0) return;
  // Chains are short: a scan is cheapest until a deep (or hostile) one needs the set.
  std::optional<CVisitedSet> seen;
  for (CGUIComponent* parent = FindParent(); parent; parent = parent->FindParent()) {
    if (chain.size() < kScanLimit) {
      if (std::find(chain.begin(), chain.end(), parent) != chain.end()) break;
    } else {
      if (!seen) {
        seen.emplace();
        for (CGUIComponent* at : chain) seen->Insert(at);
      }
      if (!seen->Insert(parent)) break;
    }
    chain.push_back(parent);
  }
}

void CGUIComponent::CollectDescendants(std::vector<CGUIComponent*>& list) {
  CVisitedSet visited;
  visited.Insert(this);
  CScratchList<CGUIComponent*> pending, children;
  auto pushChildren = [&](CGUIComponent* parent) {
    children->clear();
    parent->m_tree.CollectChildren(*children);
    for (auto it = children->rbegin(); it != children->rend(); ++it) pending->push_back(*it);
  };
  pushChildren(this);
  while (!pending->empty()) {
    CGUIComponent* at = pending->back();
    pending->pop_back();
    if (!visited.Insert(at)) continue;
    list.push_back(at);
    pushChildren(at);
  }
}

CGUIComponent* CGUIComponent::GetControllerRoot() {
  ++s_controllerRootWalks;
  CScratchList<CGUIComponent*> chain;
  CollectChain(*chain);
  for (CGUIComponent* at : *chain)
    if (at->m_controller) return at;
  return nullptr;
}

int32_t CGUIComponent::GetChildIndex(int32_t number) const {
  const auto& children = m_model.m_children;
  auto it = std::find(children.begin(), children.end(), number);
  return it == children.end() ? -1 : int32_t(it - children.begin());
}

/* ===== views ===== */

// Both references go before the release, so nothing the release sets off finds the old view.
// A view going or coming may change what a controller's focus search finds, and what it noted
// of the part during the tree's update.
void CGUIComponent::DropView() {
  CPartsController::NoteFocusChange();
  CLLParts::NoteFrameStateWrite();
  CGUIView* old = m_view;
  m_view = nullptr;
  m_plainView = nullptr;
  if (old) old->Release();
}

CGUIView* CGUIComponent::ReplaceView(int32_t type) {
  DropView();
  if (m_factory)
    m_view = m_factory->MakeView(type, m_list, this);
  else
    m_view = new CGUIPartsView(nullptr, m_list, this);
  m_plainView = dynamic_cast<CGUIPartsView*>(m_view);
  return m_view;
}

void CGUIComponent::EnsureView() {
  if (!m_view) ReplaceView(10);
}

CGUIView* CGUIComponent::GetTypedView(int32_t type) {
  if (type > 10 || type < 0) type = 10;
  if (m_view && m_view->GetViewType() == type) return m_view;
  return ReplaceView(type);
}

bool CGUIComponent::SetPartsType(int32_t type, int32_t state) {
  if (type < 0) return false;
  if (m_view) {
    const bool same =
        type > 10 ? m_view->GetSpriteType(state) == type : m_view->GetViewType() == type;
    if (same) return true;
  }
  // A plain part only changes the sprite kind of one state.
  if (!(m_view && type >= 10 && m_view->GetViewType() >= 10)) ReplaceView(std::min(type, 10));
  if (type >= 11 && type <= 22) {
    if (CLLParts* parts = GetLLParts()) parts->SetSpriteType(type, state);
  }
  return true;
}

CLLParts* CGUIComponent::GetLLParts() const {
  return m_plainView ? &m_plainView->GetLLParts() : nullptr;
}

/* ===== links ===== */

void CGUIComponent::SetOnCursorShowLink(int32_t number) {
  Store(m_model, m_model.m_onCursorShowLink, number);
  Store(m_model, m_model.m_onCursorLinkLevel, 0.0f);
}

void CGUIComponent::SetHScrollLink(int32_t number) {
  Store(m_model, m_model.m_scrollXLink, number);
}

void CGUIComponent::SetVScrollLink(int32_t number) {
  Store(m_model, m_model.m_scrollYLink, number);
}

void CGUIComponent::SetScrollAlphaLink(int32_t number) {
  Store(m_model, m_model.m_scrollAlphaLink, number);
}

void CGUIComponent::SetCheckLink(int32_t number) {
  Store(m_model, m_model.m_checkBoxShowLink, number);
}

void CGUIComponent::SetAlphaClipper(int32_t number) {
  const int32_t old = m_model.m_alphaClipper;
  if (old == number) return;
  if (m_list) {
    CAlphaClipperManager& clippers = m_list->GetAlphaClippers();
    if (old > 0 && clippers.IsRegistered(old)) clippers.Decrease(old);
    if (number > 0) clippers.Increase(number);
  }
  Store(m_model, m_model.m_alphaClipper, number);
}

bool CGUIComponent::IsAlphaClipperInTree() {
  if (!m_list) return false;
  const CAlphaClipperManager& clippers = m_list->GetAlphaClippers();
  if (m_number >= 1 && clippers.IsRegistered(m_number)) return true;
  CScratchList<CGUIComponent*> descendants;
  CollectDescendants(*descendants);
  for (CGUIComponent* at : *descendants)
    if (at->m_number >= 1 && clippers.IsRegistered(at->m_number)) return true;
  return false;
}

int32_t CGUIComponent::LinkedScrollValue(int32_t number) {
  CGUIComponent* linked = m_list ? m_list->Find(number) : nullptr;
  if (!linked || !linked->m_view) return 0;
  const int32_t type = linked->m_view->GetSpriteType(1);
  auto* bar = dynamic_cast<IScrollbarControl*>(linked->m_view);
  return (type == 2 || type == 3) && bar ? bar->GetScrollValue() : 0;
}

float CGUIComponent::LinkedScrollAlphaRatio(int32_t number) {
  CGUIComponent* linked = m_list ? m_list->Find(number) : nullptr;
  if (!linked || !linked->m_view) return 1.0f;
  const int32_t type = linked->m_view->GetSpriteType(1);
  auto* bar = dynamic_cast<IScrollbarControl*>(linked->m_view);
  return (type == 2 || type == 3) && bar ? bar->GetAlphaRatio() : 1.0f;
}

bool CGUIComponent::LinkedCheckSatisfied(int32_t number) {
  CGUIComponent* linked = m_list ? m_list->Find(number) : nullptr;
  if (!linked || !linked->m_view || linked->m_view->GetSpriteType(1) != 1) return true;
  auto* box = dynamic_cast<ICheckBoxControl*>(linked->m_view);
  return box ? box->IsChecked() : true;
}

/* ===== focus ===== */

// Only a focused part has a focus to give up: the walk to its controller's root, as long as the
// part is deep, is made for it alone, so deleting a part costs what it holds, not its depth.
void CGUIComponent::ReleaseFocus() {
  if (!m_view || !m_view->IsFocused()) return;
  CGUIComponent* root = GetControllerRoot();
  if (!root) return;
  DeactivateTree();
  GetSubject().NotifyDeactivated(nullptr);
  m_view->OnFocusOut();
  CGUIController* controller = root->GetController();
  if (controller && controller->GetFocusedComponent() == this)
    controller->SetFocusedComponent(nullptr);
}

void CGUIComponent::DeactivateTree() {
  if (m_view) m_view->SetFocused(false);
  CScratchList<CGUIComponent*> descendants;
  CollectDescendants(*descendants);
  for (CGUIComponent* at : *descendants)
    if (at->m_view) at->m_view->SetFocused(false);
}

CGUIComponent* CGUIComponent::FindFocusedInTree() {
  if (m_view && m_view->IsFocused()) return this;
  CScratchList<CGUIComponent*> descendants;
  CollectDescendants(*descendants);
  for (CGUIComponent* at : *descendants)
    if (at->m_view && at->m_view->IsFocused()) return at;
  return nullptr;
}

/* ===== collections ===== */

void CGUIComponent::CollectDescendantNumbers(std::vector<int32_t>& numbers) {
  CScratchList<CGUIComponent*> descendants;
  CollectDescendants(*descendants);
  for (CGUIComponent* at : *descendants) numbers.push_back(at->m_number);
}

void CGUIComponent::CollectDescendantTags(std::vector<int32_t>& tags) {
  CScratchList<CGUIComponent*> descendants;
  CollectDescendants(*descendants);
  for (CGUIComponent* at : *descendants) tags.push_back(at->m_model.m_tag);
}

// Controls reach their looks through their input objects, which the core's views do not hold
// yet: only a plain part answers here.
void CGUIComponent::CollectSurfaceNumbers(std::vector<int32_t>& numbers, int32_t state) {
  CLLParts* parts = GetLLParts();
  if (!parts) return;
  if (CSprite* sprite = parts->GetSprite(state)) sprite->CollectSurfaceNumbers(numbers);
}

}  // namespace partsengine
