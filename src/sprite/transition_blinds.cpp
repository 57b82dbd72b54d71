// The blinds: strips that sweep across in 16-pixel steps with the new scene solid behind them.
#include <algorithm>

#include "platform/check.h"
#include "sprite/transition_effects_2d.h"

namespace viewtrans {

namespace {

constexpr int64_t kCombWidth = 224;  // 14 cells of 16 pixels ahead of the solid part
constexpr int kStrips = 15;
constexpr float kSpare = -1024.0f;

// The rectangles of one draw, written into the locked list buffer as two triangles each.
class CBlindWriter {
 public:
  CBlindWriter(TransformedVertex* out, int32_t capacity, float shift, float width, float height)
      : m_out(out), m_capacity(capacity), m_shift(shift), m_width(width), m_height(height) {}

  // A full-height column from x0 to x1.
  void Column(int64_t x0, int64_t x1) {
    const float l = float(x0), r = float(x1), t = 0, b = m_height;
    Put(l, t), Put(r, t), Put(l, b), Put(r, t), Put(r, b), Put(l, b);
  }
  // A full-width row from y0 to y1.
  void Row(int64_t y0, int64_t y1) {
    const float l = 0, r = m_width, t = float(y0), b = float(y1);
    Put(l, t), Put(r, t), Put(l, b), Put(l, b), Put(r, t), Put(r, b);
  }
  void FillSpare() {
    while (m_count < m_capacity)
      m_out[m_count++] = MakeVertex(kSpare, kSpare, m_shift, kWhite, 0, 0);
  }

 private:
  void Put(float x, float y) {
    OMR_CHECK(m_count < m_capacity);
    m_out[m_count++] = MakeVertex(x, y, m_shift, kWhite, x / m_width, y / m_height);
  }

  TransformedVertex* m_out;
  int32_t m_capacity;
  int32_t m_count = 0;
  float m_shift, m_width, m_height;
};

// Where the solid part of a sweep over `length` pixels ends (E rounded up to 16, less the comb).
int64_t SweepBase(int64_t length, float progress) {
  const int64_t e = (TruncToInt(float(length + kCombWidth) * progress) + 15) & ~int64_t(15);
  return e - kCombWidth;
}

// Strip k of a sweep: [start, end) when it lies on screen.
bool StripInRange(int64_t base, int k, int64_t length, int64_t* start, int64_t* end) {
  *start = base + 16 * k;
  if (*start < 0 || *start >= length) return false;
  *end = std::min<int64_t>(*start + 15 - k, length);
  return true;
}

}  // namespace

bool CDXTransitionBlinds::Create(IGraphEngine* engine, int32_t width, int32_t height) {
  m_width = width;
  m_height = height;
  const int32_t count = m_sweep == Sweep::kBoth ? 192 : 96;
  return m_blinds.Create(engine, count) && m_quad.Create(engine, 4);
}

bool CDXTransitionBlinds::Destroy() {
  m_blinds.Release();
  m_quad.Release();
  m_width = m_height = 0;
  return true;
}

bool CDXTransitionBlinds::Draw(IGraphEngine* engine, IRenderTexture* scene,
                               IRenderTexture* snapshot, float progress) {
  if (!engine) return false;
  const float shift = HalfPixelShift(engine);
  const int64_t w = m_width, h = m_height;
  const bool columns = m_sweep != Sweep::kTopToBottom, rows = m_sweep != Sweep::kLeftToRight;
  const int64_t baseX = SweepBase(w, progress), baseY = SweepBase(h, progress);
  // Each of the 15 strips and the solid part take six vertices a sweep.
  const int32_t needed = (columns && rows ? 2 : 1) * (kStrips + 1) * 6;
  if (m_blinds.VertexCount() < needed) return false;

  TransformedVertex* out = LockVertices(m_blinds);
  if (!out) return false;
  CBlindWriter writer(out, m_blinds.VertexCount(), shift, float(w), float(h));
  int64_t start = 0, end = 0;
  for (int k = 0; k < kStrips; ++k) {
    if (columns && rows) {
      // The row strip k shows only together with the column strip k.
      if (!StripInRange(baseX, k, w, &start, &end)) continue;
      writer.Column(start, end);
      if (StripInRange(baseY, k, h, &start, &end)) writer.Row(start, end);
    } else if (columns) {
      if (StripInRange(baseX, k, w, &start, &end)) writer.Column(start, end);
    } else if (StripInRange(baseY, k, h, &start, &end)) {
      writer.Row(start, end);
    }
  }
  if (columns && baseX > 0 && w > 0) writer.Column(0, std::min(baseX, w));
  if (rows && baseY > 0 && h > 0) writer.Row(0, std::min(baseY, h));
  writer.FillSpare();
  if (!UnlockVertices(m_blinds)) return false;

  return WriteFullScreenQuad(m_quad, shift, m_width, m_height) &&
         DrawStrip(engine, snapshot, 0, DrawBlend::kOpaque, m_quad) &&
         DrawList(engine, scene, 0, DrawBlend::kOpaque, m_blinds);
}

}  // namespace viewtrans
