// The narrow part of the sprite engine that the parts sprites draw through: numbered sprites in
// the engine's sprite map, each counted, with a CG, a surface area, a draw-order z, a place,
// alpha, colours and visibility. A handle (CLLSprite) holds one reference to the sprite it owns,
// so the sprite outlives its map entry. Until the sprite engine is bound there is none, and CG
// sprites are not made.
#pragma once

#include <cstdint>
#include <string>

namespace partsengine {

// A sprite of the sprite engine, opaque to the parts engine.
struct EngineSprite;

class IPartsSpriteEngine {
 public:
  // The lowest number of 1 or more not used in the sprite map.
  virtual int32_t GetFreeNumber() = 0;
  // Sets the CG as the picture of the number, creating the sprite under the number when it is
  // missing; false, with nothing created, when the CG cannot be loaded.
  virtual bool SetSpriteCG(int32_t number, const std::string& name) = 0;
  // Removes the number from the sprite map, dropping the map's reference.
  virtual void DeleteSprite(int32_t number) = 0;
  // The sprite under the number with one reference added for the caller; null when missing.
  virtual EngineSprite* AcquireSprite(int32_t number) = 0;
  // Drops one reference; the sprite is destroyed at the last.
  virtual void ReleaseSprite(EngineSprite* sprite) = 0;
  virtual int32_t GetNumber(const EngineSprite* sprite) = 0;
  // Whether the map's entry under the sprite's number is this very sprite.
  virtual bool IsMapped(const EngineSprite* sprite) = 0;

  // The cached surface size (0 without a surface).
  virtual int32_t GetWidth(const EngineSprite* sprite) = 0;
  virtual int32_t GetHeight(const EngineSprite* sprite) = 0;
  virtual void SetSurfaceArea(EngineSprite* sprite, int32_t x, int32_t y, int32_t width,
                              int32_t height) = 0;
  virtual void SetZ(EngineSprite* sprite, int32_t z) = 0;
  virtual void SetPosition(EngineSprite* sprite, int32_t x, int32_t y) = 0;
  virtual void SetAlpha(EngineSprite* sprite, int32_t alpha) = 0;
  // Channels already clamped to 0..255.
  virtual void SetAddColor(EngineSprite* sprite, int32_t r, int32_t g, int32_t b) = 0;
  virtual void SetMultiplyColor(EngineSprite* sprite, int32_t r, int32_t g, int32_t b) = 0;
  virtual void SetShow(EngineSprite* sprite, bool show) = 0;
  // The offset added to every sprite's place when the screen is drawn (the scenes' shake).
  virtual void SetScreenOffset(int32_t x, int32_t y) = 0;
  virtual ~IPartsSpriteEngine() = default;
};

// Null unbinds.
void SetPartsSpriteEngine(IPartsSpriteEngine* engine);
IPartsSpriteEngine* GetPartsSpriteEngine();

}  // namespace partsengine
