// CLLSprite: fills, blends, copies, colour filters and lines drawn into the handle's own surface.
#include <algorithm>
#include <cstdlib>

#include "iface/graph.h"
#include "iface/surface.h"
#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

namespace {

// Draws fills, blends, copies, colour filters and lines into the surface a sprite handle holds.
// Rectangle work passes through OnRect, which clips the rectangle, refuses an empty one, fetches
// the writable surface and hands both to a small operation; OnSurface adds a source picture to
// that path. Grayscale follows the same steps but writes the bytes itself, and the line methods
// share DrawLine, which clamps, clips and then plots point by point. The clipping relies on the
// size the sprite reports, so each entry point refuses a handle without a sprite before it draws.
int32_t Channel(int32_t value) { return std::clamp(value, 0, 255); }

int64_t Clamp64(int64_t value, int64_t low, int64_t high) { return std::clamp(value, low, high); }

}  // namespace

/* ===== rectangles ===== */

// Script values reach here unchecked: the corners are taken in 64 bits so x + w cannot wrap.
void CLLSprite::ClipRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const {
  // Without a sprite the rectangle is left as given, so callers must test m_sprite themselves.
  if (!m_sprite) return;
  const int64_t W = GetWidth(), H = GetHeight();
  // Taking the smaller and larger of the two edges lets a negative size reach back from the
  // corner: x = 10, w = -4 gives the edges 6 and 10, so x becomes 6 and w becomes 4. With W = 8
  // the right edge is then cut to 8 and w becomes 2.
  const int64_t x1 = Clamp64(std::min<int64_t>(x, int64_t(x) + w), 0, W);
  const int64_t x2 = Clamp64(std::max<int64_t>(x, int64_t(x) + w), 0, W);
  const int64_t y1 = Clamp64(std::min<int64_t>(y, int64_t(y) + h), 0, H);
  const int64_t y2 = Clamp64(std::max<int64_t>(y, int64_t(y) + h), 0, H);
  x = int32_t(x1), y = int32_t(y1), w = int32_t(x2 - x1), h = int32_t(y2 - y1);
}

// Answers true for more than a zero size: a rectangle that reaches outside the surface counts as
// empty too. After ClipRect only the zero-size tests can still apply, so a caller passing an
// unclipped rectangle gets a stricter answer than OnRect does.
bool CLLSprite::IsRectEmpty(int32_t x, int32_t y, int32_t w, int32_t h) const {
  if (!m_sprite) return true;
  const int64_t W = GetWidth(), H = GetHeight();
  const int64_t x1 = std::min<int64_t>(x, int64_t(x) + w),
                x2 = std::max<int64_t>(x, int64_t(x) + w);
  const int64_t y1 = std::min<int64_t>(y, int64_t(y) + h),
                y2 = std::max<int64_t>(y, int64_t(y) + h);
  return x1 < 0 || y1 < 0 || x2 > W || y2 > H || x1 == x2 || y1 == y2;
}

// The operation gets the clipped rectangle, not the one the caller passed. It runs before OnRect
// returns, which is why the callers' lambdas may capture their arguments by reference. The answer
// tells that a rectangle and a surface were found; it does not carry a result from the operation.
template <typename Op>
bool CLLSprite::OnRect(int32_t x, int32_t y, int32_t w, int32_t h, Op op) {
  if (!m_sprite) return false;
  ClipRect(x, y, w, h);
  if (IsRectEmpty(x, y, w, h)) return false;
  ISurface* surface = GetWritableSurface();
  if (!surface) return false;
  if (IGraph* graph = m_graph.Get()) op(*graph, surface, x, y, w, h);
  return true;
}

// The null source is refused before anything else is touched. The operations passed in read the
// source from its own (0, 0) and use the clipped width and height.
template <typename Op>
bool CLLSprite::OnSurface(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h, Op op) {
  if (!source) return false;
  return OnRect(x, y, w, h,
                [&](IGraph& g, ISurface* s, int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
                  op(g, s, cx, cy, source, cw, ch);
                });
}

bool CLLSprite::FillPixel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g,
                          int32_t b) {
  return OnRect(x, y, w, h,
                [&](IGraph& graph, ISurface* s, int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
                  graph.FillPixel(s, cx, cy, cw, ch, Channel(r), Channel(g), Channel(b));
                });
}

bool CLLSprite::FillAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a) {
  return OnRect(x, y, w, h,
                [&](IGraph& graph, ISurface* s, int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
                  // The alpha keeps its low eight bits instead of being clamped as the colours
                  // are: 256 becomes 0 and -1 becomes 255. FillPixelAlpha clamps, so the same two
                  // values give 255 and 0 there.
                  graph.FillAlpha(s, cx, cy, cw, ch, a & 0xFF);
                });
}

bool CLLSprite::BlendFillPixel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g,
                               int32_t b, int32_t rate) {
  return OnRect(
      x, y, w, h, [&](IGraph& graph, ISurface* s, int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
        // The rate is held to 0..255 like the colour channels, so a script value of 300 acts as
        // 255.
        graph.FillPixelRate(s, cx, cy, cw, ch, Channel(r), Channel(g), Channel(b), Channel(rate));
      });
}

bool CLLSprite::FillPixelAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g,
                               int32_t b, int32_t a) {
  return OnRect(
      x, y, w, h, [&](IGraph& graph, ISurface* s, int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
        graph.FillPixelAlpha(s, cx, cy, cw, ch, Channel(r), Channel(g), Channel(b), Channel(a));
      });
}

bool CLLSprite::BlendSurface(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h) {
  return OnSurface(x, y, source, w, h,
                   [](IGraph& g, ISurface* d, int32_t dx, int32_t dy, ISurface* s, int32_t cw,
                      int32_t ch) { g.AlphaBlendPixel(d, dx, dy, s, 0, 0, cw, ch); });
}

bool CLLSprite::BlendSurfaceAlphaMax(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h) {
  return OnSurface(x, y, source, w, h,
                   [](IGraph& g, ISurface* d, int32_t dx, int32_t dy, ISurface* s, int32_t cw,
                      int32_t ch) { g.AlphaBlendPixelMaxAlpha(d, dx, dy, s, 0, 0, cw, ch); });
}

// The three copies differ only in the graph call: this one uses CopyPixelAlpha, CopySurfaceAlpha
// uses CopyAlpha and CopySurfacePixel uses CopyPixel.
bool CLLSprite::CopySurface(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h) {
  return OnSurface(x, y, source, w, h,
                   [](IGraph& g, ISurface* d, int32_t dx, int32_t dy, ISurface* s, int32_t cw,
                      int32_t ch) { g.CopyPixelAlpha(d, dx, dy, s, 0, 0, cw, ch); });
}

bool CLLSprite::CopySurfaceAlpha(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h) {
  return OnSurface(x, y, source, w, h,
                   [](IGraph& g, ISurface* d, int32_t dx, int32_t dy, ISurface* s, int32_t cw,
                      int32_t ch) { g.CopyAlpha(d, dx, dy, s, 0, 0, cw, ch); });
}

bool CLLSprite::CopySurfacePixel(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h) {
  return OnSurface(x, y, source, w, h,
                   [](IGraph& g, ISurface* d, int32_t dx, int32_t dy, ISurface* s, int32_t cw,
                      int32_t ch) { g.CopyPixel(d, dx, dy, s, 0, 0, cw, ch); });
}

/* The colour goes into a colour-only surface of the clipped rectangle's size, which the pixel
 * operations then add or multiply into the rectangle: the same pixels as a whole-surface
 * temporary, without taking a sprite number. */
bool CLLSprite::ColorRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g,
                          int32_t b, bool add) {
  return OnRect(x, y, w, h,
                [&](IGraph& graph, ISurface* s, int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
                  ISurfaceFactory* factory = m_factory.Get();
                  ISurface* colour = factory ? factory->CreatePixelSurface(cw, ch, 32) : nullptr;
                  // Leaving here ends only the lambda, so ColorRect still answers true although
                  // the rectangle is unchanged.
                  if (!colour) return;
                  graph.FillPixel(colour, 0, 0, cw, ch, Channel(r), Channel(g), Channel(b));
                  if (add)
                    graph.AddPixel(s, cx, cy, colour, 0, 0, cw, ch);
                  else
                    graph.MultiplyPixel(s, cx, cy, colour, 0, 0, cw, ch);
                  // The temporary belongs to this call alone and must be given back on both the
                  // add and the multiply path.
                  colour->Release();
                });
}

bool CLLSprite::AddColorRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g,
                             int32_t b) {
  return ColorRect(x, y, w, h, r, g, b, true);
}

bool CLLSprite::MultiplyColorRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g,
                                  int32_t b) {
  return ColorRect(x, y, w, h, r, g, b, false);
}

// Works on the bytes directly, so unlike the OnRect methods it needs no graph interface.
bool CLLSprite::Grayscale(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!m_sprite) return false;
  ClipRect(x, y, w, h);
  if (IsRectEmpty(x, y, w, h)) return false;
  ISurface* surface = GetWritableSurface();
  if (!surface) return false;
  for (int32_t row = y; row < y + h; ++row) {
    // The address is asked for again on each row, so nothing is assumed about the distance between
    // rows; within a row pixels are four bytes apart.
    uint8_t* p = surface->GetPixelAddress(x, row);
    for (int32_t i = 0; i < w; ++i, p += 4) {
      // The weights add up to 1024, so the shift by 10 brings the sum back to 0..255: white stays
      // 255, and (255, 0, 0) gives 78030 >> 10 = 76. The fourth byte, the alpha, is not touched.
      const uint32_t grey = (306u * p[0] + 601u * p[1] + 117u * p[2]) >> 10;
      p[0] = p[1] = p[2] = uint8_t(grey);
    }
  }
  return true;
}

/* ===== lines ===== */

void CLLSprite::ClampPoint(int32_t& x, int32_t& y) const {
  // The upper bound is the size itself, one past the last column or row. ClipLine later pulls such
  // a point back to the last one, or refuses the line when both ends lie there.
  x = std::clamp(x, 0, GetWidth());
  y = std::clamp(y, 0, GetHeight());
}

namespace {

/* Moves the end points of a segment along one axis (a = the axis clipped, b = the other) onto
 * 0..limit-1, each moved point staying on the line through the other. Divisions truncate toward
 * zero; products are taken in 64 bits. */
void ClipAxis(int64_t& a1, int64_t& b1, int64_t& a2, int64_t& b2, int64_t limit) {
  // Equal ends have no slope along this axis, and the divisions below would divide by zero.
  if (a1 == a2) return;
  // b must move before a is overwritten, since the formula needs the old a. For a from -10 to 10
  // and b from 0 to 20, b1 becomes 0 - (20 * -10 / 20) = 10 and a1 becomes 0.
  if (a1 < 0) b1 -= (b2 - b1) * a1 / (a2 - a1), a1 = 0;
  if (a2 < 0) b2 -= (b1 - b2) * a2 / (a1 - a2), a2 = 0;
  if (a1 >= limit) b1 += (b2 - b1) * (limit - a1 - 1) / (a2 - a1), a1 = limit - 1;
  if (a2 >= limit) b2 += (b1 - b2) * (limit - a2 - 1) / (a1 - a2), a2 = limit - 1;
}

}  // namespace

// The caller's points are written only on success; a refused line leaves them as they were.
bool CLLSprite::ClipLine(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const {
  const int64_t W = GetWidth(), H = GetHeight();
  int64_t ax = x1, ay = y1, bx = x2, by = y2;
  if ((ax < 0 && bx < 0) || (ax >= W && bx >= W) || (ay < 0 && by < 0) || (ay >= H && by >= H))
    return false;
  ClipAxis(ax, ay, bx, by, W);
  ClipAxis(ay, ax, by, bx, H);
  const auto inside = [](int64_t v, int64_t limit) { return v >= 0 && v < limit; };
  // Clipping rows can push a column out again when the line passes a corner. From (-4, 2) to (2,
  // -4) the first pass gives (0, -2), the second moves both ends to (-2, 0), and the line is
  // refused here.
  if (!inside(ax, W) || !inside(bx, W) || !inside(ay, H) || !inside(by, H)) return false;
  x1 = int32_t(ax), y1 = int32_t(ay), x2 = int32_t(bx), y2 = int32_t(by);
  return true;
}

/* Steps along the longer axis in 8.8 fixed point. A point the truncated step carries off the
 * surface is skipped rather than written outside it. */
template <typename Plot>
bool CLLSprite::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot plot) {
  ISurface* surface = m_sprite ? GetWritableSurface() : nullptr;
  if (!surface) return false;
  ClampPoint(x1, y1);
  ClampPoint(x2, y2);
  if (!ClipLine(x1, y1, x2, y2)) return false;
  const int32_t W = surface->GetWidth(), H = surface->GetHeight();
  const auto set = [&](int32_t px, int32_t py) {
    if (px >= 0 && py >= 0 && px < W && py < H) plot(surface->GetPixelAddress(px, py));
  };
  const int32_t dx = x2 - x1, dy = y2 - y1;
  // A single point has dy = 0 and is plotted once here. Taking the two straight cases first also
  // keeps zero out of the divisors below.
  if (dy == 0) {
    for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) set(x, y1);
  } else if (dx == 0) {
    for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y) set(x1, y);
  } else if (std::abs(dy) < std::abs(dx)) {
    // The slope is the same whichever end comes first, so only the starting row depends on
    // direction. From (0, 0) to (4, 2) the step is 128 and the rows are 0, 0, 1, 1, 2.
    const int32_t step = dy * 256 / dx;
    const bool firstLeft = x1 < x2;
    int32_t y = (firstLeft ? y1 : y2) * 256;
    for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x, y += step) set(x, y >> 8);
  } else {
    const int32_t step = dx * 256 / dy;
    const bool firstTop = y1 < y2;
    int32_t x = (firstTop ? x1 : x2) * 256;
    for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y, x += step) set(x >> 8, y);
  }
  return true;
}

bool CLLSprite::DrawLinePixel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g,
                              int32_t b) {
  const uint8_t cr = uint8_t(Channel(r)), cg = uint8_t(Channel(g)), cb = uint8_t(Channel(b));
  return DrawLine(x1, y1, x2, y2, [&](uint8_t* p) { p[0] = cr, p[1] = cg, p[2] = cb; });
}

bool CLLSprite::DrawLineAlpha(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t a) {
  if (!m_sprite) return false;
  ISurface* surface = GetSurface();
  // A surface without alpha counts as done, with nothing drawn. The test comes before DrawLine
  // asks for the writable surface.
  if (surface && !surface->HasAlpha()) return true;
  const uint8_t alpha = uint8_t(Channel(a));
  return DrawLine(x1, y1, x2, y2, [&](uint8_t* p) { p[3] = alpha; });
}

}  // namespace partsengine
