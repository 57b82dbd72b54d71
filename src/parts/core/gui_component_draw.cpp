// CGUIComponent: the drawing state combined over the ancestors, and the screen quad of a look.
// Each combination folds the guarded chain (see gui_component.h) from the top ancestor down.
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

// Visits the chain from the top ancestor down to the component itself.
template <typename Visit>
void ForEachTopDown(CGUIComponent& component, Visit&& visit) {
  CScratchList<CGUIComponent*> chain;
  component.CollectChain(*chain);
  for (auto it = chain->rbegin(); it != chain->rend(); ++it) visit(**it);
}

// The own, unparented x or y of a component: shake added, scaled by the view size as a rate.
float LocalPosition(CGUIComponent& at, bool horizontal) {
  CGUIModel& model = at.GetModel();
  float local = horizontal ? model.m_x + float(model.m_shakeX) : model.m_y + float(model.m_shakeY);
  if (model.m_positionAsRate) local *= float(horizontal ? GetMainViewWidth() : GetMainViewHeight());
  return local;
}

}  // namespace

float CGUIComponent::AddOwnPosition(CGUIComponent& at, float place, bool horizontal) {
  const int32_t link = horizontal ? at.m_model.m_scrollXLink : at.m_model.m_scrollYLink;
  return LocalPosition(at, horizontal) + place - float(at.GetLinkedScrollValue(link)) +
         (horizontal ? at.m_layoutX : at.m_layoutY);
}

float CGUIComponent::GetAbsoluteX() {
  float result = 0.0f;
  ForEachTopDown(*this, [&](CGUIComponent& at) { result = AddOwnPosition(at, result, true); });
  return result;
}

float CGUIComponent::GetAbsoluteY() {
  float result = 0.0f;
  ForEachTopDown(*this, [&](CGUIComponent& at) { result = AddOwnPosition(at, result, false); });
  return result;
}

namespace {

int32_t ClampSum(int64_t z) { return int32_t(std::clamp<int64_t>(z, INT32_MIN, INT32_MAX)); }

}  // namespace

int32_t CGUIComponent::GetAbsoluteZ() {
  int64_t z = 0;
  ForEachTopDown(*this, [&](CGUIComponent& at) { z += at.m_model.m_z; });
  return ClampSum(z);
}

void CGUIComponent::GetAbsolutePlace(int32_t& z, float& x, float& y) {
  int64_t sum = 0;
  x = 0.0f, y = 0.0f;
  ForEachTopDown(*this, [&](CGUIComponent& at) {
    sum += at.m_model.m_z;
    x = AddOwnPosition(at, x, true);
    y = AddOwnPosition(at, y, false);
  });
  z = ClampSum(sum);
}

int32_t CGUIComponent::GetMaxAbsoluteZInTree() {
  int32_t best = GetAbsoluteZ();
  CScratchList<CGUIComponent*> descendants;
  CollectDescendants(*descendants);
  for (CGUIComponent* at : *descendants) best = std::max(best, at->GetAbsoluteZ());
  return best;
}

int32_t CGUIComponent::GetDrawAlpha(float* ratio) {
  int32_t alpha = 255;
  float ownRatio = 1.0f;
  ForEachTopDown(*this, [&](CGUIComponent& at) {
    ownRatio =
        at.GetLinkedScrollAlphaRatio(at.m_model.m_scrollAlphaLink) * at.m_model.m_onCursorLinkLevel;
    const int64_t own = TruncateToInt(float(at.m_model.m_alpha) * ownRatio);
    alpha = int32_t(std::clamp<int64_t>(own * alpha / 255, INT32_MIN, INT32_MAX));
  });
  if (ratio) *ratio = ownRatio;
  return alpha;
}

int32_t CGUIComponent::GetDrawAdd(int channel) {
  int32_t sum = 0;
  ForEachTopDown(*this, [&](CGUIComponent& at) {
    if (&at == this) return;  // the own colour is the sprite's to add
    sum = int32_t(
        std::clamp<int64_t>(int64_t(at.m_model.m_addColor[size_t(channel)]) + sum, INT32_MIN, 255));
  });
  return sum;
}

int32_t CGUIComponent::GetDrawMultiply(int channel) {
  int64_t value = 255;
  bool top = true;
  ForEachTopDown(*this, [&](CGUIComponent& at) {
    const int64_t own = at.m_model.m_multiplyColor[size_t(channel)];
    // Colours read from images may lie far outside 0..255: keep the product in range.
    value = std::clamp<int64_t>(top ? own : own * value / 255, INT32_MIN, INT32_MAX);
    top = false;
  });
  return int32_t(value);
}

float CGUIComponent::GetTotalScaleX() {
  float scale = 1.0f;
  ForEachTopDown(*this, [&](CGUIComponent& at) { scale = at.m_model.m_scaleX * scale; });
  return scale;
}

float CGUIComponent::GetTotalScaleY() {
  float scale = 1.0f;
  ForEachTopDown(*this, [&](CGUIComponent& at) { scale = at.m_model.m_scaleY * scale; });
  return scale;
}

float CGUIComponent::GetTotalRotation(int axis) {
  float angle = 0.0f;
  ForEachTopDown(*this,
                 [&](CGUIComponent& at) { angle = at.m_model.m_rotation[size_t(axis)] + angle; });
  return angle;
}

// Every plain part asks both of these once a frame: a part at the top answers without a walk.
bool CGUIComponent::IsVisible(bool messageWindowShown) {
  if (m_model.m_parent <= 0)
    return m_model.m_show && (!m_model.m_messageWindowLink || messageWindowShown) &&
           IsCheckLinkSatisfied();
  CScratchList<CGUIComponent*> chain;
  CollectChain(*chain);
  for (CGUIComponent* at : *chain) {
    const CGUIModel& model = at->m_model;
    if (!model.m_show || (model.m_messageWindowLink && !messageWindowShown) ||
        !at->IsCheckLinkSatisfied())
      return false;
  }
  return true;
}

bool CGUIComponent::IsChangedInTree() {
  if (m_model.m_changed || m_model.m_parent <= 0) return m_model.m_changed;
  CScratchList<CGUIComponent*> chain;
  CollectChain(*chain);
  for (CGUIComponent* at : *chain)
    if (at->m_model.m_changed) return true;
  return false;
}

int32_t CGUIComponent::GetEffectiveAlphaClipper() {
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
