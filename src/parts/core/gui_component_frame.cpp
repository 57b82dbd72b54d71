// CGUIComponent: the frame update over the tree and key-frame motion.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "parts/core/cg_name_format.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "parts/core/ll_parts.h"
#include "parts/core/walk_scratch.h"
#include "parts/sprites/sprite.h"

namespace partsengine {

namespace {

// The walks running on this thread, innermost last: a state carried by one of them may be read.
std::vector<uint64_t>& RunningWalks() {
  thread_local std::vector<uint64_t> walks;
  return walks;
}

/* The combined states the running walks carry, in chunks that never move: siblings point at one
 * state of their parent instead of each holding a copy. A walk hands back what it added when it
 * ends; walks nest, so what an outer walk added stays while an inner one runs. */
class CCarriedStates {
 public:
  const CChainState* Add(const CChainState& state) {
    if (m_used == m_chunks.size() * kChunkSize)
      m_chunks.push_back(std::make_unique<CChainState[]>(kChunkSize));
    CChainState* at = &m_chunks[m_used / kChunkSize][m_used % kChunkSize];
    *at = state;
    ++m_used;
    return at;
  }
  size_t GetUsed() const { return m_used; }
  void Release(size_t used) { m_used = used; }

 private:
  static constexpr size_t kChunkSize = 64;
  std::vector<std::unique_ptr<CChainState[]>> m_chunks;
  size_t m_used = 0;
};

CCarriedStates& CarriedStates() {
  thread_local CCarriedStates states;
  return states;
}

// What a part without a parent takes.
const CChainState kTopState{};

}  // namespace

// Kept in the component's class, where its getters read the innermost walk inline.
class CGUIComponent::CRunningWalk {
 public:
  CRunningWalk()
      : m_id(++s_last), m_outer(s_innermostWalk), m_statesUsed(CarriedStates().GetUsed()) {
    RunningWalks().push_back(m_id);
    s_innermostWalk = m_id;
  }
  ~CRunningWalk() {
    RunningWalks().pop_back();
    s_innermostWalk = m_outer;
    CarriedStates().Release(m_statesUsed);
  }
  CRunningWalk(const CRunningWalk&) = delete;
  CRunningWalk& operator=(const CRunningWalk&) = delete;
  uint64_t GetId() const { return m_id; }

 private:
  static thread_local uint64_t s_last;
  uint64_t m_id;
  uint64_t m_outer;
  size_t m_statesUsed;
};

thread_local uint64_t CGUIComponent::CRunningWalk::s_last = 0;

const CChainState* CGUIComponent::CarriedByOuterWalk() const {
  if (m_stateWalk == 0) return nullptr;
  for (uint64_t walk : RunningWalks())
    if (walk == m_stateWalk) return m_carriedState;
  return nullptr;
}

/* A parent reached earlier in a running walk hands on its state. Otherwise (the walk's first
 * part, or a parent outside the walk) the chain is folded once; a chain that ends in a stored
 * cycle rather than at a top is not carried, so each of its parts folds its own. A carried state
 * is always one of a chain that ends at a top, so this part cannot be among its ancestors. */
void CGUIComponent::TakeParentState(uint64_t walk, CGUIComponent* listedParent) {
  m_stateWalk = 0;
  // The walk's parent when this part names it: the same FindParent answers, without the lookup.
  CGUIComponent* parent =
      listedParent && listedParent != this && m_model.m_parent == listedParent->m_number
          ? listedParent
          : FindParent();
  if (!parent) {
    m_carriedState = &kTopState;
  } else if (const CChainState* above = parent->CarriedParentState()) {
    // Siblings follow each other in the walk: their parent's state is combined once for the
    // run of them (a deletion in between makes it again, as the address may be another's).
    struct LastParent {
      uint64_t walk = 0, deletions = 0;
      const CGUIComponent* parent = nullptr;
      const CChainState* state = nullptr;
    };
    thread_local LastParent last;
    const uint64_t deletions = m_list ? m_list->GetDeletionCount() : 0;
    if (last.walk != walk || last.parent != parent || last.deletions != deletions) {
      const CChainState* state = CarriedStates().Add(parent->Combine(*above));
      last.state = state;
      last.walk = walk, last.parent = parent, last.deletions = deletions;
    }
    m_carriedState = last.state;
  } else {
    CScratchList<CGUIComponent*> chain;
    CollectChain(*chain);
    if (chain->back()->FindParent()) return;
    CChainState state;
    for (auto it = chain->rbegin(); it + 1 != chain->rend(); ++it) state = (*it)->Combine(state);
    m_carriedState = CarriedStates().Add(state);
  }
  m_stateWalk = walk;
}

/* Without recursion; a component met a second time (a cycle in the stored lists) is not entered
 * again. The outermost walk marks the components it meets with its number, which costs nothing
 * beside the visit; a walk started inside another keeps its own set, so it never overwrites the
 * marks of the walk around it. That set is made only once a second component is met: a control
 * walks each of its childless internal parts every frame. */
template <typename Visit>
void CGUIComponent::WalkTree(Visit&& visit) {
  const bool outermost = s_innermostWalk == 0;
  CRunningWalk walk;
  std::optional<CVisitedSet> visited;
  const CGUIComponent* onlyVisited = nullptr;
  auto firstVisit = [&](CGUIComponent* at) {
    if (!outermost) {
      if (!onlyVisited && !visited) {
        onlyVisited = at;
        return true;
      }
      if (!visited) {
        visited.emplace();
        visited->Insert(onlyVisited);
      }
      return visited->Insert(at);
    }
    if (at->m_visitWalk == walk.GetId()) return false;
    at->m_visitWalk = walk.GetId();
    return true;
  };
  /* Each pending part goes with the part whose child list named it, when that one is what its
   * number finds in the list (a control's internal part is not): then a child naming that number
   * as its parent has it as the part FindParent would find, while no part has been deleted. */
  struct Pending {
    CGUIComponent* part;
    CGUIComponent* listedParent;
  };
  // Taken from their pools only once a part with children is met: a control walks each of its
  // childless internal parts alone every frame.
  std::optional<CScratchList<Pending>> pending;
  std::optional<CScratchList<CGUIComponent*>> children;
  const uint64_t deletions = m_list ? m_list->GetDeletionCount() : 0;
  Pending next{this, nullptr};
  for (;;) {
    CGUIComponent* at = next.part;
    if (firstVisit(at)) {
      const bool noneDeleted = !m_list || m_list->GetDeletionCount() == deletions;
      at->TakeParentState(walk.GetId(), noneDeleted ? next.listedParent : nullptr);
      visit(*at);
      // Most parts have no children: their list is not walked.
      if (!at->m_model.m_children.empty()) {
        if (!pending) pending.emplace(), children.emplace();
        std::vector<CGUIComponent*>& list = **children;
        list.clear();
        at->m_tree.CollectChildren(list);
        CGUIComponent* listed =
            !list.empty() && at->m_list && at->m_list->Find(at->m_number) == at ? at : nullptr;
        for (auto it = list.rbegin(); it != list.rend(); ++it) (*pending)->push_back({*it, listed});
      }
    }
    if (!pending || (*pending)->empty()) break;
    next = (*pending)->back();
    (*pending)->pop_back();
  }
}

/* Each component's own update and view update run before its children's. A part with neither
 * parent nor children (a control's internal part, every frame) is the whole walk: it would carry
 * the top's state, which its getters fold to without one. */
void CGUIComponent::Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) {
  if (m_model.m_parent <= 0 && m_model.m_children.empty()) {
    m_stateWalk = 0;
    UpdateOwn(elapsedMs, skipping, messageWindowShown);
    return;
  }
  WalkTree([&](CGUIComponent& at) { at.UpdateOwn(elapsedMs, skipping, messageWindowShown); });
}

void CGUIComponent::Update(int32_t elapsedMs, bool skipping, bool messageWindowShown,
                           UpdatedHook updated, void* context) {
  WalkTree([&](CGUIComponent& at) {
    at.UpdateOwn(elapsedMs, skipping, messageWindowShown);
    updated(context, at);
  });
}

void CGUIComponent::CollectZSortData(std::vector<CZSortData*>& list,
                                     std::vector<CZSortData>* copies) {
  WalkTree([&](CGUIComponent& at) {
    if (&at == this) return;
    at.m_sortData.Refresh();
    list.push_back(&at.m_sortData);
    if (copies) copies->push_back(at.m_sortData);
  });
}

int32_t CGUIComponent::GetMaxAbsoluteZInTree() {
  int32_t best = INT32_MIN;
  WalkTree([&](CGUIComponent& at) { best = std::max(best, at.GetAbsoluteZ()); });
  return best;
}

void CGUIComponent::UpdateOwn(int32_t elapsedMs, bool skipping, bool messageWindowShown) {
  UpdateOnCursorFade(elapsedMs, skipping);
  if (m_model.m_messageWindowLink && m_lastMessageWindow != messageWindowShown) {
    m_lastMessageWindow = messageWindowShown;
    m_model.m_changed = true;
  }
  // What was seen last is written only when it differs: an idle part stays unwritten.
  const int32_t h = GetLinkedScrollValue(m_model.m_scrollXLink);
  const int32_t v = GetLinkedScrollValue(m_model.m_scrollYLink);
  if (h != m_lastHScroll || v != m_lastVScroll) {
    m_model.m_changed = true;
    m_lastHScroll = h, m_lastVScroll = v;
  }
  const float ratio = GetLinkedScrollAlphaRatio(m_model.m_scrollAlphaLink);
  if (ratio != m_lastScrollAlphaRatio) {
    m_model.m_changed = true;
    m_lastScrollAlphaRatio = ratio;
  }
  // Only a check link turning true re-applies the drawing state.
  const bool check = IsCheckLinkSatisfied();
  if (check != m_lastCheckLink) {
    if (check) m_model.m_changed = true;
    m_lastCheckLink = check;
  }
  if (m_view) m_view->Update(elapsedMs, skipping, messageWindowShown);
}

void CGUIComponent::UpdateOnCursorFade(int32_t elapsedMs, bool skipping) {
  const int32_t link = m_model.m_onCursorShowLink;
  CGUIComponent* linked = link > 0 && m_list ? m_list->Find(link) : nullptr;
  float level = 1.0f;
  if (linked) {
    const double ms = skipping ? double(elapsedMs) * m_model.m_skipRate : double(elapsedMs);
    const float step = float(ms / kFadeTimeMs);
    const bool on = linked->m_view && linked->m_view->IsCursorOn();
    level = std::clamp(m_model.m_onCursorLinkLevel + (on ? step : -step), 0.0f, 1.0f);
  }
  if (m_model.m_onCursorLinkLevel != level) {
    m_model.m_onCursorLinkLevel = level;
    m_model.m_changed = true;
  }
}

void CGUIComponent::PrepareMotion() { m_model.BeginMotion(); }

void CGUIComponent::ClearMotion() { m_model.ClearMotion(); }

void CGUIComponent::JumpToMotionEnd() { m_model.AdvanceMotion(m_model.m_motionEnd, false); }

void CGUIComponent::ApplyMotion(int32_t ms, bool skipping) {
  m_model.AdvanceMotion(ms, skipping);
  CLLParts* parts = GetLLParts();
  const int32_t state = m_view ? m_view->GetShownState() : 1;
  const int32_t t = m_model.m_motionClock;
  std::string name;
  if (m_model.ApplyCGAnimation(name)) {
    auto* cg = parts ? dynamic_cast<ISpriteCG*>(parts->GetSpriteOfType(CLLParts::kCGSprite, state))
                     : nullptr;
    if (cg) cg->LoadCG(name, cg->GetVariant());
    m_model.m_changed = true;
  }
  auto gauge = [&](CMotionDataList<float>& numerator, CMotionDataList<float>& denominator,
                   int32_t type) {
    if (numerator.IsEmpty() || denominator.IsEmpty()) return;
    auto* sprite =
        parts ? dynamic_cast<ISpriteGauge*>(parts->GetSpriteOfType(type, state)) : nullptr;
    if (sprite) sprite->SetGaugeValues(numerator.ValueAt(t), denominator.ValueAt(t));
    m_model.m_changed = true;
  };
  gauge(m_model.m_hGaugeNumerator, m_model.m_hGaugeDenominator, CLLParts::kHGaugeSprite);
  gauge(m_model.m_vGaugeNumerator, m_model.m_vGaugeDenominator, CLLParts::kVGaugeSprite);
  if (!m_model.m_numeral.IsEmpty()) {
    auto* numeral =
        parts
            ? dynamic_cast<ISpriteNumeral*>(parts->GetSpriteOfType(CLLParts::kNumeralSprite, state))
            : nullptr;
    if (numeral) {
      numeral->SetValue(m_model.m_numeral.ValueAt(t));
      numeral->Build();
    }
    m_model.m_changed = true;
  }
}

void CGUIComponent::ApplyMotionToDescendants(int32_t ms, bool skipping) {
  CScratchList<CGUIComponent*> descendants;
  CollectDescendants(*descendants);
  for (CGUIComponent* at : *descendants) at->ApplyMotion(ms, skipping);
}

void CGUIComponent::AddAlphaKeyFrame(int32_t from, int32_t to, int32_t begin, int32_t end,
                                     const std::string& easing) {
  m_model.AddAlphaKeyFrame(from, to, begin, end, easing);
}

void CGUIComponent::AddNumeralKeyFrame(int32_t from, int32_t to, int32_t begin, int32_t end,
                                       const std::string& easing) {
  m_model.AddNumeralKeyFrame(from, to, begin, end, easing);
}

// The names come from a script pattern, so they are formed through the checked CG-name
// formatter: a refused pattern forms an empty name, which no CG has.
bool CGUIComponent::AddCGAnimationKeyFrames(const std::string& pattern, int32_t first,
                                            int32_t count, int32_t begin, int32_t end,
                                            const std::string& easing) {
  m_model.AddCGAnimationKeyFrame(pattern, first, count, begin, end, easing);
  // A pattern without a conversion names one CG however large the count: it is checked once.
  const int32_t checks = CGNameUsesValue(pattern) ? count : std::min(count, 1);
  for (int32_t i = 0; i < checks; ++i) {
    const int32_t index = int32_t(uint32_t(first) + uint32_t(i));
    if (!m_factory || !m_factory->ExistsCG(FormatCGName(pattern, index))) return false;
  }
  return true;
}

}  // namespace partsengine
