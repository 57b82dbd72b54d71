// The zooming cross fade and the turning star.
#include "sprite/transition_zoom.h"

#include <algorithm>
#include <cmath>

#include "sprite/transition_3d_draw.h"

namespace viewtrans {

namespace {

// The position is already in pixels; a w of 1 keeps perspective out of it.
TransformedVertex Vertex(float x, float y, uint32_t colour, float u, float v) {
  return {x, y, 0.5f, 1.0f, colour, u, v};
}

}  // namespace

/* ===== CDXTransitionZoomInCrossFade ===== */

bool CDXTransitionZoomInCrossFade::Create(IGraphEngine* engine, int32_t width, int32_t height) {
  Destroy();
  m_width = width, m_height = height;
  return m_quad.Create(engine, 4) && m_zoom.Create(engine, 4);
}

bool CDXTransitionZoomInCrossFade::Destroy() {
  m_quad.Release();
  m_zoom.Release();
  m_width = m_height = 0;
  return true;
}

bool CDXTransitionZoomInCrossFade::Draw(IGraphEngine* engine, IRenderTexture* scene,
                                        IRenderTexture* snapshot, float progress) {
  if (!engine) return false;
  const float shift = HalfPixelShift(engine);
  // Clamped before the conversion: a script's progress may be huge or not a number.
  const float scaled = progress * 255.0f;
  // A progress that is not a number fails both comparisons and gives 0. Progress 0.5 gives 127.5,
  // cut to 127, which leaves the old scene an alpha of 128.
  const int32_t alpha = scaled >= 255.0f ? 255 : scaled > 0.0f ? int32_t(scaled) : 0;
  const uint32_t colour = (uint32_t(255 - alpha) << 24) | 0xFFFFFFu;
  const float w = float(m_width), h = float(m_height);
  const float squared = progress * progress;
  // The margin added on each side. For a width of 640 at progress 0.5 it is (640 - 480) / 2 = 80,
  // so the picture is 800 wide. The floor of one pixel caps the margin at 319.5, for a width of
  // 1279 at progress 1 or beyond.
  const float ex = (w - std::max(w - w * squared, 1.0f)) * 0.5f;
  const float ey = (h - std::max(h - h * squared, 1.0f)) * 0.5f;
  const TransformedVertex zoom[4] = {
      Vertex(-ex - shift, -ey - shift, colour, 0, 0),
      Vertex(w + ex - shift, -ey - shift, colour, 1, 0),
      Vertex(-ex - shift, h + ey - shift, colour, 0, 1),
      Vertex(w + ex - shift, h + ey - shift, colour, 1, 1),
  };
  if (!WriteFullScreenQuad(m_quad, shift, m_width, m_height)) return false;
  if (!WriteVertices(m_zoom.Get(), m_zoom.VertexCount(), zoom, 4, sizeof(TransformedVertex)))
    return false;
  // The new scene is drawn opaque first, so the fading old one has something to blend over.
  return DrawTexturedStrip(engine, scene, 0, false, m_quad.Get()) &&
         DrawTexturedStrip(engine, snapshot, 1, true, m_zoom.Get());
}

/* ===== CDXTransitionZoomStar ===== */

bool CDXTransitionZoomStar::Create(IGraphEngine* engine, int32_t width, int32_t height) {
  Destroy();
  m_width = width, m_height = height;
  return m_quad.Create(engine, 4) && m_star.Create(engine, StarVertexCount());
}

bool CDXTransitionZoomStar::Destroy() {
  m_quad.Release();
  m_star.Release();
  m_width = m_height = 0;
  return true;
}

namespace {

struct Point {
  float x, y;
};

// Zero when the two vectors are parallel or one of them has no length, which Crossing uses as its
// test before dividing.
float Cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }

// Where the carrying segment start→end crosses the segment c–d; the start when they are
// parallel or do not meet inside both. A vertical (horizontal) other segment gives its own x (y)
// exactly.
Point Crossing(Point start, Point end, Point c, Point d) {
  // Solves start + t * r = c + along * s. Crossing both sides with s isolates t, and crossing them
  // with r isolates along; both must lie in 0 to 1 for the point to be on both segments.
  const Point r{end.x - start.x, end.y - start.y};
  const Point s{d.x - c.x, d.y - c.y};
  const float det = Cross(r, s);
  // Also catches a star of radius 0, where the points coincide and the division below would be by
  // zero.
  if (det == 0.0f) return start;
  const Point w{c.x - start.x, c.y - start.y};
  const float t = Cross(w, s) / det;
  const float along = Cross(w, r) / det;
  if (t < 0.0f || t > 1.0f || along < 0.0f || along > 1.0f) return start;
  Point p{start.x + t * r.x, start.y + t * r.y};
  if (c.x == d.x) p.x = c.x;
  if (c.y == d.y) p.y = c.y;
  return p;
}

}  // namespace

// Writes 6 or 12 vertices as a triangle list, so out needs room for 12. Run backwards through q,
// the same path serves the shrinking star, which therefore also turns the other way.
int32_t CDXTransitionZoomStar::BuildStar(float progress, TransformedVertex* out) const {
  const float q = m_grow ? progress : 1.0f - progress;
  const int32_t cx = m_width / 2, cy = m_height / 2;
  const float step = m_sixPoints ? 60.0f : 72.0f;
  const float stepRadians = math::DegreesToRadians(step);
  // The final radius comes from the half width and the half height, whichever asks for more. For
  // 640 by 480 with six points that is max(1.732 * 320, 240 / 0.5), about 554.
  const float r0 = std::max(std::tan(stepRadians) * float(cx), float(cy) / std::cos(stepRadians));
  const float radius = r0 * q * q;
  // With y pointing down, 270 degrees puts the first point straight up. At q = 1 the angle is 630,
  // one full turn later, so the star ends upright as well.
  const float rotation = q * 360.0f + 270.0f;
  Point p[7];
  const int points = m_sixPoints ? 6 : 5;
  for (int i = 0; i < points; ++i) {
    const float angle = math::DegreesToRadians(rotation + float(i) * step);
    p[i] = {std::cos(angle) * radius + float(cx), std::sin(angle) * radius + float(cy)};
  }
  // Six points split into the triangles 0-2-4 and 1-3-5. With five, indices 5 and 6 are the inner
  // points: the first two triangles span the tips 0, 2 and 3, the last two the tips 1, 3 and 4.
  // They overlap near the middle, which doesn't show because both sample the same picture at the
  // same place.
  static constexpr int kSixOrder[6] = {0, 2, 4, 1, 3, 5};
  static constexpr int kFiveOrder[12] = {0, 2, 5, 3, 0, 5, 6, 1, 3, 4, 1, 6};
  const int* order = kSixOrder;
  if (!m_sixPoints) {
    // The inner points lie where two of the star's long edges cross, so the outer points must be
    // in place first.
    p[5] = Crossing(p[2], p[4], p[1], p[3]);
    p[6] = Crossing(p[0], p[3], p[2], p[4]);
    order = kFiveOrder;
  }
  const int32_t count = StarVertexCount();
  const float w = float(m_width), h = float(m_height);
  for (int32_t i = 0; i < count; ++i) {
    const Point& point = p[order[i]];
    // Texture coordinates follow the screen position, so the picture stands still while the star
    // turns over it like a window: the point (160, 120) in a 640 by 480 view samples (0.25, 0.25).
    out[i] = Vertex(point.x, point.y, kWhite, point.x / w, point.y / h);
  }
  return count;
}

bool CDXTransitionZoomStar::Draw(IGraphEngine* engine, IRenderTexture* scene,
                                 IRenderTexture* snapshot, float progress) {
  if (!engine) return false;
  const float shift = HalfPixelShift(engine);
  TransformedVertex star[12];
  const int32_t count = BuildStar(progress, star);
  // Shifted only after BuildStar has derived the texture coordinates, so the star's picture lines
  // up with the full-screen quad, whose coordinates ignore the shift too.
  for (int32_t i = 0; i < count; ++i) star[i].x -= shift, star[i].y -= shift;
  if (!WriteFullScreenQuad(m_quad, shift, m_width, m_height)) return false;
  if (!WriteVertices(m_star.Get(), m_star.VertexCount(), star, count, sizeof(TransformedVertex)))
    return false;
  IRenderTexture* background = m_grow ? snapshot : scene;
  IRenderTexture* inside = m_grow ? scene : snapshot;
  return DrawTexturedStrip(engine, background, 0, false, m_quad.Get()) &&
         DrawTexturedList(engine, inside, 0, false, m_star.Get());
}

}  // namespace viewtrans
