// The parts engine's sprite adapter over the sprite engine's numbered sprites.
#include "app/parts_sprite_adapter.h"

#include "app/input/parts_input_adapter.h"
#include "sprite/tesk_engine.h"

namespace partsengine {

namespace {

// Only sprites already made: a part's late call after the sprite went must not bring it back.
tarvolin::CSprite* Find(int32_t number) {
  tarvolin::CTeskEngine* engine = tarvolin::GetTeskEngine();
  return engine ? engine->Model().Current().Find(number) : nullptr;
}

CTarvolinSpriteWrapper s_wrapper;

bool CreateWithSprites(const ComponentContext& context) {
  SetPartsSpriteEngine(&s_wrapper);
  return PartsEngineWithInputComponent().create(context);
}

void DestroyWithSprites() {
  PartsEngineWithInputComponent().destroy();
  SetPartsSpriteEngine(nullptr);
}

}  // namespace

int32_t CTarvolinSpriteWrapper::CreateSprite() {
  tarvolin::CTeskEngine* engine = tarvolin::GetTeskEngine();
  if (!engine) return 0;
  tarvolin::CTeskModel& model = engine->Model();
  const int32_t number = model.Current().GetFreeNumber();
  return number > 0 && model.GetSprite(number) ? number : 0;
}

void CTarvolinSpriteWrapper::DeleteSprite(int32_t sprite) { tarvolin::DeleteSprite(sprite); }

bool CTarvolinSpriteWrapper::SetCG(int32_t sprite, const std::string& name) {
  tarvolin::CSprite* target = Find(sprite);
  if (!target) return false;
  if (name.empty()) {
    target->SetSurface(nullptr);
    return true;
  }
  return tarvolin::SetSpriteCG(sprite, name);
}

int32_t CTarvolinSpriteWrapper::GetWidth(int32_t sprite) {
  tarvolin::CSprite* target = Find(sprite);
  return target ? target->m_width : 0;
}

int32_t CTarvolinSpriteWrapper::GetHeight(int32_t sprite) {
  tarvolin::CSprite* target = Find(sprite);
  return target ? target->m_height : 0;
}

void CTarvolinSpriteWrapper::SetZ(int32_t sprite, int32_t z) {
  if (tarvolin::CSprite* target = Find(sprite)) target->m_z = z;
}

void CTarvolinSpriteWrapper::SetPosition(int32_t sprite, int32_t x, int32_t y) {
  if (tarvolin::CSprite* target = Find(sprite)) target->m_x = float(x), target->m_y = float(y);
}

void CTarvolinSpriteWrapper::SetAlpha(int32_t sprite, int32_t alpha) {
  if (tarvolin::CSprite* target = Find(sprite)) target->m_alpha = alpha;
}

void CTarvolinSpriteWrapper::SetAddColor(int32_t sprite, int32_t r, int32_t g, int32_t b) {
  if (tarvolin::CSprite* target = Find(sprite))
    target->m_addColour.r = r, target->m_addColour.g = g, target->m_addColour.b = b;
}

void CTarvolinSpriteWrapper::SetMultiplyColor(int32_t sprite, int32_t r, int32_t g, int32_t b) {
  if (tarvolin::CSprite* target = Find(sprite))
    target->m_multiplyColour.r = r, target->m_multiplyColour.g = g, target->m_multiplyColour.b = b;
}

void CTarvolinSpriteWrapper::SetShow(int32_t sprite, bool show) {
  if (tarvolin::CSprite* target = Find(sprite)) target->m_show = show;
}

const ComponentDescriptor& PartsEngineWithSpritesComponent() {
  static const ComponentDescriptor s_descriptor = [] {
    ComponentDescriptor descriptor = PartsEngineWithInputComponent();
    descriptor.create = CreateWithSprites;
    descriptor.destroy = DestroyWithSprites;
    return descriptor;
  }();
  return s_descriptor;
}

}  // namespace partsengine
