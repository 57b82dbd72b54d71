// CGUIPartsView: the plain parts view over its low-level parts object.
#include <algorithm>
#include <cstdint>

#include "parts/core/alpha_clipper_manager.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/gui/gui_views.h"
#include "parts/sprites/flat/flat_sprite.h"
#include "parts/sprites/flat/flat_view.h"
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

/* The frame of a plain part, in this order: the clip rule and the alpha clipper from the
 * component, the state following the parent's while the part takes no clicks, the sound names,
 * the sprites' clocks (times the skip rate while skipping), then the low-level object's update. */
void CGUIPartsView::Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) {
  if (!m_component) return;
  CGUIModel& model = m_component->GetModel();
  m_parts.SetClipAllowed(!model.m_stateLock);
  UpdateAlphaClipper();
  if (!model.m_clickAllowed) {
    CGUIComponent* parent = m_component->FindParent();
    if (CGUIView* view = parent ? parent->GetView() : nullptr) SetState(view->GetShownState());
  }
  for (int32_t state = 1; state < CLLParts::kStateCount; ++state)
    m_parts.SetSoundName(model.m_soundNames[size_t(state)], state);
  const int64_t ms = skipping ? int64_t(elapsedMs) * model.m_skipRate : elapsedMs;
  const auto step = int32_t(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
  for (int32_t state = 1; state < CLLParts::kStateCount; ++state)
    if (CSprite* sprite = m_parts.GetSprite(state)) sprite->Update(step);
  CGUIComponentList* list = m_component->GetList();
  const bool isClipper = list && list->GetAlphaClippers().IsRegistered(m_component->GetNumber());
  m_parts.Update(messageWindowShown, isClipper, *m_component);
}

// The clipper is the part its component names (its own number, else the nearest ancestor's);
// only a CG or construction look in its slot 1 can clip, another kind leaves the last one.
void CGUIPartsView::UpdateAlphaClipper() {
  CGUIModel& model = m_component->GetModel();
  const int32_t number = model.m_alphaClipper != 0 || model.m_parent <= 0
                             ? model.m_alphaClipper
                             : m_component->GetEffectiveAlphaClipper();
  CGUIComponentList* list = m_component->GetList();
  CGUIComponent* clipper = number > 0 && list ? list->Find(number) : nullptr;
  if (!clipper) {
    m_parts.SetAlphaClipper(nullptr);
    return;
  }
  const CLLParts* parts = clipper->GetLLParts();
  const int32_t type = parts ? parts->GetSpriteType(1) : 0;
  if (type == CLLParts::kCGSprite || type == CLLParts::kConstructionSprite)
    m_parts.SetAlphaClipper(parts);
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

float CGUIPartsView::GetScreenX(int32_t state) {
  return m_component ? m_parts.GetScreenX(state, *m_component) : 0.0f;
}

float CGUIPartsView::GetScreenY(int32_t state) {
  return m_component ? m_parts.GetScreenY(state, *m_component) : 0.0f;
}

// Ignored while the component's state is locked. A change of the shown state restarts the new
// look's clock when the requested state asks for it.
void CGUIPartsView::SetState(int32_t state) {
  if (state < 0 || state >= CLLParts::kStateCount) return;
  if (m_component && m_component->GetModel().m_stateLock) return;
  const int32_t shown = m_parts.GetShownState(state);
  if (shown == m_parts.GetState()) return;
  if (m_component && m_component->GetModel().m_timeReset[size_t(state)] == 1)
    if (CSprite* sprite = m_parts.GetSprite(shown)) sprite->ResetTime();
  m_parts.SetState(shown);
  m_parts.SetChanged();
}

int32_t CGUIPartsView::GetShownState() { return m_parts.GetShownState(m_parts.GetState()); }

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

// The point must lie on the alpha clipper's normal look as well as on the own look.
bool CGUIPartsView::HitTest(int32_t x, int32_t y, int32_t state) {
  if (!m_component) return false;
  CGUIModel& model = m_component->GetModel();
  const int32_t number = m_component->GetEffectiveAlphaClipper();
  CGUIComponentList* list = m_component->GetList();
  CGUIComponent* clipper = number > 0 && list ? list->Find(number) : nullptr;
  if (CLLParts* parts = clipper && clipper != m_component ? clipper->GetLLParts() : nullptr)
    if (!parts->HitTest(x, y, 1, *clipper, clipper->GetModel().m_pixelHit)) return false;
  return m_parts.HitTest(x, y, state, *m_component, model.m_pixelHit);
}

void CGUIPartsView::PlayOnCursorSound() { m_parts.PlaySound(2); }

void CGUIPartsView::PlayClickSound() { m_parts.PlaySound(3); }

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

/* ===== FLAT look ===== */

std::string CGUIPartsView::GetFlatName(int32_t state) {
  CFlatSprite* sprite = m_parts.GetFlatSprite(state);
  return sprite ? sprite->GetFlatName() : std::string();
}

bool CGUIPartsView::RestartFlat(int32_t state) {
  if (CFlatSprite* sprite = m_parts.GetFlatSprite(state)) sprite->GetPlayer().Restart();
  return true;
}

bool CGUIPartsView::SetFlatToEndFrame(int32_t state) {
  CFlatSprite* sprite = m_parts.GetFlatSprite(state);
  CFlatView* player = sprite ? &sprite->GetPlayer() : nullptr;
  if (!player || !player->GetRootView() || !player->GetData()) return false;
  player->GetRootView()->SetCurrentFrame(player->GetEndFrame());
  return true;
}

void CGUIPartsView::SetFlatCGReplacement(const std::string& flatName, const std::string& cgName,
                                         int32_t state) {
  if (CFlatSprite* sprite = m_parts.GetFlatSprite(state))
    sprite->SetCGReplacement(flatName, cgName);
}

void CGUIPartsView::RemoveFlatCGReplacement(const std::string& flatName, int32_t state) {
  if (CFlatSprite* sprite = m_parts.GetFlatSprite(state)) sprite->RemoveCGReplacement(flatName);
}

std::string CGUIPartsView::GetFlatSoundReplacement(const std::string& flatName, int32_t state) {
  CFlatSprite* sprite = m_parts.GetFlatSprite(state);
  return sprite ? sprite->GetSoundProxyName(flatName) : std::string();
}

std::string CGUIPartsView::GetFlatInfoText(int32_t state) {
  CFlatSprite* sprite = m_parts.GetFlatSprite(state);
  return sprite ? sprite->GetInfoText() : std::string();
}

}  // namespace partsengine
