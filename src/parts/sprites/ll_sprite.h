// CLLSprite: the handle through which a parts sprite owns one sprite of the sprite engine. The
// engine sprite is made when the first picture is set, under the lowest free number, and kept
// alive by the handle's own reference, so a script that deletes or replaces that number's entry
// frees nothing the handle still shows. CLLSpriteList owns several handles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/geometry.h"
#include "parts/sprites/sprite_services.h"
#include "platform/matrix.h"

class ISurface;

namespace partsengine {

class CProjection;
class IPartsSpriteEngine;
struct EngineSprite;
struct SpritePlace;

class CLLSprite {
 public:
  explicit CLLSprite(IPartsSpriteEngine* engine) : m_engine(engine) {}
  virtual ~CLLSprite() { ReleaseSprite(); }
  CLLSprite(const CLLSprite&) = delete;
  CLLSprite& operator=(const CLLSprite&) = delete;

  /* ===== pictures: each answers true on success ===== */
  // An empty name or path releases the sprite (true). Otherwise the picture goes to the handle's
  // number, taking a number first when it has none; a failure leaves everything as it was.
  bool LoadCG(const std::string& name);
  bool LoadCGFile(const std::string& path);
  // A copy of the rectangle of the CG, clipped to the CG.
  bool LoadCGRect(const std::string& name, const CRect& rect);
  /* The load, then the variant: 0 as loaded, 1 mirrored left-right, 2 flipped upside down. 3
   * asks for a stretch to 0 x 0 and 4 (a file's smooth stretch; a CG name has none) likewise:
   * both, and any other value, answer false with the picture left set. An empty name succeeds
   * whatever the variant. */
  bool LoadCGWithVariant(const std::string& name, int32_t variant);
  bool LoadCGFileWithVariant(const std::string& path, int32_t variant);
  // Sizes above 0 only (else false, nothing changes); always a new number, with the old sprite
  // released first, and no sprite when the surface cannot be made.
  bool CreateFilled(int32_t width, int32_t height, int32_t r, int32_t g, int32_t b, int32_t a);
  // A colour-only surface. A height below 1 changes nothing; a width below 1 fails as below.
  bool CreatePixelSurface(int32_t width, int32_t height);
  // The surface becomes the sprite's (the engine adds its reference).
  bool SetSurface(ISurface* surface);
  // The held sprite shows the surface instead of its own, under the same number (the engine adds
  // its reference); false without a sprite or a surface. Cheap enough for every frame.
  bool ShowSurface(ISurface* surface);
  // The text in the sprite engine's current text property.
  bool CreateText(const std::string& text);
  /* The pieces of a joined dash line, each a new width x height surface (sizes above 0 only)
   * cut from the engine's dash line in its current text property: the start is the left half of
   * a line drawn 2 x width wide, the middle the middle third of one drawn 3 x width wide, the
   * end the right half of a 2 x width line; so the pieces side by side draw one unbroken line.
   * True also without the pixel operations, the piece then left transparent. */
  bool CreateDashStart(int32_t width, int32_t height);
  bool CreateDashMiddle(int32_t width, int32_t height);
  bool CreateDashEnd(int32_t width, int32_t height);
  // Each replaces the surface by a new copy; false without a sprite, a surface or the services.
  bool MirrorHorizontal();
  bool FlipVertical();
  // Sizes above 0 only; nearest sample, or bilinear for the smooth one.
  bool Stretch(int32_t width, int32_t height);
  bool StretchSmooth(int32_t width, int32_t height);
  // Drops the handle's reference and, when the map still holds this sprite under its number,
  // removes that entry so the picture leaves the screen.
  void ReleaseSprite();

  /* ===== state ===== */
  bool HasSprite() const { return m_sprite != nullptr; }
  // Whether the sprite map still holds the handle's sprite under its number (a script may have
  // deleted or replaced that entry).
  bool IsMapped() const;
  // Counts the engine sprites the handle has taken, so an owner can tell a new one.
  uint32_t GetGeneration() const { return m_generation; }
  // -1 without a sprite.
  int32_t GetNumber() const;
  // The cached surface size; 0 without a sprite.
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  // The plain place last set; (0, 0) without a sprite.
  void GetPosition(float& x, float& y) const;
  // No reference added; null without a sprite or surface.
  ISurface* GetSurface() const;
  // The surface for writing, copied first when another holder shares it, so a cached CG is
  // never changed.
  ISurface* GetWritableSurface();

  // Each does nothing without a sprite; colours are clamped to 0..255, nothing else is.
  void SetSurfaceArea(const CRect& area);
  void SetZ(int32_t z);
  // A plain place; the sprite leaves projected-quad mode.
  void SetPosition(float x, float y);
  void SetAlpha(int32_t alpha);
  void SetAddColor(int32_t r, int32_t g, int32_t b);
  void SetMultiplyColor(int32_t r, int32_t g, int32_t b);
  void SetShow(bool show);
  void SetDrawFilter(int32_t filter);
  void SetAlphaClipper(int32_t number);
  void SetTextureFilter(int32_t filter, bool mipmap);
  // The sprite engine's movie flag (Y'CbCr samples converted when drawn).
  void SetMovie(bool movie);
  // Projected-quad geometry: the corners (pixels relative to (x, y); top-left, top-right,
  // bottom-left, bottom-right) through the matrix and the projection, with their texture
  // coordinates in surface pixels.
  void SetQuad(float x, float y, const math::Matrix4& matrix, const float corners[8],
               const float texels[8], const CProjection& projection);

  // Whether the screen pixel hits the sprite as it is placed (plainly or as a quad); with the
  // pixel test, only where the picture's alpha is not 0. False without a sprite or surface.
  bool HitTest(int32_t x, int32_t y, bool pixelTest) const;

  /* ===== pixel operations ===== */
  /* Each works on the writable surface, so a surface the CG cache shares is copied first. The
   * rectangle is clipped to the surface (a negative size counts leftwards or upwards); false
   * without a sprite or when nothing is left of it, true otherwise (also without the pixel
   * operations, which leaves the pixels as they were). Colours are clamped to 0..255 except the
   * alpha of FillAlpha, whose low byte is written. The surface operations read the source from
   * its own top-left corner. */
  bool FillPixel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b);
  bool FillAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a);
  bool BlendFillPixel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                      int32_t rate);
  bool FillPixelAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                      int32_t a);
  // Blended by the source's alpha; the destination alpha stays (or becomes the larger one).
  bool BlendSurface(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h);
  bool BlendSurfaceAlphaMax(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h);
  // All four bytes, the alpha bytes only, the colour bytes only.
  bool CopySurface(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h);
  bool CopySurfaceAlpha(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h);
  bool CopySurfacePixel(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h);
  // Each channel plus the colour, saturated; each channel times the colour / 255.
  bool AddColorRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b);
  bool MultiplyColorRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g,
                         int32_t b);
  // Red, green and blue all become (306 r + 601 g + 117 b) >> 10.
  bool Grayscale(int32_t x, int32_t y, int32_t w, int32_t h);
  /* End points are first pulled onto the surface (so a line that leaves it bends toward the
   * border) and then clipped; the colour line sets red, green and blue, the alpha line the alpha
   * byte (true without drawing on a surface without alpha). */
  bool DrawLinePixel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g,
                     int32_t b);
  bool DrawLineAlpha(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t a);

  // The rectangle normalised and cut to 0..W x 0..H; nothing written without a sprite.
  void ClipRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const;
  // True without a sprite, or when the normalised rectangle leaves the surface or is empty.
  bool IsRectEmpty(int32_t x, int32_t y, int32_t w, int32_t h) const;
  // x into 0..W and y into 0..H (W and H themselves allowed).
  void ClampPoint(int32_t& x, int32_t& y) const;
  // The segment cut to columns 0..W-1 and rows 0..H-1; false when nothing of it is left there.
  bool ClipLine(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const;

 private:
  enum class OnFailure { kKeep, kRelease };
  template <typename Set>
  bool Take(Set set, OnFailure onFailure);
  bool Variant(int32_t variant, bool file);
  bool CreateDashPiece(int32_t width, int32_t height, int32_t lineWidths, int32_t from);
  // Replaces the surface by a copy of the same planes written by copy(dst, src, w, h).
  template <typename Copy>
  bool Replace(int32_t width, int32_t height, Copy copy);
  bool HitPlain(const SpritePlace& place, int32_t x, int32_t y, bool pixelTest) const;
  bool HitQuad(const SpritePlace& place, int32_t x, int32_t y, bool pixelTest) const;
  // The clipped rectangle's operation on the writable surface; see the pixel operations.
  template <typename Op>
  bool OnRect(int32_t x, int32_t y, int32_t w, int32_t h, Op op);
  template <typename Op>
  bool OnSurface(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h, Op op);
  // Add (true) or multiply a colour into the rectangle through a surface filled with it.
  bool ColorRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                 bool add);
  template <typename Plot>
  bool DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot plot);

  IPartsSpriteEngine* m_engine;
  EngineSprite* m_sprite = nullptr;  // one reference
  uint32_t m_generation = 0;
  CSurfaceFactory m_factory;
  CGraph m_graph;
};

class CLLSpriteList {
 public:
  CLLSpriteList() = default;
  virtual ~CLLSpriteList();
  CLLSpriteList(const CLLSpriteList&) = delete;
  CLLSpriteList& operator=(const CLLSpriteList&) = delete;

  // Takes ownership.
  void Add(CLLSprite* sprite) { m_sprites.push_back(sprite); }
  void Clear();
  // Deletes the handles from `count` on.
  void Truncate(size_t count);
  const std::vector<CLLSprite*>& Get() const { return m_sprites; }
  // Each applies the clamped colour to every handle that has a sprite.
  void SetAddColor(int32_t r, int32_t g, int32_t b);
  void SetMultiplyColor(int32_t r, int32_t g, int32_t b);

 private:
  std::vector<CLLSprite*> m_sprites;
};

}  // namespace partsengine
