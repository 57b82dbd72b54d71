// The parts engine's sprite adapter over the sprite engine's numbered, counted sprites.
#include "app/parts_sprite_adapter.h"

#include "app/input/parts_input_adapter.h"
#include "sprite/tesk_engine.h"

namespace partsengine {

namespace {

// The parts side holds the engine's sprites as opaque pointers.
tarvolin::CSprite* Real(EngineSprite* sprite) {
  return reinterpret_cast<tarvolin::CSprite*>(sprite);
}

const tarvolin::CSprite* Real(const EngineSprite* sprite) {
  return reinterpret_cast<const tarvolin::CSprite*>(sprite);
}

tarvolin::CSpriteList* Current() {
  tarvolin::CTeskEngine* engine = tarvolin::GetTeskEngine();
  return engine ? &engine->Model().Current() : nullptr;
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

int32_t CTarvolinSpriteWrapper::GetFreeNumber() {
  tarvolin::CSpriteList* list = Current();
  return list ? list->GetFreeNumber() : 0;
}

bool CTarvolinSpriteWrapper::SetSpriteCG(int32_t number, const std::string& name) {
  return tarvolin::SetSpriteCG(number, name);
}

void CTarvolinSpriteWrapper::DeleteSprite(int32_t number) { tarvolin::DeleteSprite(number); }

EngineSprite* CTarvolinSpriteWrapper::AcquireSprite(int32_t number) {
  tarvolin::CSpriteList* list = Current();
  tarvolin::CSprite* sprite = list ? list->Find(number) : nullptr;
  if (!sprite) return nullptr;
  sprite->AddRef();
  return reinterpret_cast<EngineSprite*>(sprite);
}

void CTarvolinSpriteWrapper::ReleaseSprite(EngineSprite* sprite) { Real(sprite)->Release(); }

int32_t CTarvolinSpriteWrapper::GetNumber(const EngineSprite* sprite) {
  return Real(sprite)->m_number;
}

bool CTarvolinSpriteWrapper::IsMapped(const EngineSprite* sprite) {
  tarvolin::CSpriteList* list = Current();
  return list && list->Find(Real(sprite)->m_number) == Real(sprite);
}

int32_t CTarvolinSpriteWrapper::GetWidth(const EngineSprite* sprite) {
  return Real(sprite)->m_width;
}

int32_t CTarvolinSpriteWrapper::GetHeight(const EngineSprite* sprite) {
  return Real(sprite)->m_height;
}

void CTarvolinSpriteWrapper::SetSurfaceArea(EngineSprite* sprite, int32_t x, int32_t y,
                                            int32_t width, int32_t height) {
  Real(sprite)->m_surfaceArea = tarvolin::CRect{x, y, width, height};
}

void CTarvolinSpriteWrapper::SetZ(EngineSprite* sprite, int32_t z) { Real(sprite)->m_z = z; }

void CTarvolinSpriteWrapper::SetPosition(EngineSprite* sprite, int32_t x, int32_t y) {
  Real(sprite)->m_transformMode = 0;
  Real(sprite)->m_x = float(x), Real(sprite)->m_y = float(y);
}

void CTarvolinSpriteWrapper::SetAlpha(EngineSprite* sprite, int32_t alpha) {
  Real(sprite)->m_alpha = alpha;
}

void CTarvolinSpriteWrapper::SetAddColor(EngineSprite* sprite, int32_t r, int32_t g, int32_t b) {
  Real(sprite)->m_addColour = tarvolin::CColour4{r, g, b, 0};
}

void CTarvolinSpriteWrapper::SetMultiplyColor(EngineSprite* sprite, int32_t r, int32_t g,
                                              int32_t b) {
  Real(sprite)->m_multiplyColour = tarvolin::CColour4{r, g, b, 255};
}

void CTarvolinSpriteWrapper::SetShow(EngineSprite* sprite, bool show) {
  Real(sprite)->m_show = show;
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

void CTarvolinSpriteWrapper::SetScreenOffset(int32_t x, int32_t y) {
  if (tarvolin::CTeskEngine* engine = tarvolin::GetTeskEngine()) {
    engine->Model().m_offsetX = x;
    engine->Model().m_offsetY = y;
  }
}

}  // namespace partsengine
