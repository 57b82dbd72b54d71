// CLLSprite: numbering, lazy creation and the counted hold on one sprite-engine sprite, its
// pictures and variants, and its draw state.
#include "parts/sprites/ll_sprite.h"

#include <algorithm>

#include "iface/graph.h"
#include "iface/surface.h"
#include "parts/core/projection.h"
#include "parts/core/quad_projection.h"
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

namespace {

// Brings a colour channel into 0..255 before it reaches the engine: 300 becomes 255 and -5 becomes
// 0.
int32_t Channel(int32_t value) { return std::clamp(value, 0, 255); }

}  // namespace

/* ===== taking a sprite ===== */

/* A handle never shares its number with another handle. Its own number is reused only while the
 * map still holds its sprite there: once a script deleted or replaced that entry, the number may
 * already be another handle's or the script's, so the picture goes to a fresh free number. On a
 * failure the CG loads leave everything as it was (the engine made nothing); the others give up
 * the number they tried, or the sprite the handle had. */
template <typename Set>
bool CLLSprite::Take(Set set, OnFailure onFailure) {
  if (!m_engine) return false;
  // Remembered for the failure path: a handle that had a sprite gives it up through ReleaseSprite,
  // while one that had none only has the number it tried to clear.
  const bool had = m_sprite != nullptr;
  const int32_t number = m_sprite && m_engine->IsMapped(m_sprite) ? m_engine->GetNumber(m_sprite)
                                                                  : m_engine->GetFreeNumber();
  if (number < 1) return false;
  if (!set(number)) {
    if (onFailure == OnFailure::kRelease) {
      if (had)
        ReleaseSprite();
      else
        m_engine->DeleteSprite(number);
    }
    return false;
  }
  // The acquired reference is the handle's own. When the engine kept the same sprite under the
  // number, the handle already holds one, so the extra is returned at once and the generation does
  // not move.
  EngineSprite* sprite = m_engine->AcquireSprite(number);
  if (sprite == m_sprite) {
    if (sprite) m_engine->ReleaseSprite(sprite);
    return true;
  }
  // The old sprite goes only after the new one is held. ReleaseSprite deletes a map entry only if
  // it still holds the old sprite, so the new picture under a reused number stays.
  ReleaseSprite();
  m_sprite = sprite;
  ++m_generation;
  return m_sprite != nullptr;
}

bool CLLSprite::LoadCG(const std::string& name) {
  if (name.empty()) {
    ReleaseSprite();
    return true;
  }
  return Take([&](int32_t n) { return m_engine->SetSpriteCG(n, name); }, OnFailure::kKeep);
}

bool CLLSprite::LoadCGFile(const std::string& path) {
  if (path.empty()) {
    ReleaseSprite();
    return true;
  }
  return Take([&](int32_t n) { return m_engine->SetSpriteCGFile(n, path); }, OnFailure::kKeep);
}

bool CLLSprite::LoadCGRect(const std::string& name, const CRect& r) {
  if (name.empty()) {
    ReleaseSprite();
    return true;
  }
  return Take(
      [&](int32_t n) {
        return m_engine->SetSpriteCGRect(n, name, r.m_x, r.m_y, r.m_width, r.m_height);
      },
      OnFailure::kKeep);
}

// Works on the picture just loaded. Mirror and flip can still fail when the graph service or a new
// surface is not available, and the picture then stays as loaded although the caller gets false.
bool CLLSprite::Variant(int32_t variant, bool file) {
  switch (variant) {
    case 0:
      return true;
    case 1:
      return MirrorHorizontal();
    case 2:
      return FlipVertical();
    case 3:
      return Stretch(0, 0);
    case 4:
      return file && StretchSmooth(0, 0);
    default:
      return false;
  }
}

bool CLLSprite::LoadCGWithVariant(const std::string& name, int32_t variant) {
  if (!LoadCG(name)) return false;
  // An empty name has just released the sprite, so there is no surface left and a mirror would
  // answer false; the test keeps that case a success.
  return name.empty() || Variant(variant, false);
}

bool CLLSprite::LoadCGFileWithVariant(const std::string& path, int32_t variant) {
  if (!LoadCGFile(path)) return false;
  return path.empty() || Variant(variant, true);
}

bool CLLSprite::CreateFilled(int32_t width, int32_t height, int32_t r, int32_t g, int32_t b,
                             int32_t a) {
  // Checked before the release, so a refused size leaves the current picture in place.
  if (width <= 0 || height <= 0 || !m_engine) return false;
  // With the old sprite gone, Take asks for a free number, and on a failure it has only that
  // number to delete.
  ReleaseSprite();
  return Take([&](int32_t n) { return m_engine->CreateSpriteFilled(n, width, height, r, g, b, a); },
              OnFailure::kRelease);
}

bool CLLSprite::CreatePixelSurface(int32_t width, int32_t height) {
  // Unlike CreateFilled, nothing is released beforehand, so a sprite that is still mapped keeps
  // its number. The width is left for the engine to judge.
  if (height < 1) return false;
  return Take([&](int32_t n) { return m_engine->CreateSpritePixelOnly(n, width, height); },
              OnFailure::kRelease);
}

bool CLLSprite::SetSurface(ISurface* surface) {
  return Take([&](int32_t n) { return m_engine->SetSpriteSurface(n, surface); },
              OnFailure::kRelease);
}

// Goes past Take: the engine sprite, its number and the generation all stay, so an owner that
// compares generations sees no new sprite.
bool CLLSprite::ShowSurface(ISurface* surface) {
  if (!m_sprite || !surface) return false;
  m_engine->SetSurface(m_sprite, surface);
  return true;
}

bool CLLSprite::CreateText(const std::string& text) {
  return Take([&](int32_t n) { return m_engine->SetSpriteText(n, text); }, OnFailure::kRelease);
}

// A held sprite implies an engine, because only Take sets m_sprite and it refuses to run without
// one. The other methods rely on this too and test m_sprite alone.
bool CLLSprite::IsMapped() const { return m_sprite && m_engine->IsMapped(m_sprite); }

void CLLSprite::ReleaseSprite() {
  if (!m_sprite) return;
  EngineSprite* sprite = m_sprite;
  m_sprite = nullptr;
  // Both questions are asked while the handle's reference still keeps the sprite alive; after
  // ReleaseSprite the pointer must not be used. The entry is deleted only if it is still this
  // sprite's, otherwise a picture a script put under the number would vanish.
  const bool mapped = m_engine->IsMapped(sprite);
  const int32_t number = m_engine->GetNumber(sprite);
  m_engine->ReleaseSprite(sprite);
  if (mapped) m_engine->DeleteSprite(number);
}

/* ===== surface copies ===== */

template <typename Copy>
bool CLLSprite::Replace(int32_t width, int32_t height, Copy copy) {
  ISurface* source = GetSurface();
  IGraph* graph = m_graph.Get();
  if (!source || !graph) return false;
  ISurface* target = m_factory.CreateLike(source, width, height);
  if (!target) return false;
  // The copy has to come before SetSurface: the source is borrowed without a reference and may be
  // freed once the sprite shows the target. The engine takes its own reference to the target, so
  // the one from CreateLike is dropped afterwards.
  copy(*graph, target, source);
  m_engine->SetSurface(m_sprite, target);
  target->Release();
  return true;
}

bool CLLSprite::MirrorHorizontal() {
  ISurface* source = GetSurface();
  if (!source) return false;
  const int32_t w = source->GetWidth(), h = source->GetHeight();
  // Colour and alpha are mirrored in two separate passes; leaving one out would give a picture
  // whose alpha no longer matches its colours.
  return Replace(w, h, [&](IGraph& g, ISurface* dst, ISurface* src) {
    g.CopyPixelMirrorX(dst, 0, 0, src, 0, 0, w, h);
    g.CopyAlphaMirrorX(dst, 0, 0, src, 0, 0, w, h);
  });
}

bool CLLSprite::FlipVertical() {
  ISurface* source = GetSurface();
  if (!source) return false;
  const int32_t w = source->GetWidth(), h = source->GetHeight();
  return Replace(w, h, [&](IGraph& g, ISurface* dst, ISurface* src) {
    g.CopyPixelMirrorY(dst, 0, 0, src, 0, 0, w, h);
    g.CopyAlphaMirrorY(dst, 0, 0, src, 0, 0, w, h);
  });
}

bool CLLSprite::Stretch(int32_t width, int32_t height) {
  ISurface* source = GetSurface();
  // This test is also what makes variant 3, which asks for 0 x 0, answer false.
  if (width <= 0 || height <= 0 || !source) return false;
  // The whole source is always sampled: a 100 x 50 surface stretched to 200 x 25 passes 100 and 50
  // as the source size.
  const float sw = float(source->GetWidth()), sh = float(source->GetHeight());
  return Replace(width, height, [&](IGraph& g, ISurface* dst, ISurface* src) {
    g.StretchPixelAlpha(dst, 0, 0, width, height, src, 0, 0, sw, sh);
  });
}

bool CLLSprite::StretchSmooth(int32_t width, int32_t height) {
  ISurface* source = GetSurface();
  if (width <= 0 || height <= 0 || !source) return false;
  const float sw = float(source->GetWidth()), sh = float(source->GetHeight());
  return Replace(width, height, [&](IGraph& g, ISurface* dst, ISurface* src) {
    g.StretchBilinear(dst, 0, 0, float(width), float(height), src, 0, 0, sw, sh);
  });
}

/* ===== state ===== */

int32_t CLLSprite::GetNumber() const { return m_sprite ? m_engine->GetNumber(m_sprite) : -1; }

int32_t CLLSprite::GetWidth() const { return m_sprite ? m_engine->GetWidth(m_sprite) : 0; }

int32_t CLLSprite::GetHeight() const { return m_sprite ? m_engine->GetHeight(m_sprite) : 0; }

void CLLSprite::GetPosition(float& x, float& y) const {
  // Cleared first, so the caller gets (0, 0) rather than its old values when there is no sprite.
  x = 0, y = 0;
  if (!m_sprite) return;
  SpritePlace place;
  m_engine->GetPlace(m_sprite, place);
  x = place.x, y = place.y;
}

ISurface* CLLSprite::GetSurface() const {
  return m_sprite ? m_engine->GetSurface(m_sprite) : nullptr;
}

ISurface* CLLSprite::GetWritableSurface() {
  return m_sprite ? m_engine->GetWritableSurface(m_sprite) : nullptr;
}

// The handle stores no draw state of its own. What this and the setters below are given before a
// sprite exists is lost, so an owner has to apply it again once a picture has been set.
void CLLSprite::SetSurfaceArea(const CRect& a) {
  if (m_sprite) m_engine->SetSurfaceArea(m_sprite, a.m_x, a.m_y, a.m_width, a.m_height);
}

void CLLSprite::SetZ(int32_t z) {
  if (m_sprite) m_engine->SetZ(m_sprite, z);
}

void CLLSprite::SetPosition(float x, float y) {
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

void CLLSprite::SetDrawFilter(int32_t filter) {
  if (m_sprite) m_engine->SetDrawFilter(m_sprite, filter);
}

void CLLSprite::SetAlphaClipper(int32_t number) {
  if (m_sprite) m_engine->SetClipSprite(m_sprite, number);
}

void CLLSprite::SetTextureFilter(int32_t filter, bool mipmap) {
  if (m_sprite) m_engine->SetTextureFilter(m_sprite, filter, mipmap);
}

void CLLSprite::SetMovie(bool movie) {
  if (m_sprite) m_engine->SetMovie(m_sprite, movie);
}

// The two arrays are flat x, y pairs in the same vertex order, so corner i and texel i belong
// together. The engine gets corners that are already projected.
void CLLSprite::SetQuad(float x, float y, const math::Matrix4& matrix, const float corners[8],
                        const float texels[8], const CProjection& projection) {
  if (!m_sprite) return;
  SpriteQuad quad;
  ProjectSpriteQuad(matrix, corners, x, y, projection, quad.vertices);
  // Vertex 2, the bottom-left one, takes texels[4] and texels[5].
  for (int i = 0; i < 4; ++i)
    quad.texels[i][0] = texels[2 * i], quad.texels[i][1] = texels[2 * i + 1];
  // This is the size of the projection, not of the picture.
  quad.width = projection.GetWidth(), quad.height = projection.GetHeight();
  m_engine->SetQuad(m_sprite, quad);
}

/* ===== list ===== */

CLLSpriteList::~CLLSpriteList() { Clear(); }

// Deleting a handle also releases its engine sprite and takes the picture off the screen. Pointers
// obtained earlier through Get are dead afterwards.
void CLLSpriteList::Clear() {
  for (CLLSprite* sprite : m_sprites) delete sprite;
  m_sprites.clear();
}

// Deletes from the back, so the handles kept hold their indexes: 5 handles cut to 3 lose the
// fifth, then the fourth. A count at or above the size changes nothing.
void CLLSpriteList::Truncate(size_t count) {
  while (m_sprites.size() > count) {
    delete m_sprites.back();
    m_sprites.pop_back();
  }
}

// Entries are used without a null test, so only real handles may be added. Those without a sprite
// skip the colour and do not get it later.
void CLLSpriteList::SetAddColor(int32_t r, int32_t g, int32_t b) {
  for (CLLSprite* sprite : m_sprites) sprite->SetAddColor(r, g, b);
}

void CLLSpriteList::SetMultiplyColor(int32_t r, int32_t g, int32_t b) {
  for (CLLSprite* sprite : m_sprites) sprite->SetMultiplyColor(r, g, b);
}

}  // namespace partsengine
