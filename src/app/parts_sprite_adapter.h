// The parts engine's CG sprites drawn as numbered sprites of the sprite engine, and the parts
// engine's component with that binding (and the input binding) for the life of the engine.
#pragma once

#include <cstdint>
#include <string>

#include "iface/component.h"
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

class CTarvolinSpriteWrapper : public IPartsSpriteEngine {
 public:
  // The lowest free number of the current list, made there; 0 without a sprite engine.
  int32_t CreateSprite() override;
  void DeleteSprite(int32_t sprite) override;
  bool SetCG(int32_t sprite, const std::string& name) override;
  int32_t GetWidth(int32_t sprite) override;
  int32_t GetHeight(int32_t sprite) override;
  void SetZ(int32_t sprite, int32_t z) override;
  void SetPosition(int32_t sprite, int32_t x, int32_t y) override;
  void SetAlpha(int32_t sprite, int32_t alpha) override;
  void SetAddColor(int32_t sprite, int32_t r, int32_t g, int32_t b) override;
  void SetMultiplyColor(int32_t sprite, int32_t r, int32_t g, int32_t b) override;
  void SetShow(int32_t sprite, bool show) override;
};

// PartsEngineWithInputComponent with the sprite wrapper bound at creation and unbound at
// destruction.
const ComponentDescriptor& PartsEngineWithSpritesComponent();

}  // namespace partsengine
