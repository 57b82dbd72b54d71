// The parts engine's sprites drawn as numbered sprites of the sprite engine, and the parts
// engine's component with that binding (and the input binding) for the life of the engine.
#pragma once

#include <cstdint>
#include <string>

#include "iface/component.h"
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

// Works on the sprite engine's current list; without a sprite engine nothing is made or found.
class CTarvolinSpriteWrapper : public IPartsSpriteEngine {
 public:
  // The methods from here to CreateDashTextSprite that take a number address whatever sprite has
  // it at that moment; those taking an EngineSprite work on one object, whatever its number now
  // maps to. Without an engine this returns 0.
  int32_t GetFreeNumber() override;
  bool SetSpriteCG(int32_t number, const std::string& name) override;
  bool SetSpriteCGFile(int32_t number, const std::string& path) override;
  bool SetSpriteCGRect(int32_t number, const std::string& name, int32_t x, int32_t y, int32_t width,
                       int32_t height) override;
  bool SetSpriteText(int32_t number, const std::string& text) override;
  bool CreateSpriteFilled(int32_t number, int32_t width, int32_t height, int32_t r, int32_t g,
                          int32_t b, int32_t a) override;
  bool CreateSpritePixelOnly(int32_t number, int32_t width, int32_t height) override;
  // Fails on a null surface or when the model gives no sprite for the number.
  bool SetSpriteSurface(int32_t number, ISurface* surface) override;
  bool DeleteSprite(int32_t number) override;
  bool SaveSpriteCG(int32_t number, const std::string& fileName) override;
  bool CaptureScreenToSprite(int32_t number) override;
  int32_t GetTextWidth(const std::string& text) override;
  // Colours are packed with the first component in the lowest byte.
  void SetTextProperty(const TextProperty& property) override;
  bool CreateDashTextSprite(int32_t number, int32_t width, int32_t height) override;
  // On false the two outputs keep the caller's values.
  bool GetCGSize(const std::string& name, int32_t& width, int32_t& height) override;
  bool ExistsCG(const std::string& name) override;
  ISurface* LoadCGSurface(const std::string& name) override;
  // Null when the current list has no such number; otherwise the caller owns one reference.
  EngineSprite* AcquireSprite(int32_t number) override;
  // The handle must not be null, and must not be used afterwards, since this may have been the
  // last reference.
  void ReleaseSprite(EngineSprite* sprite) override;
  int32_t GetNumber(const EngineSprite* sprite) override;
  // False once the number is gone from the current list or belongs to another sprite; the handle
  // itself stays usable.
  bool IsMapped(const EngineSprite* sprite) override;
  ISurface* GetSurface(const EngineSprite* sprite) override;
  // May replace the sprite's surface with a copy, so fetch GetSurface again after calling it. Null
  // means there is nothing to write to.
  ISurface* GetWritableSurface(EngineSprite* sprite) override;
  void SetSurface(EngineSprite* sprite, ISurface* surface) override;
  int32_t GetWidth(const EngineSprite* sprite) override;
  int32_t GetHeight(const EngineSprite* sprite) override;
  void SetSurfaceArea(EngineSprite* sprite, int32_t x, int32_t y, int32_t width,
                      int32_t height) override;
  void SetZ(EngineSprite* sprite, int32_t z) override;
  // The last call of SetPosition or SetQuad decides how the sprite is placed.
  void SetPosition(EngineSprite* sprite, float x, float y) override;
  void SetQuad(EngineSprite* sprite, const SpriteQuad& quad) override;
  void GetPlace(const EngineSprite* sprite, SpritePlace& place) override;
  // Meaningful when GetPlace reports a quad.
  void GetQuad(const EngineSprite* sprite, SpriteQuad& quad) override;
  void SetAlpha(EngineSprite* sprite, int32_t alpha) override;
  void SetAddColor(EngineSprite* sprite, int32_t r, int32_t g, int32_t b) override;
  void SetMultiplyColor(EngineSprite* sprite, int32_t r, int32_t g, int32_t b) override;
  void SetShow(EngineSprite* sprite, bool show) override;
  void SetDrawFilter(EngineSprite* sprite, int32_t filter) override;
  void SetClipSprite(EngineSprite* sprite, int32_t number) override;
  void SetTextureFilter(EngineSprite* sprite, int32_t filter, bool mipmap) override;
  void SetMovie(EngineSprite* sprite, bool movie) override;
  // Applies to the engine's model as a whole, and does nothing without an engine.
  void SetScreenOffset(int32_t x, int32_t y) override;
};

// PartsEngineWithInputComponent with the sprite wrapper bound at creation and unbound at
// destruction.
const ComponentDescriptor& PartsEngineWithSpritesComponent();

}  // namespace partsengine
