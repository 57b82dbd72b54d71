// CGUIComponent: the drawing state combined over the ancestors, and the screen quad of a look.
// Each getter combines the own values with the parent's combined state: the one a running walk
// carried here, else one folded over the guarded chain (see gui_component.h) from the top down.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "parts/core/parts_services.h"
#include "parts/core/quad_projection.h"
#include "parts/core/walk_scratch.h"

namespace partsengine {

namespace {

// The own, unparented x or y of a component: shake added, scaled by the view size as a rate.
float LocalPosition(CGUIComponent& at, bool horizontal) {
  CGUIModel& model = at.GetModel();
  float local = horizontal ? model.m_x + float(model.m_shakeX) : model.m_y + float(model.m_shakeY);
  if (model.m_positionAsRate) local *= float(horizontal ? GetMainViewWidth() : GetMainViewHeight());
  return local;
}

int32_t ClampSum(int64_t z) { return int32_t(std::clamp<int64_t>(z, INT32_MIN, INT32_MAX)); }

}  // namespace

float CGUIComponent::AddOwnPosition(CGUIComponent& at, float place, bool horizontal) {
  const int32_t link = horizontal ? at.m_model.m_scrollXLink : at.m_model.m_scrollYLink;
  return LocalPosition(at, horizontal) + place - float(at.GetLinkedScrollValue(link)) +
         (horizontal ? at.m_layoutX : at.m_layoutY);
}

int32_t CGUIComponent::OwnDrawAlpha(int32_t parentAlpha, float* ratio) {
  const float ownRatio =
      GetLinkedScrollAlphaRatio(m_model.m_scrollAlphaLink) * m_model.m_onCursorLinkLevel;
  const int64_t own = TruncateToInt(float(m_model.m_alpha) * ownRatio);
  if (ratio) *ratio = ownRatio;
  return int32_t(std::clamp<int64_t>(own * parentAlpha / 255, INT32_MIN, INT32_MAX));
}

/* Each value of the top ancestor combines with the identity state: 0 places, 255 alpha and
 * multiply, no inherited add colour, scale 1, rotation 0. */
CChainState CGUIComponent::Combine(const CChainState& parent) {
  CChainState state;
  state.z = parent.z + m_model.m_z;
  state.x = AddOwnPosition(*this, parent.x, true);
  state.y = AddOwnPosition(*this, parent.y, false);
  state.alpha = OwnDrawAlpha(parent.alpha, nullptr);
  for (size_t c = 0; c < 3; ++c) {
    state.add[c] = int32_t(
        std::clamp<int64_t>(int64_t(m_model.m_addColor[c]) + parent.add[c], INT32_MIN, 255));
    // Colours read from images may lie far outside 0..255: keep the product in range.
    state.multiply[c] = std::clamp<int64_t>(
        int64_t(m_model.m_multiplyColor[c]) * parent.multiply[c] / 255, INT32_MIN, INT32_MAX);
    state.rotation[c] = m_model.m_rotation[c] + parent.rotation[c];
  }
  state.scaleX = m_model.m_scaleX * parent.scaleX;
  state.scaleY = m_model.m_scaleY * parent.scaleY;
  state.clipper = m_model.m_alphaClipper != 0 ? m_model.m_alphaClipper : parent.clipper;
  state.shown = parent.shown && m_model.m_show && IsCheckLinkSatisfied();
  state.needsMessageWindow = parent.needsMessageWindow || m_model.m_messageWindowLink;
  state.changed = parent.changed || m_model.m_changed;
  return state;
}

const CChainState& CGUIComponent::ParentState(CChainState& scratch) {
  if (const CChainState* carried = CarriedParentState()) return *carried;
  scratch = CChainState();
  CGUIComponent* parent = m_model.m_parent > 0 ? FindParent() : nullptr;
  if (!parent) return scratch;
  // Most parts hang right below their controller's root: a parent at the top (or one whose
  // parent is this part again) is the whole chain.
  CGUIComponent* above = parent->FindParent();
  if (!above || above == this) {
    scratch = parent->Combine(scratch);
    return scratch;
  }
  CScratchList<CGUIComponent*> chain;
  CollectChain(*chain);
  // The top ancestor first, down to the parent.
  for (auto it = chain->rbegin(); it + 1 != chain->rend(); ++it) scratch = (*it)->Combine(scratch);
  return scratch;
}

float CGUIComponent::GetAbsoluteX() {
  CChainState scratch;
  return AddOwnPosition(*this, ParentState(scratch).x, true);
}

float CGUIComponent::GetAbsoluteY() {
  CChainState scratch;
  return AddOwnPosition(*this, ParentState(scratch).y, false);
}

int32_t CGUIComponent::GetAbsoluteZ() {
  CChainState scratch;
  return ClampSum(ParentState(scratch).z + m_model.m_z);
}

void CGUIComponent::GetAbsolutePlace(int32_t& z, float& x, float& y) {
  CChainState scratch;
  const CChainState& parent = ParentState(scratch);
  z = ClampSum(parent.z + m_model.m_z);
  x = AddOwnPosition(*this, parent.x, true);
  y = AddOwnPosition(*this, parent.y, false);
}

int32_t CGUIComponent::GetDrawAlpha(float* ratio) {
  CChainState scratch;
  return OwnDrawAlpha(ParentState(scratch).alpha, ratio);
}

// The own colour is the sprite's to add.
int32_t CGUIComponent::GetDrawAdd(int channel) {
  CChainState scratch;
  return ParentState(scratch).add[size_t(channel)];
}

int32_t CGUIComponent::GetDrawMultiply(int channel) {
  CChainState scratch;
  const int64_t parent = ParentState(scratch).multiply[size_t(channel)];
  return int32_t(std::clamp<int64_t>(
      int64_t(m_model.m_multiplyColor[size_t(channel)]) * parent / 255, INT32_MIN, INT32_MAX));
}

float CGUIComponent::GetTotalScaleX() {
  CChainState scratch;
  return m_model.m_scaleX * ParentState(scratch).scaleX;
}

float CGUIComponent::GetTotalScaleY() {
  CChainState scratch;
  return m_model.m_scaleY * ParentState(scratch).scaleY;
}

float CGUIComponent::GetTotalRotation(int axis) {
  CChainState scratch;
  return m_model.m_rotation[size_t(axis)] + ParentState(scratch).rotation[size_t(axis)];
}

/* Every plain part asks these three once a frame, mostly outside a walk too (input, views
 * updated alone): without a carried state they scan the chain for their one value rather than
 * fold the whole state. A part at the top answers without a walk. */
bool CGUIComponent::IsVisible(bool messageWindowShown) {
  auto shows = [messageWindowShown](CGUIComponent& at) {
    const CGUIModel& model = at.m_model;
    return model.m_show && (!model.m_messageWindowLink || messageWindowShown) &&
           at.IsCheckLinkSatisfied();
  };
  if (!shows(*this)) return false;
  if (m_model.m_parent <= 0) return true;
  if (const CChainState* parent = CarriedParentState())
    return parent->shown && (!parent->needsMessageWindow || messageWindowShown);
  CScratchList<CGUIComponent*> chain;
  CollectChain(*chain);
  return std::all_of(chain->begin() + 1, chain->end(),
                     [&](CGUIComponent* at) { return shows(*at); });
}

bool CGUIComponent::IsChangedInTree() {
  if (m_model.m_changed || m_model.m_parent <= 0) return m_model.m_changed;
  if (const CChainState* parent = CarriedParentState()) return parent->changed;
  CScratchList<CGUIComponent*> chain;
  CollectChain(*chain);
  return std::any_of(chain->begin(), chain->end(),
                     [](CGUIComponent* at) { return at->m_model.m_changed; });
}

int32_t CGUIComponent::GetEffectiveAlphaClipper() {
  if (m_model.m_alphaClipper != 0 || m_model.m_parent <= 0) return m_model.m_alphaClipper;
  if (const CChainState* parent = CarriedParentState()) return parent->clipper;
  CScratchList<CGUIComponent*> chain;
  CollectChain(*chain);
  for (CGUIComponent* at : *chain)
    if (at->m_model.m_alphaClipper != 0) return at->m_model.m_alphaClipper;
  return 0;
}

int32_t CGUIComponent::GetShownState() {
  CGUIComponent* parent = FindParent();
  if (parent && parent->m_view && parent->m_view->GetSpriteType(1) > 9)
    return parent->m_view->GetShownState();
  return m_view ? m_view->GetShownState() : 1;
}

void CGUIComponent::GetScreenQuad(int32_t state, float corners[8]) {
  Update(0, false, true);
  const float x = GetAbsoluteX(), y = GetAbsoluteY();
  const int32_t w = m_view->GetWidth(state), h = m_view->GetHeight(state);
  const COriginPosMode origin(m_model.m_originMode);
  const float ox = float(origin.GetOffsetX(w)), oy = float(origin.GetOffsetY(h));
  const bool canRotate = m_view->CanRotate(state), canScale = m_view->CanScale(state);
  const float scaleX = canScale ? GetTotalScaleX() : 1.0f;
  const float scaleY = canScale ? GetTotalScaleY() : 1.0f;
  const float rx = canRotate ? GetTotalRotationX() : 0.0f;
  const float ry = canRotate ? GetTotalRotationY() : 0.0f;
  const float rz = canRotate ? GetTotalRotationZ() : 0.0f;
  const float fw = float(w), fh = float(h);
  const float local[8] = {ox, oy, ox + fw, oy, ox, oy + fh, ox + fw, oy + fh};
  if (IsPlainTransform(scaleX, scaleY, rx, ry, rz)) {
    for (int i = 0; i < 4; ++i)
      corners[2 * i] = x + local[2 * i], corners[2 * i + 1] = y + local[2 * i + 1];
    return;
  }
  if (w < 1 || h < 1) {
    for (int i = 0; i < 4; ++i) corners[2 * i] = x, corners[2 * i + 1] = y;
    return;
  }
  std::copy(local, local + 8, corners);
  ProjectScreenQuad(MakeScaleRotation(scaleX, scaleY, rx, ry, rz), corners, x, y,
                    m_model.m_projection);
}

}  // namespace partsengine
