// CGUIPartsView: the plain parts view over its low-level parts object.
#include <algorithm>

#include "parts/core/gui_component.h"
#include "parts/gui/gui_views.h"
#include "parts/sprites/sprite.h"

namespace partsengine {

CGUIPartsView::CGUIPartsView(CLLPartsFactory* factory, CGUIComponentList* /*list*/,
                             CGUIComponent* component)
    : m_component(component), m_parts(factory), m_input(component, this) {
  if (m_component) AddObserver(m_component);
}

CGUIPartsView::~CGUIPartsView() = default;

int CGUIPartsView::AddRef() { return ++m_refCount; }

int CGUIPartsView::Release() {
  if (--m_refCount > 0) return m_refCount;
  delete this;
  return 0;
}

int32_t CGUIPartsView::GetSpriteType(int32_t state) { return m_parts.GetSpriteType(state); }

SpriteTransform CGUIPartsView::MakeTransform(const CSprite& sprite) {
  SpriteTransform t;
  t.x = m_component->GetAbsoluteX(), t.y = m_component->GetAbsoluteY();
  const CGUIModel& model = m_component->GetModel();
  t.originMode = model.m_originMode;
  if (sprite.CanScale()) t.scaleX = m_component->GetTotalScaleX();
  if (sprite.CanScale()) t.scaleY = m_component->GetTotalScaleY();
  if (sprite.CanRotate()) {
    t.rotationX = m_component->GetTotalRotationX();
    t.rotationY = m_component->GetTotalRotationY();
    t.rotationZ = m_component->GetTotalRotationZ();
  }
  t.projection = &model.m_projection;
  return t;
}

// The part's drawing state goes into its state sprites again when the part or an ancestor
// changed, the shown state moved, or a sprite's own content changed.
void CGUIPartsView::Update(int32_t /*elapsedMs*/, bool /*skipping*/, bool messageWindowShown) {
  if (!m_component) return;
  bool apply = m_state != m_appliedState || m_component->IsChangedInTree() ||
               messageWindowShown != m_appliedMessageWindow;
  for (int32_t state = 1; state <= 3 && !apply; ++state)
    if (CSprite* sprite = m_parts.GetSprite(state)) apply = sprite->IsChanged();
  if (!apply) return;
  const bool visible = m_component->IsVisible(messageWindowShown);
  const CGUIModel& model = m_component->GetModel();
  for (int32_t state = 1; state <= 3; ++state) {
    CSprite* sprite = m_parts.GetSprite(state);
    if (!sprite) continue;
    sprite->SetTransform(MakeTransform(*sprite));
    sprite->SetAlpha(m_component->GetDrawAlpha());
    sprite->SetAddColor(std::min(m_component->GetDrawAddR() + model.m_addColor[0], 255),
                        std::min(m_component->GetDrawAddG() + model.m_addColor[1], 255),
                        std::min(m_component->GetDrawAddB() + model.m_addColor[2], 255));
    sprite->SetMultiplyColor(m_component->GetDrawMultiplyR(), m_component->GetDrawMultiplyG(),
                             m_component->GetDrawMultiplyB());
    sprite->SetShow(visible && state == m_state);
    sprite->ClearChanged();
  }
  m_appliedState = m_state;
  m_appliedMessageWindow = messageWindowShown;
}

void CGUIPartsView::SetFocused(bool focused) {
  if (m_input.m_focus == focused) return;
  m_input.m_focus = focused;
  if (focused)
    m_input.GetSubject().NotifyActivated(nullptr);
  else
    m_input.GetSubject().NotifyDeactivated(nullptr);
}

int32_t CGUIPartsView::GetWidth(int32_t state) {
  CSprite* sprite = m_parts.GetSprite(state);
  return sprite && sprite->HasSurface() ? sprite->GetWidth() : 0;
}

int32_t CGUIPartsView::GetHeight(int32_t state) {
  CSprite* sprite = m_parts.GetSprite(state);
  return sprite && sprite->HasSurface() ? sprite->GetHeight() : 0;
}

float CGUIPartsView::GetScreenX(int32_t /*state*/) {
  return m_component ? m_component->GetAbsoluteX() : 0.0f;
}

float CGUIPartsView::GetScreenY(int32_t /*state*/) {
  return m_component ? m_component->GetAbsoluteY() : 0.0f;
}

void CGUIPartsView::SetState(int32_t state) {
  if (state >= 1 && state <= 3) m_state = state;
}

void CGUIPartsView::CollectControllers(std::vector<CPartsController*>& list) {
  list.push_back(&m_input);
}

void CGUIPartsView::AssignZ(int32_t& counter) {
  for (int32_t state = 1; state <= 3; ++state) {
    CSprite* sprite = m_parts.GetSprite(state);
    if (!sprite) continue;
    sprite->SetZ(counter);
    counter += sprite->GetZCount();
  }
}

bool CGUIPartsView::HitTest(int32_t x, int32_t y, int32_t state) {
  CSprite* sprite = m_parts.GetSprite(state);
  if (!m_component || !sprite || !sprite->HasSurface()) return false;
  return sprite->HitTest(x, y, MakeTransform(*sprite), false);
}

bool CGUIPartsView::CanRotate(int32_t state) {
  CSprite* sprite = m_parts.GetSprite(state);
  return sprite && sprite->CanRotate();
}

bool CGUIPartsView::CanScale(int32_t state) {
  CSprite* sprite = m_parts.GetSprite(state);
  return sprite && sprite->CanScale();
}

bool CGUIPartsView::WriteBinary(fileimage::CFileImageMaker& out) {
  return m_parts.WriteBinary(out);
}

bool CGUIPartsView::WriteText(const std::string& prefix, std::string& text, void* /*pass*/) {
  return m_parts.WriteText(prefix, text);
}

}  // namespace partsengine
