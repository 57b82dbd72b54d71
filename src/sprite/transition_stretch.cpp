// The two-sided stretch: each scene squeezed whole into its side of a moving split.
#include "sprite/transition_effects_2d.h"

namespace viewtrans {

bool CDXTransitionStretchLR::Create(IGraphEngine* engine, int32_t width, int32_t height) {
  m_width = width;
  m_height = height;
  return m_left.Create(engine, 4) && m_right.Create(engine, 4);
}

bool CDXTransitionStretchLR::Destroy() {
  m_left.Release();
  m_right.Release();
  m_width = m_height = 0;
  return true;
}

bool CDXTransitionStretchLR::Draw(IGraphEngine* engine, IRenderTexture* scene,
                                  IRenderTexture* snapshot, float progress) {
  if (!engine) return false;
  const float shift = HalfPixelShift(engine);
  const bool fromRight = m_from == From::kRight;
  const float q = fromRight ? 1.0f - progress : progress;
  const float split = float(TruncToInt(float(m_width) * q));
  const float w = float(m_width), h = float(m_height);
  if (!WriteQuad(m_left, shift, 0, 0, split, h, kWhite, 0, 0, 1, 1) ||
      !WriteQuad(m_right, shift, split, 0, w, h, kWhite, 0, 0, 1, 1))
    return false;
  // The new scene takes the side it pushes in from; both sample linearly, being squeezed.
  if (fromRight)
    return DrawStrip(engine, scene, 1, DrawBlend::kOpaque, m_right) &&
           DrawStrip(engine, snapshot, 1, DrawBlend::kOpaque, m_left);
  return DrawStrip(engine, snapshot, 1, DrawBlend::kOpaque, m_right) &&
         DrawStrip(engine, scene, 1, DrawBlend::kOpaque, m_left);
}

}  // namespace viewtrans
