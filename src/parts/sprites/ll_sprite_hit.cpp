// CLLSprite's hit test: the plain rectangle with its surface area, or the projected quad, each
// with the optional test of the picture's alpha.
#include <algorithm>
#include <cmath>

#include "iface/surface.h"
#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/quad_hit.h"
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

namespace {

uint8_t AlphaAt(ISurface* surface, int32_t x, int32_t y) {
  const uint8_t* alpha = surface->GetAlphaAddress(x, y);
  return alpha ? *alpha : surface->GetPixelAddress(x, y)[3];
}

}  // namespace

/* The surface size is the one the sprite caches whenever a surface is set (0 without one), so a
 * point outside the picture is refused before the surface itself is reached. */
bool CLLSprite::HitTest(int32_t x, int32_t y, bool pixelTest) const {
  if (!m_sprite) return false;
  SpritePlace place;
  m_engine->GetPlace(m_sprite, place);
  if (place.width < 1 || place.height < 1) return false;
  return place.quad ? HitQuad(place, x, y, pixelTest) : HitPlain(place, x, y, pixelTest);
}

/* The surface area limits the columns only when its width is above 0 and the rows only when its
 * height is: an area of (0, 0, 5, 0) keeps five columns and every row. The pixel read is taken
 * only inside the surface, so an area reaching past it answers no hit there. */
bool CLLSprite::HitPlain(const SpritePlace& place, int32_t px, int32_t py, bool pixelTest) const {
  const int32_t sw = place.width, sh = place.height;
  const int64_t left = TruncateToInt(place.x), top = TruncateToInt(place.y);
  if (px < left || px >= left + sw || py < top || py >= top + sh) return false;
  const int32_t* area = place.area;
  if (area[2] > 0 && px >= left + area[2]) return false;
  if (area[3] > 0 && py >= top + area[3]) return false;
  if (!pixelTest) return true;
  ISurface* surface = GetSurface();
  if (!surface || !surface->HasAlpha()) return surface != nullptr;
  const int64_t sx = int64_t(area[0]) + px - left, sy = int64_t(area[1]) + py - top;
  if (sx < 0 || sx >= surface->GetWidth() || sy < 0 || sy >= surface->GetHeight()) return false;
  return AlphaAt(surface, int32_t(sx), int32_t(sy)) != 0;
}

bool CLLSprite::HitQuad(const SpritePlace& /*place*/, int32_t px, int32_t py,
                        bool pixelTest) const {
  SpriteQuad q;
  m_engine->GetQuad(m_sprite, q);
  ScreenVertex v[4];
  for (int i = 0; i < 4; ++i) {
    const double w = q.vertices[i][3] == 0.0f ? 1.0 : double(q.vertices[i][3]);
    v[i] = {double(q.width) / 2 * q.vertices[i][0] / w,
            -double(q.height) / 2 * q.vertices[i][1] / w, q.vertices[i][2] / w, w};
  }
  double weights[3];
  if (!HitScreenQuad(v, px, py, weights)) return false;
  if (!pixelTest) return true;
  double u = 0, t = 0;
  if (!QuadTexel(v, weights, q.texels, u, t)) return false;
  ISurface* surface = GetSurface();
  if (!surface) return false;
  const int32_t tx = std::clamp(TruncateToInt(float(u)), 0, std::max(surface->GetWidth() - 1, 0));
  const int32_t ty = std::clamp(TruncateToInt(float(t)), 0, std::max(surface->GetHeight() - 1, 0));
  return AlphaAt(surface, tx, ty) != 0;
}

}  // namespace partsengine
