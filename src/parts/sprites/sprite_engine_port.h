// The narrow part of the sprite engine that the parts sprites draw through: numbered sprites in
// the engine's sprite map, each counted, with a picture, a surface area, a draw-order z, a plain
// place or a projected quad, alpha, colours, filters and visibility; and the engine's functions
// that work by sprite number. A handle (CLLSprite) holds one reference to the sprite it owns, so
// the sprite outlives its map entry. Until the sprite engine is bound there is none, and no
// sprite picture is made.
#pragma once

#include <cstdint>
#include <string>

class ISurface;

namespace partsengine {

// A sprite of the sprite engine, opaque to the parts engine.
struct EngineSprite;

// The projected-quad geometry of a sprite: clip-space vertices (x, y, z, w) and texture
// coordinates in surface pixels, both top-left, top-right, bottom-left, bottom-right, and the
// projection's screen size.
struct SpriteQuad {
  float vertices[4][4] = {};
  float texels[4][2] = {};
  int32_t width = 0, height = 0;
};

// What a hit test reads back from a sprite; the quad geometry is read apart (GetQuad).
struct SpritePlace {
  bool quad = false;
  float x = 0, y = 0;
  int32_t area[4] = {};           // x, y, width, height
  int32_t width = 0, height = 0;  // the cached surface size: 0 without a surface
};

// The engine's current text property, in which text, dash lines and widths are rendered and
// measured. Colours are packed red in the low byte, then green, blue and alpha.
struct TextProperty {
  int32_t type = 0, size = 16;
  uint32_t colour = 0xFFFFFFFFu;
  float weight = 0, edge = 0;
  uint32_t edgeColour = 0xFF000000u;
};

class IPartsSpriteEngine {
 public:
  /* ===== by number ===== */
  // The lowest number of 1 or more not used in the sprite map.
  virtual int32_t GetFreeNumber() = 0;
  // Each sets a picture on the number, creating the sprite under the number when it is missing;
  // false, with nothing created, when the picture cannot be made.
  virtual bool SetSpriteCG(int32_t number, const std::string& name) = 0;
  virtual bool SetSpriteCGFile(int32_t number, const std::string& path) = 0;
  // A copy of the rectangle of the CG, clipped to the CG.
  virtual bool SetSpriteCGRect(int32_t number, const std::string& name, int32_t x, int32_t y,
                               int32_t width, int32_t height) = 0;
  // The text rendered in the engine's current text property.
  virtual bool SetSpriteText(int32_t number, const std::string& text) = 0;
  // A new colour-and-alpha surface filled with the colour.
  virtual bool CreateSpriteFilled(int32_t number, int32_t width, int32_t height, int32_t r,
                                  int32_t g, int32_t b, int32_t a) = 0;
  // A new colour-only surface; false for a size below 1.
  virtual bool CreateSpritePixelOnly(int32_t number, int32_t width, int32_t height) = 0;
  // The surface (the engine adds its own reference); false for a null surface.
  virtual bool SetSpriteSurface(int32_t number, ISurface* surface) = 0;
  // Removes the number from the sprite map, dropping the map's reference; false when missing.
  virtual bool DeleteSprite(int32_t number) = 0;
  // Writes the number's surface as a picture file; true only when written.
  virtual bool SaveSpriteCG(int32_t number, const std::string& fileName) = 0;
  // Draws the current screen into the number's surface; false without one.
  virtual bool CaptureScreenToSprite(int32_t number) = 0;
  // Pixels the text takes in the current text property.
  virtual int32_t GetTextWidth(const std::string& text) = 0;
  // Replaces the current text property; it stays until the next call.
  virtual void SetTextProperty(const TextProperty& property) = 0;
  // A horizontal dash line of that size in the current text property's colour and edge.
  virtual bool CreateDashTextSprite(int32_t number, int32_t width, int32_t height) = 0;
  // The CG's size; false (outputs untouched) when no such CG exists.
  virtual bool GetCGSize(const std::string& name, int32_t& width, int32_t& height) = 0;
  // Whether a CG of that name can be loaded (development folders, then the archive).
  virtual bool ExistsCG(const std::string& name) = 0;
  // The CG's surface from the CG manager with one reference for the caller; null when it does
  // not load.
  virtual ISurface* LoadCGSurface(const std::string& name) = 0;

  /* ===== held sprites ===== */
  // The sprite under the number with one reference added for the caller; null when missing.
  virtual EngineSprite* AcquireSprite(int32_t number) = 0;
  // Drops one reference; the sprite is destroyed at the last.
  virtual void ReleaseSprite(EngineSprite* sprite) = 0;
  virtual int32_t GetNumber(const EngineSprite* sprite) = 0;
  // Whether the map's entry under the sprite's number is this very sprite.
  virtual bool IsMapped(const EngineSprite* sprite) = 0;
  // The sprite's surface without a reference added; null without one.
  virtual ISurface* GetSurface(const EngineSprite* sprite) = 0;
  // The surface for writing: a private copy replaces it first when another holder shares it.
  virtual ISurface* GetWritableSurface(EngineSprite* sprite) = 0;
  // Replaces the surface (a reference added) and caches its size.
  virtual void SetSurface(EngineSprite* sprite, ISurface* surface) = 0;

  // The cached surface size (0 without a surface).
  virtual int32_t GetWidth(const EngineSprite* sprite) = 0;
  virtual int32_t GetHeight(const EngineSprite* sprite) = 0;
  virtual void SetSurfaceArea(EngineSprite* sprite, int32_t x, int32_t y, int32_t width,
                              int32_t height) = 0;
  virtual void SetZ(EngineSprite* sprite, int32_t z) = 0;
  // A plain place: the sprite leaves projected-quad mode.
  virtual void SetPosition(EngineSprite* sprite, float x, float y) = 0;
  // Projected-quad mode with the geometry.
  virtual void SetQuad(EngineSprite* sprite, const SpriteQuad& quad) = 0;
  virtual void GetPlace(const EngineSprite* sprite, SpritePlace& place) = 0;
  virtual void GetQuad(const EngineSprite* sprite, SpriteQuad& quad) = 0;
  virtual void SetAlpha(EngineSprite* sprite, int32_t alpha) = 0;
  // Channels already clamped to 0..255.
  virtual void SetAddColor(EngineSprite* sprite, int32_t r, int32_t g, int32_t b) = 0;
  virtual void SetMultiplyColor(EngineSprite* sprite, int32_t r, int32_t g, int32_t b) = 0;
  virtual void SetShow(EngineSprite* sprite, bool show) = 0;
  virtual void SetDrawFilter(EngineSprite* sprite, int32_t filter) = 0;
  // The number of the sprite whose alpha clips this one; -1 for none.
  virtual void SetClipSprite(EngineSprite* sprite, int32_t number) = 0;
  virtual void SetTextureFilter(EngineSprite* sprite, int32_t filter, bool mipmap) = 0;
  // The movie flag: the surface holds Y'CbCr samples that the draw converts to colour.
  virtual void SetMovie(EngineSprite* sprite, bool movie) = 0;

  // The offset added to every sprite's place when the screen is drawn (the scenes' shake).
  virtual void SetScreenOffset(int32_t x, int32_t y) = 0;
  virtual ~IPartsSpriteEngine() = default;
};

// Null unbinds.
void SetPartsSpriteEngine(IPartsSpriteEngine* engine);
IPartsSpriteEngine* GetPartsSpriteEngine();

}  // namespace partsengine
