// The projected-quad hit test and its texel interpolation.
#include "parts/sprites/quad_hit.h"

#include <algorithm>
#include <cmath>

#include "parts/core/geometry.h"

namespace partsengine {

namespace {

// Twice the signed area of the triangle o, a, b. With y pointing down, (0,0), (10,0), (0,10) gives
// +100, and swapping the last two gives -100; the tests below rely on that sign.
double Cross(const ScreenVertex& o, const ScreenVertex& a, const ScreenVertex& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The barycentric weights of b and c for p in the triangle (a, b, c); d is its doubled area.
void Weights(const ScreenVertex& p, const ScreenVertex& a, const ScreenVertex& b,
             const ScreenVertex& c, double d, double& wb, double& wc) {
  wb = Cross(a, p, c) / d;
  wc = Cross(a, b, p) / d;
}

}  // namespace

bool HitScreenQuad(const ScreenVertex v[4], int32_t px, int32_t py, double weights[3]) {
  const double a1 = Cross(v[0], v[1], v[2]);
  // The quad is split along the diagonal from v[1] to v[2]; this vertex order gives the second
  // triangle the same winding as the first.
  const double a2 = Cross(v[3], v[2], v[1]);
  if (!(a1 >= 0.0001) || !(a2 >= 0.0001)) return false;  // degenerate, its back, or NaN
  auto trunc = [](double value) { return TruncateToInt(float(value)); };
  int64_t lo[2] = {INT64_MAX, INT64_MAX}, hi[2] = {INT64_MIN, INT64_MIN};
  for (int i = 0; i < 4; ++i) {
    lo[0] = std::min<int64_t>(lo[0], trunc(v[i].x)),
    hi[0] = std::max<int64_t>(hi[0], trunc(v[i].x));
    lo[1] = std::min<int64_t>(lo[1], trunc(v[i].y)),
    hi[1] = std::max<int64_t>(hi[1], trunc(v[i].y));
  }
  // The right and bottom edges are excluded: a box from 0 to 10 takes pixels 0 to 9.
  if (px < lo[0] || px >= hi[0] || py < lo[1] || py >= hi[1]) return false;
  const ScreenVertex p{double(px), double(py), 0, 1};
  double l1 = 0, l2 = 0;
  Weights(p, v[0], v[1], v[2], a1, l1, l2);
  const bool aligned = trunc(v[2].x) == trunc(v[0].x) && trunc(v[3].x) == trunc(v[1].x) &&
                       trunc(v[1].y) == trunc(v[0].y) && trunc(v[3].y) == trunc(v[2].y);
  // For an axis-parallel quad the box test alone decides.
  if (!aligned) {
    double m2 = 0, m1 = 0;
    Weights(p, v[3], v[2], v[1], a2, m2, m1);
    // These four signs cover the outer edges only. Beyond the diagonal the first weight may be
    // negative: (8,8) in a 10 by 10 square gives -0.6, 0.8, 0.8.
    if (l1 < 0 || l2 < 0 || m2 < 0 || m1 < 0) return false;
  }
  weights[0] = 1 - l1 - l2, weights[1] = l1, weights[2] = l2;
  return true;
}

bool QuadTexel(const ScreenVertex v[4], const double weights[3], const float texels[4][2],
               double& u, double& t) {
  bool flat = true;
  for (int i = 1; i < 4; ++i) flat = flat && std::fabs(v[i].depth - v[0].depth) <= 0.0001;
  u = 0, t = 0;
  if (flat) {
    for (int i = 0; i < 3; ++i) u += weights[i] * texels[i][0], t += weights[i] * texels[i][1];
    return true;
  }
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    // Dividing by w makes the interpolation perspective-correct. Halfway between u 0 at w 1 and u
    // 1 at w 3, u is 0.25.
    u += weights[i] * texels[i][0] / v[i].w, t += weights[i] * texels[i][1] / v[i].w;
    sum += weights[i] / v[i].w;
  }
  if (sum == 0) return false;
  u /= sum, t /= sum;
  return true;
}

}  // namespace partsengine
