// CLLSprite: numbering, lazy creation and the counted hold on one sprite-engine sprite.
#include "parts/sprites/ll_sprite.h"

#include <algorithm>

#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

namespace {

int32_t Channel(int32_t value) { return std::clamp(value, 0, 255); }

}  // namespace

/* A handle never shares its number with another handle. Its own number is reused only while the
 * map still holds its sprite there: once a script deleted or replaced that entry, the number may
 * already be another handle's or the script's, so the picture goes to a fresh free number. */
bool CLLSprite::LoadCG(const std::string& name) {
  if (name.empty()) {
    ReleaseSprite();
    return true;
  }
  if (!m_engine) return false;
  const int32_t number = m_sprite && m_engine->IsMapped(m_sprite) ? m_engine->GetNumber(m_sprite)
                                                                  : m_engine->GetFreeNumber();
  if (number < 1 || !m_engine->SetSpriteCG(number, name)) return false;
  EngineSprite* sprite = m_engine->AcquireSprite(number);
  if (sprite == m_sprite) {
    if (sprite) m_engine->ReleaseSprite(sprite);
    return true;
  }
  ReleaseSprite();
  m_sprite = sprite;
  ++m_generation;
  return m_sprite != nullptr;
}

void CLLSprite::ReleaseSprite() {
  if (!m_sprite) return;
  EngineSprite* sprite = m_sprite;
  m_sprite = nullptr;
  const bool mapped = m_engine->IsMapped(sprite);
  const int32_t number = m_engine->GetNumber(sprite);
  m_engine->ReleaseSprite(sprite);
  if (mapped) m_engine->DeleteSprite(number);
}

int32_t CLLSprite::GetNumber() const { return m_sprite ? m_engine->GetNumber(m_sprite) : -1; }

int32_t CLLSprite::GetWidth() const { return m_sprite ? m_engine->GetWidth(m_sprite) : 0; }

int32_t CLLSprite::GetHeight() const { return m_sprite ? m_engine->GetHeight(m_sprite) : 0; }

void CLLSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (m_sprite) m_engine->SetSurfaceArea(m_sprite, x, y, width, height);
}

void CLLSprite::SetZ(int32_t z) {
  if (m_sprite) m_engine->SetZ(m_sprite, z);
}

void CLLSprite::SetPosition(int32_t x, int32_t y) {
  if (m_sprite) m_engine->SetPosition(m_sprite, x, y);
}

void CLLSprite::SetAlpha(int32_t alpha) {
  if (m_sprite) m_engine->SetAlpha(m_sprite, alpha);
}

void CLLSprite::SetAddColor(int32_t r, int32_t g, int32_t b) {
  if (m_sprite) m_engine->SetAddColor(m_sprite, Channel(r), Channel(g), Channel(b));
}

void CLLSprite::SetMultiplyColor(int32_t r, int32_t g, int32_t b) {
  if (m_sprite) m_engine->SetMultiplyColor(m_sprite, Channel(r), Channel(g), Channel(b));
}

void CLLSprite::SetShow(bool show) {
  if (m_sprite) m_engine->SetShow(m_sprite, show);
}

}  // namespace partsengine
