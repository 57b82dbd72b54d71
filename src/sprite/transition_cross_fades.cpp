// The plain cross fade and the four directional cross fades with their soft edge.
#include <algorithm>

#include "sprite/transition_effects_2d.h"

namespace viewtrans {

/* ===== plain cross fade ===== */

bool CDXTransitionCrossFade::Create(IGraphEngine* engine, int32_t width, int32_t height) {
  m_width = width;
  m_height = height;
  return m_faded.Create(engine, 4) && m_quad.Create(engine, 4);
}

bool CDXTransitionCrossFade::Destroy() {
  m_faded.Release();
  m_quad.Release();
  m_width = m_height = 0;
  return true;
}

bool CDXTransitionCrossFade::Draw(IGraphEngine* engine, IRenderTexture* scene,
                                  IRenderTexture* snapshot, float progress) {
  if (!engine) return false;
  const float shift = HalfPixelShift(engine);
  // The one effect that clamps: its alpha, never its progress.
  const int64_t alpha = std::clamp<int64_t>(TruncToInt(progress * 255.0f), 0, 255);
  const float w = float(m_width), h = float(m_height);
  return WriteFullScreenQuad(m_quad, shift, m_width, m_height) &&
         WriteQuad(m_faded, shift, 0, 0, w, h, WhiteWithAlpha(alpha), 0, 0, 1, 1) &&
         DrawStrip(engine, snapshot, 0, DrawBlend::kOpaque, m_quad) &&
         DrawStrip(engine, scene, 0, DrawBlend::kBlended, m_faded);
}

/* ===== directional cross fades ===== */

bool CDXTransitionCrossFadeEdge::Create(IGraphEngine* engine, int32_t width, int32_t height) {
  m_width = width;
  m_height = height;
  return m_band.Create(engine, 6) && m_quad.Create(engine, 4);
}

bool CDXTransitionCrossFadeEdge::Destroy() {
  m_band.Release();
  m_quad.Release();
  m_width = m_height = 0;
  return true;
}

/*
 * s is the width already fully revealed and g the width of the soft edge ahead of it. While the
 * edge enters, its near alpha equals its width; once it runs past the far side it is cut to the
 * remaining width and its far alpha rises so that the slope stays one alpha step a pixel.
 */
bool CDXTransitionCrossFadeEdge::WriteBand(float shift, float progress) {
  const bool vertical = m_from == From::kTop || m_from == From::kBottom;
  const int64_t length = vertical ? m_height : m_width;
  const int64_t t = TruncToInt(float(length + 254) * progress);
  int64_t s = t - 254, g = 254;
  if (s < 0) {
    g = t;
    s = 0;
  }
  const int64_t nearAlpha = g < 254 ? g : 255;
  int64_t farAlpha = 0;
  if (s + g > length) {
    g = length - s;
    farAlpha = 255 - g;
  }
  const uint32_t full = WhiteWithAlpha(255), near = WhiteWithAlpha(nearAlpha),
                 far = WhiteWithAlpha(farAlpha);
  const float w = float(m_width), h = float(m_height);
  const float sf = float(s), edge = float(s + g);
  struct Point {
    float x, y;
    uint32_t colour;
  };
  Point points[6];
  switch (m_from) {
    case From::kTop:
      points[0] = {0, 0, full}, points[1] = {w, 0, full};
      points[2] = {0, sf, near}, points[3] = {w, sf, near};
      points[4] = {0, edge, far}, points[5] = {w, edge, far};
      break;
    case From::kBottom:
      points[0] = {0, h - edge, far}, points[1] = {w, h - edge, far};
      points[2] = {0, h - sf, near}, points[3] = {w, h - sf, near};
      points[4] = {0, h, full}, points[5] = {w, h, full};
      break;
    case From::kLeft:
      points[0] = {0, h, full}, points[1] = {0, 0, full};
      points[2] = {sf, h, near}, points[3] = {sf, 0, near};
      points[4] = {edge, h, far}, points[5] = {edge, 0, far};
      break;
    case From::kRight:
      points[0] = {w - edge, h, far}, points[1] = {w - edge, 0, far};
      points[2] = {w - sf, h, near}, points[3] = {w - sf, 0, near};
      points[4] = {w, h, full}, points[5] = {w, 0, full};
      break;
  }
  if (m_band.VertexCount() < 6) return false;
  TransformedVertex* out = LockVertices(m_band);
  if (!out) return false;
  for (int i = 0; i < 6; ++i)
    out[i] = MakeVertex(points[i].x, points[i].y, shift, points[i].colour, points[i].x / w,
                        points[i].y / h);
  return UnlockVertices(m_band);
}

bool CDXTransitionCrossFadeEdge::Draw(IGraphEngine* engine, IRenderTexture* scene,
                                      IRenderTexture* snapshot, float progress) {
  if (!engine) return false;
  const float shift = HalfPixelShift(engine);
  return WriteBand(shift, progress) && WriteFullScreenQuad(m_quad, shift, m_width, m_height) &&
         DrawStrip(engine, snapshot, 0, DrawBlend::kOpaque, m_quad) &&
         DrawStrip(engine, scene, 0, DrawBlend::kBlended, m_band);
}

}  // namespace viewtrans
