// The drawing helpers the 2-D transition effects share: the saturating truncation, the locked
// buffer, quads and the textured strip and list draws.
#include <cmath>

#include "sprite/transition_effects_2d.h"

namespace viewtrans {

int64_t TruncToInt(float value) {
  if (std::isnan(value)) return 0;
  // Far beyond any screen size, and sums of a few such values stay inside 64 bits.
  constexpr float kLimit = 4.0e18f;
  if (value >= kLimit) return int64_t(kLimit);
  if (value <= -kLimit) return -int64_t(kLimit);
  return int64_t(value);
}

TransformedVertex* LockVertices(CVertexBuffer& buffer) {
  if (!buffer.Get()) return nullptr;
  return static_cast<TransformedVertex*>(buffer.Get()->Lock());
}

bool UnlockVertices(CVertexBuffer& buffer) { return buffer.Get() && buffer.Get()->Unlock(); }

bool WriteQuad(CVertexBuffer& buffer, float shift, float x0, float y0, float x1, float y1,
               uint32_t colour, float u0, float v0, float u1, float v1) {
  if (buffer.VertexCount() < 4) return false;
  TransformedVertex* out = LockVertices(buffer);
  if (!out) return false;
  out[0] = MakeVertex(x0, y0, shift, colour, u0, v0);
  out[1] = MakeVertex(x1, y0, shift, colour, u1, v0);
  out[2] = MakeVertex(x0, y1, shift, colour, u0, v1);
  out[3] = MakeVertex(x1, y1, shift, colour, u1, v1);
  return UnlockVertices(buffer);
}

namespace {

bool PrepareDraw(IGraphEngine* engine, IRenderTexture* source, int32_t filter, DrawBlend blend,
                 CVertexBuffer& buffer) {
  if (!engine || !source || !buffer.Get()) return false;
  return source->SetToStage(0, filter, 0, true) &&
         SetUpEffectDraw(engine, blend == DrawBlend::kBlended) && buffer.Get()->Bind();
}

}  // namespace

bool DrawStrip(IGraphEngine* engine, IRenderTexture* source, int32_t filter, DrawBlend blend,
               CVertexBuffer& buffer) {
  return PrepareDraw(engine, source, filter, blend, buffer) && buffer.Get()->DrawTriangleStrip();
}

bool DrawList(IGraphEngine* engine, IRenderTexture* source, int32_t filter, DrawBlend blend,
              CVertexBuffer& buffer) {
  return PrepareDraw(engine, source, filter, blend, buffer) &&
         buffer.Get()->DrawTriangleList(0, buffer.Get()->GetVertexCount() / 3);
}

}  // namespace viewtrans
