// The wavy cross fade: both scenes drawn row by row, each row swung sideways on a sine wave.
#include <cmath>
#include <limits>
#include <numbers>

#include "sprite/transition_effects_2d.h"

namespace viewtrans {

namespace {

constexpr int32_t kRowVertices = 18;  // three wrapped copies of a one-pixel rectangle

}  // namespace

bool CDXTransitionCrossFadeUneuneY::Create(IGraphEngine* engine, int32_t width, int32_t height) {
  m_width = width;
  m_height = height;
  const int64_t count = int64_t(height) * kRowVertices;
  if (count < 1 || count > std::numeric_limits<int32_t>::max()) return false;
  return m_oldRows.Create(engine, int32_t(count)) && m_newRows.Create(engine, int32_t(count));
}

bool CDXTransitionCrossFadeUneuneY::Destroy() {
  m_oldRows.Release();
  m_newRows.Release();
  m_width = m_height = 0;
  return true;
}

/*
 * The old scene's wave has two periods over the height, the new one's one period a quarter
 * period ahead; the swing is largest at p = 0.5 and 0 at both ends. The row angle's division is
 * an integer one, so neighbouring rows can share an angle.
 */
bool CDXTransitionCrossFadeUneuneY::WriteRows(CVertexBuffer& buffer, float shift, float progress,
                                              bool newScene) {
  const int64_t h = m_height;
  if (h < 1 || buffer.VertexCount() < h * kRowVertices) return false;
  const int64_t newAlpha = TruncToInt(progress * 255.0f) & 0xFF;
  const uint32_t colour = WhiteWithAlpha(newScene ? newAlpha : 255 - newAlpha);
  const float envelope = progress < 0.5f ? 2.0f * progress : 2.0f * (1.0f - progress);
  const float amplitude = float(m_width) * m_amplitude;
  const int64_t scroll = m_scroll == Scroll::kScroll ? TruncToInt(float(h) * progress) % h : 0;
  const float w = float(m_width);

  TransformedVertex* out = LockVertices(buffer);
  if (!out) return false;
  for (int64_t i = 0; i < h; ++i) {
    const float degrees = newScene ? progress * 1440.0f + 90.0f + float((360 * i) / h)
                                   : progress * 1440.0f + float((720 * i) / h);
    const float offset = float(
        TruncToInt(std::sin(degrees * std::numbers::pi_v<float> / 180.0f) * amplitude * envelope));
    const int64_t r = ((scroll + i) % h + h) % h;
    const float v0 = float(r) / float(h), v1 = float(r + 1) / float(h);
    const float top = float(i), bottom = float(i + 1);
    for (int copy = -1; copy <= 1; ++copy) {
      const float l = offset + float(copy) * w, right = l + w;
      *out++ = MakeVertex(l, top, shift, colour, 0, v0);
      *out++ = MakeVertex(right, top, shift, colour, 1, v0);
      *out++ = MakeVertex(l, bottom, shift, colour, 0, v1);
      *out++ = MakeVertex(right, top, shift, colour, 1, v0);
      *out++ = MakeVertex(right, bottom, shift, colour, 1, v1);
      *out++ = MakeVertex(l, bottom, shift, colour, 0, v1);
    }
  }
  return UnlockVertices(buffer);
}

bool CDXTransitionCrossFadeUneuneY::Draw(IGraphEngine* engine, IRenderTexture* scene,
                                         IRenderTexture* snapshot, float progress) {
  if (!engine) return false;
  const float shift = HalfPixelShift(engine);
  // No full-screen quad: both scenes blend over the frame's opaque black.
  return WriteRows(m_oldRows, shift, progress, false) &&
         WriteRows(m_newRows, shift, progress, true) &&
         DrawList(engine, snapshot, 0, DrawBlend::kBlended, m_oldRows) &&
         DrawList(engine, scene, 0, DrawBlend::kBlended, m_newRows);
}

}  // namespace viewtrans
