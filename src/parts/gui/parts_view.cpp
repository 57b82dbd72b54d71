// CGUIPartsView: the plain parts view over its low-level parts object.
#include "parts/gui/parts_view.h"

#include <algorithm>
#include <cstdint>

#include "parts/core/alpha_clipper_manager.h"
#include "parts/core/geometry.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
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

/* The frame of a plain part: the alpha clipper, the parent's state (for a part that takes no
 * clicks) with the clip rule, then the sprites. */
void CGUIPartsView::Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) {
  if (!m_component) return;
  UpdateAlphaClipper();
  FollowParentState();
  UpdateSprites(elapsedMs, skipping, messageWindowShown);
}

int32_t CGUIPartsView::GetClipperNumber() {
  const CGUIModel& model = m_component->GetModel();
  if (model.m_alphaClipper != 0 || model.m_parent <= 0) return model.m_alphaClipper;
  return m_component->GetEffectiveAlphaClipper();
}

// Only a CG or construction look in the clipper's slot 1 can clip; another kind, or a clipper
// that is a control, leaves the last setting.
void CGUIPartsView::UpdateAlphaClipper() {
  if (!m_component) return;
  const int32_t number = GetClipperNumber();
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

/* What the component's shown state answers, with the parent looked up once. A part under a
 * control keeps its own shown state: that is a state whose look exists already, so it is only set
 * when it differs from the state held (as the setter would find). */
void CGUIPartsView::FollowParentState() {
  if (!m_component) return;
  const CGUIModel& model = m_component->GetModel();
  CGUIComponent* parent =
      !model.m_clickAllowed && model.m_parent > 0 ? m_component->FindParent() : nullptr;
  if (parent) {
    CGUIView* parentView = parent->GetView();
    if (parentView && parentView->GetSpriteType(1) > 9) {
      SetState(parentView->GetShownState());
    } else {
      const int32_t own = m_parts.GetShownState(m_parts.GetState());
      if (own != m_parts.GetState()) SetState(own);
    }
  }
  m_parts.SetClipAllowed(!model.m_stateLock);
}

void CGUIPartsView::UpdateSprites(int32_t elapsedMs, bool skipping, bool messageWindowShown) {
  if (!m_component) return;
  const CGUIModel& model = m_component->GetModel();
  // Nothing to pass on when neither side names a sound: the part's own names are not read.
  const auto& names = model.m_soundNames;
  if (m_parts.HasSoundName() || !names[1].empty() || !names[2].empty() || !names[3].empty()) {
    for (int32_t state = 1; state < CLLParts::kStateCount; ++state)
      m_parts.SetSoundName(names[size_t(state)], state);
  }
  CGUIComponentList* list = m_component->GetList();
  const bool isClipper = m_component->GetNumber() > 0 && list &&
                         list->GetAlphaClippers().IsRegistered(m_component->GetNumber());
  const int64_t ms = skipping ? int64_t(elapsedMs) * model.m_skipRate : elapsedMs;
  const int32_t step = ClampToInt(ms);
  for (int32_t state = 1; state < CLLParts::kStateCount; ++state)
    if (CSprite* sprite = m_parts.GetSprite(state)) sprite->Update(step);
  m_parts.Update(messageWindowShown, isClipper, *m_component);
}

void CGUIPartsView::SetFocused(bool focused) {
  if (m_input.HasFocus() == focused) return;
  m_input.SetFocus(focused);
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

// The sprites are brought up to date first, so the place is that of the look now shown.
float CGUIPartsView::GetScreenX(int32_t state) {
  if (!m_component) return 0.0f;
  UpdateSprites(0, false, true);
  return m_parts.GetScreenX(state, *m_component);
}

float CGUIPartsView::GetScreenY(int32_t state) {
  if (!m_component) return 0.0f;
  UpdateSprites(0, false, true);
  return m_parts.GetScreenY(state, *m_component);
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

void CGUIPartsView::AssignZ(int32_t& counter) { m_parts.AssignZ(counter); }

// The point must lie on the alpha clipper's normal look (tested with this part's pixel rule) as
// well as on the own look; a clipper that is a control is not asked.
bool CGUIPartsView::HitTest(int32_t x, int32_t y, int32_t state) {
  if (!m_component) return false;
  const bool pixelTest = m_component->GetModel().m_pixelHit;
  const int32_t number = GetClipperNumber();
  CGUIComponentList* list = m_component->GetList();
  CGUIComponent* clipper = number > 0 && list ? list->Find(number) : nullptr;
  if (CLLParts* parts = clipper ? clipper->GetLLParts() : nullptr)
    if (!parts->HitTest(x, y, 1, *clipper, pixelTest)) return false;
  return m_parts.HitTest(x, y, state, *m_component, pixelTest);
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
  CFlatSprite* sprite = m_parts.GetSpriteAs<CFlatSprite>(state);
  return sprite ? sprite->GetFlatName() : std::string();
}

bool CGUIPartsView::RestartFlat(int32_t state) {
  CFlatSprite* sprite = m_parts.GetSpriteAs<CFlatSprite>(state);
  if (!sprite) return false;
  sprite->GetPlayer().Restart();
  return true;
}

bool CGUIPartsView::SetFlatToEndFrame(int32_t state) {
  CFlatSprite* sprite = m_parts.GetSpriteAs<CFlatSprite>(state);
  CFlatView* player = sprite ? &sprite->GetPlayer() : nullptr;
  if (!player || !player->GetRootView() || !player->GetData()) return false;
  player->GetRootView()->SetCurrentFrame(player->GetEndFrame());
  return true;
}

void CGUIPartsView::SetFlatCGReplacement(const std::string& flatName, const std::string& cgName,
                                         int32_t state) {
  if (CFlatSprite* sprite = m_parts.GetSpriteAs<CFlatSprite>(state))
    sprite->SetCGReplacement(flatName, cgName);
}

void CGUIPartsView::RemoveFlatCGReplacement(const std::string& flatName, int32_t state) {
  if (CFlatSprite* sprite = m_parts.GetSpriteAs<CFlatSprite>(state))
    sprite->RemoveCGReplacement(flatName);
}

std::string CGUIPartsView::GetFlatSoundReplacement(const std::string& flatName, int32_t state) {
  CFlatSprite* sprite = m_parts.GetSpriteAs<CFlatSprite>(state);
  return sprite ? sprite->GetSoundProxyName(flatName) : std::string();
}

std::string CGUIPartsView::GetFlatInfoText(int32_t state) {
  CFlatSprite* sprite = m_parts.GetSpriteAs<CFlatSprite>(state);
  return sprite ? sprite->GetInfoText() : std::string();
}

}  // namespace partsengine
