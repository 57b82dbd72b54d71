// CCGSprite: a part state's CG drawn as one sprite of the sprite engine.
#include "parts/sprites/cg_sprite.h"

#include <algorithm>

#include "parts/core/gui_component.h"
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

namespace {

IPartsSpriteEngine* s_spriteEngine = nullptr;

}  // namespace

void GetPlacedTopLeft(CGUIComponent& component, int32_t w, int32_t h, float& x, float& y) {
  const int32_t mode = component.GetModel().m_originMode;
  const int32_t ox = (mode == 2 || mode == 5 || mode == 8)   ? -(w / 2)
                     : (mode == 3 || mode == 6 || mode == 9) ? -w
                                                             : 0;
  const int32_t oy = (mode >= 4 && mode <= 6) ? -(h / 2) : (mode >= 7 && mode <= 9) ? -h : 0;
  x = component.GetAbsoluteX() + static_cast<float>(ox);
  y = component.GetAbsoluteY() + static_cast<float>(oy);
}

void SetPartsSpriteEngine(IPartsSpriteEngine* engine) { s_spriteEngine = engine; }

IPartsSpriteEngine* GetPartsSpriteEngine() { return s_spriteEngine; }

CCGSprite::CCGSprite(IPartsSpriteEngine* engine) : m_engine(engine) {
  if (m_engine) m_sprite = m_engine->CreateSprite();
  if (m_engine && m_sprite) m_engine->SetShow(m_sprite, false);
}

CCGSprite::~CCGSprite() {
  if (m_engine && m_sprite) m_engine->DeleteSprite(m_sprite);
}

void CCGSprite::SetZ(int32_t z) {
  if (m_engine && m_sprite) m_engine->SetZ(m_sprite, z);
}

void CCGSprite::CollectSurfaceNumbers(std::vector<int32_t>& list) const {
  if (m_sprite) list.push_back(m_sprite);
}

int32_t CCGSprite::GetWidth() const {
  return m_engine && m_sprite && m_hasCG ? m_engine->GetWidth(m_sprite) : 0;
}

int32_t CCGSprite::GetHeight() const {
  return m_engine && m_sprite && m_hasCG ? m_engine->GetHeight(m_sprite) : 0;
}

bool CCGSprite::LoadCG(const std::string& name, int32_t variant) {
  if (name == m_name && variant == m_variant) return m_hasCG || name.empty();
  m_name = name, m_variant = variant;
  m_dirty = true;
  m_hasCG = m_engine && m_sprite && !name.empty() && m_engine->SetCG(m_sprite, name);
  if (!m_hasCG && m_engine && m_sprite) m_engine->SetCG(m_sprite, "");
  return m_hasCG || name.empty();
}

void CCGSprite::ApplyDrawState(CGUIComponent& component, int32_t state, bool shown) {
  if (!m_engine || !m_sprite) return;
  float x = 0.0f, y = 0.0f;
  GetPlacedTopLeft(component, GetWidth(), GetHeight(), x, y);
  m_engine->SetPosition(m_sprite, TruncateToInt(x), TruncateToInt(y));
  m_engine->SetAlpha(m_sprite, component.GetDrawAlpha());
  const CGUIModel& model = component.GetModel();
  m_engine->SetAddColor(m_sprite, std::min(component.GetDrawAddR() + model.m_addColor[0], 255),
                        std::min(component.GetDrawAddG() + model.m_addColor[1], 255),
                        std::min(component.GetDrawAddB() + model.m_addColor[2], 255));
  m_engine->SetMultiplyColor(m_sprite, component.GetDrawMultiplyR(), component.GetDrawMultiplyG(),
                             component.GetDrawMultiplyB());
  m_engine->SetShow(m_sprite, shown && m_hasCG);
  m_dirty = false;
}

}  // namespace partsengine
