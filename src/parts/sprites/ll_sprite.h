// CLLSprite: the handle through which a parts sprite owns one sprite of the sprite engine. The
// engine sprite is made when the first picture is set, under the lowest free number, and kept
// alive by the handle's own reference, so a script that deletes or replaces that number's entry
// frees nothing the handle still shows.
#pragma once

#include <cstdint>
#include <string>

namespace partsengine {

class IPartsSpriteEngine;
struct EngineSprite;

class CLLSprite {
 public:
  explicit CLLSprite(IPartsSpriteEngine* engine) : m_engine(engine) {}
  ~CLLSprite() { ReleaseSprite(); }
  CLLSprite(const CLLSprite&) = delete;
  CLLSprite& operator=(const CLLSprite&) = delete;

  // An empty name releases the sprite (true). Otherwise the CG is set on the handle's number,
  // taking a number first when the handle has none; false leaves everything as it was.
  bool LoadCG(const std::string& name);
  // Drops the handle's reference and, when the map still holds this sprite under its number,
  // removes that entry so the picture leaves the screen.
  void ReleaseSprite();

  bool HasSprite() const { return m_sprite != nullptr; }
  // Counts the engine sprites the handle has taken, so an owner can tell a new one.
  uint32_t GetGeneration() const { return m_generation; }
  // -1 without a sprite.
  int32_t GetNumber() const;
  // The cached surface size; 0 without a sprite.
  int32_t GetWidth() const;
  int32_t GetHeight() const;

  // Each does nothing without a sprite; colours are clamped to 0..255.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  void SetZ(int32_t z);
  void SetPosition(int32_t x, int32_t y);
  void SetAlpha(int32_t alpha);
  void SetAddColor(int32_t r, int32_t g, int32_t b);
  void SetMultiplyColor(int32_t r, int32_t g, int32_t b);
  void SetShow(bool show);

 private:
  IPartsSpriteEngine* m_engine;
  EngineSprite* m_sprite = nullptr;  // one reference
  uint32_t m_generation = 0;
};

}  // namespace partsengine
