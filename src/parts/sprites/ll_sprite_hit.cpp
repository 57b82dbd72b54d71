// CLLSprite's hit test: the plain rectangle with its surface area, or the projected quad as two
// corner wedges, each with the optional test of the picture's alpha.
#include <algorithm>
#include <cmath>

#include "iface/surface.h"
#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

namespace {

uint8_t AlphaAt(ISurface* surface, int32_t x, int32_t y) {
  const uint8_t* alpha = surface->GetAlphaAddress(x, y);
  return alpha ? *alpha : surface->GetPixelAddress(x, y)[3];
}

struct Point {
  double x, y;
};

double Cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
Point Minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

// The barycentric weights of b and c for p in the triangle (a, b, c); d is cross(b - a, c - a).
void Weights(Point p, Point a, Point b, Point c, double d, double& wb, double& wc) {
  wb = Cross(Minus(p, a), Minus(c, a)) / d;
  wc = Cross(Minus(b, a), Minus(p, a)) / d;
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

bool CLLSprite::HitQuad(const SpritePlace& place, int32_t px, int32_t py, bool pixelTest) const {
  SpriteQuad q;
  m_engine->GetQuad(m_sprite, q);
  Point v[4];
  double w[4], depth[4];
  for (int i = 0; i < 4; ++i) {
    w[i] = q.vertices[i][3] == 0.0f ? 1.0 : double(q.vertices[i][3]);
    v[i] = {double(q.width) / 2 * q.vertices[i][0] / w[i],
            -double(q.height) / 2 * q.vertices[i][1] / w[i]};
    depth[i] = q.vertices[i][2] / w[i];
  }
  const double a1 = Cross(Minus(v[1], v[0]), Minus(v[2], v[0]));
  const double a2 = Cross(Minus(v[2], v[3]), Minus(v[1], v[3]));
  if (!(a1 >= 0.0001) || !(a2 >= 0.0001)) return false;  // degenerate, its back, or NaN
  auto trunc = [](double value) { return TruncateToInt(float(value)); };
  int64_t lo[2] = {INT64_MAX, INT64_MAX}, hi[2] = {INT64_MIN, INT64_MIN};
  for (const Point& p : v) {
    lo[0] = std::min<int64_t>(lo[0], trunc(p.x)), hi[0] = std::max<int64_t>(hi[0], trunc(p.x));
    lo[1] = std::min<int64_t>(lo[1], trunc(p.y)), hi[1] = std::max<int64_t>(hi[1], trunc(p.y));
  }
  if (px < lo[0] || px >= hi[0] || py < lo[1] || py >= hi[1]) return false;
  const Point p{double(px), double(py)};
  double l1 = 0, l2 = 0;
  Weights(p, v[0], v[1], v[2], a1, l1, l2);
  const bool aligned = trunc(v[2].x) == trunc(v[0].x) && trunc(v[3].x) == trunc(v[1].x) &&
                       trunc(v[1].y) == trunc(v[0].y) && trunc(v[3].y) == trunc(v[2].y);
  if (!aligned) {
    double m2 = 0, m1 = 0;
    Weights(p, v[3], v[2], v[1], a2, m2, m1);
    if (l1 < 0 || l2 < 0 || m2 < 0 || m1 < 0) return false;
  }
  if (!pixelTest) return true;
  const double l0 = 1 - l1 - l2;
  const double l[3] = {l0, l1, l2};
  bool flat = true;
  for (int i = 1; i < 4; ++i) flat = flat && std::fabs(depth[i] - depth[0]) <= 0.0001;
  double u = 0, t = 0;
  if (flat) {
    for (int i = 0; i < 3; ++i) u += l[i] * q.texels[i][0], t += l[i] * q.texels[i][1];
  } else {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
      u += l[i] * q.texels[i][0] / w[i], t += l[i] * q.texels[i][1] / w[i];
      sum += l[i] / w[i];
    }
    if (sum == 0) return false;
    u /= sum, t /= sum;
  }
  ISurface* surface = GetSurface();
  if (!surface) return false;
  const int32_t tx = std::clamp(trunc(u), 0, std::max(surface->GetWidth() - 1, 0));
  const int32_t ty = std::clamp(trunc(t), 0, std::max(surface->GetHeight() - 1, 0));
  return AlphaAt(surface, tx, ty) != 0;
}

}  // namespace partsengine
