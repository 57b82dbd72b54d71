// The narrow part of the sprite engine that the parts sprites draw through: numbered sprites
// with a CG, a draw-order z, a place, alpha, colours and visibility. Until the sprite engine is
// bound there is none, and CG sprites are not made.
#pragma once

#include <cstdint>
#include <string>

namespace partsengine {

class IPartsSpriteEngine {
 public:
  // A new sprite number; 0 when none can be made.
  virtual int32_t CreateSprite() = 0;
  virtual void DeleteSprite(int32_t sprite) = 0;
  // An empty name removes the picture; false when the CG cannot be loaded.
  virtual bool SetCG(int32_t sprite, const std::string& name) = 0;
  virtual int32_t GetWidth(int32_t sprite) = 0;
  virtual int32_t GetHeight(int32_t sprite) = 0;
  virtual void SetZ(int32_t sprite, int32_t z) = 0;
  virtual void SetPosition(int32_t sprite, int32_t x, int32_t y) = 0;
  virtual void SetAlpha(int32_t sprite, int32_t alpha) = 0;
  virtual void SetAddColor(int32_t sprite, int32_t r, int32_t g, int32_t b) = 0;
  virtual void SetMultiplyColor(int32_t sprite, int32_t r, int32_t g, int32_t b) = 0;
  virtual void SetShow(int32_t sprite, bool show) = 0;
  // The offset added to every sprite's place when the screen is drawn (the scenes' shake).
  virtual void SetScreenOffset(int32_t x, int32_t y) = 0;
  virtual ~IPartsSpriteEngine() = default;
};

// Null unbinds.
void SetPartsSpriteEngine(IPartsSpriteEngine* engine);
IPartsSpriteEngine* GetPartsSpriteEngine();

}  // namespace partsengine
