// The screen-space transition effects (blinds, the plain and directional cross fades, the wavy
// cross fade and the two-sided stretch) and the small drawing helpers they share.
#pragma once

#include <cstdint>

#include "sprite/view_transition.h"

namespace viewtrans {

/* ===== helpers of the 2-D effects ===== */

// A float truncated toward zero into an int; NaN gives 0 and values beyond the range saturate,
// so progress values far outside 0 to 1 stay defined.
int64_t TruncToInt(float value);

// The alpha byte over white: (alpha << 24) | 0xFFFFFF, alpha taken as a byte.
inline uint32_t WhiteWithAlpha(int64_t alpha) { return uint32_t(alpha & 0xFF) << 24 | 0xFFFFFFu; }

// One transformed vertex: the position moved by the shift, the texture coordinate as given.
inline TransformedVertex MakeVertex(float x, float y, float shift, uint32_t colour, float u,
                                    float v) {
  return {x - shift, y - shift, 0.5f, 1.0f, colour, u, v};
}

// A locked effect buffer being rewritten from its first vertex. Lock gives null when the buffer is
// missing or the lock fails; Unlock answers the buffer's unlock.
TransformedVertex* LockVertices(CVertexBuffer& buffer);
bool UnlockVertices(CVertexBuffer& buffer);

// Writes a 4-vertex quad in strip order: (x0, y0), (x1, y0), (x0, y1), (x1, y1), texture
// coordinates (u0, v0) to (u1, v1), one colour.
bool WriteQuad(CVertexBuffer& buffer, float shift, float x0, float y0, float x1, float y1,
               uint32_t colour, float u0, float v0, float u1, float v1);

// Binds the source at stage 0 with the filter (0 point, 1 linear), sets up the opaque or blended
// draw and draws the whole buffer as one strip, or as a list of GetVertexCount / 3 triangles.
enum class DrawBlend { kOpaque, kBlended };
bool DrawStrip(IGraphEngine* engine, IRenderTexture* source, int32_t filter, DrawBlend blend,
               CVertexBuffer& buffer);
bool DrawList(IGraphEngine* engine, IRenderTexture* source, int32_t filter, DrawBlend blend,
              CVertexBuffer& buffer);

/* ===== the effects ===== */

// Strips that sweep across in 16-pixel steps, each 15 - k pixels of its cell showing the new
// scene, with the new scene solid behind them. LR: vertical strips left to right; TB: horizontal
// strips top to bottom; TBLR: both at once.
class CDXTransitionBlinds : public CDXTransitionType {
 public:
  enum class Sweep { kLeftToRight, kTopToBottom, kBoth };
  explicit CDXTransitionBlinds(Sweep sweep) : m_sweep(sweep) {}
  bool Create(IGraphEngine* engine, int32_t width, int32_t height) override;
  bool Destroy() override;
  bool Draw(IGraphEngine* engine, IRenderTexture* scene, IRenderTexture* snapshot,
            float progress) override;

 private:
  Sweep m_sweep;
  int32_t m_width = 0, m_height = 0;
  CVertexBuffer m_blinds, m_quad;
};

class CDXTransitionBlindLR : public CDXTransitionBlinds {
 public:
  CDXTransitionBlindLR() : CDXTransitionBlinds(Sweep::kLeftToRight) {}
};
class CDXTransitionBlindTB : public CDXTransitionBlinds {
 public:
  CDXTransitionBlindTB() : CDXTransitionBlinds(Sweep::kTopToBottom) {}
};
class CDXTransitionBlindTBLR : public CDXTransitionBlinds {
 public:
  CDXTransitionBlindTBLR() : CDXTransitionBlinds(Sweep::kBoth) {}
};

// The new scene blended over the old with alpha trunc(p * 255), clamped to 0-255.
class CDXTransitionCrossFade : public CDXTransitionType {
 public:
  bool Create(IGraphEngine* engine, int32_t width, int32_t height) override;
  bool Destroy() override;
  bool Draw(IGraphEngine* engine, IRenderTexture* scene, IRenderTexture* snapshot,
            float progress) override;

 private:
  int32_t m_width = 0, m_height = 0;
  CVertexBuffer m_faded, m_quad;
};

// A soft edge 254 pixels wide that sweeps the new scene in from one side of the screen.
class CDXTransitionCrossFadeEdge : public CDXTransitionType {
 public:
  enum class From { kTop, kBottom, kLeft, kRight };
  explicit CDXTransitionCrossFadeEdge(From from) : m_from(from) {}
  bool Create(IGraphEngine* engine, int32_t width, int32_t height) override;
  bool Destroy() override;
  bool Draw(IGraphEngine* engine, IRenderTexture* scene, IRenderTexture* snapshot,
            float progress) override;

 private:
  bool WriteBand(float shift, float progress);

  From m_from;
  int32_t m_width = 0, m_height = 0;
  CVertexBuffer m_band, m_quad;
};

class CDXTransitionCrossFadeTB : public CDXTransitionCrossFadeEdge {
 public:
  CDXTransitionCrossFadeTB() : CDXTransitionCrossFadeEdge(From::kTop) {}
};
class CDXTransitionCrossFadeBT : public CDXTransitionCrossFadeEdge {
 public:
  CDXTransitionCrossFadeBT() : CDXTransitionCrossFadeEdge(From::kBottom) {}
};
class CDXTransitionCrossFadeLR : public CDXTransitionCrossFadeEdge {
 public:
  CDXTransitionCrossFadeLR() : CDXTransitionCrossFadeEdge(From::kLeft) {}
};
class CDXTransitionCrossFadeRL : public CDXTransitionCrossFadeEdge {
 public:
  CDXTransitionCrossFadeRL() : CDXTransitionCrossFadeEdge(From::kRight) {}
};

// Both scenes blended over black row by row, each row swinging sideways on a sine wave whose
// amplitude grows to width * amplitude at p = 0.5 and falls back; scrolling also slides both
// pictures up through their rows by H * p, wrapping.
class CDXTransitionCrossFadeUneuneY : public CDXTransitionType {
 public:
  enum class Scroll { kStill, kScroll };
  CDXTransitionCrossFadeUneuneY(float amplitude, Scroll scroll)
      : m_amplitude(amplitude), m_scroll(scroll) {}
  bool Create(IGraphEngine* engine, int32_t width, int32_t height) override;
  bool Destroy() override;
  bool Draw(IGraphEngine* engine, IRenderTexture* scene, IRenderTexture* snapshot,
            float progress) override;

  float Amplitude() const { return m_amplitude; }
  Scroll GetScroll() const { return m_scroll; }

 private:
  bool WriteRows(CVertexBuffer& buffer, float shift, float progress, bool newScene);

  float m_amplitude;
  Scroll m_scroll;
  int32_t m_width = 0, m_height = 0;
  CVertexBuffer m_oldRows, m_newRows;
};

// Each scene squeezed whole into its side of a moving split: the new scene pushes in from the
// left, or from the right.
class CDXTransitionStretchLR : public CDXTransitionType {
 public:
  enum class From { kLeft, kRight };
  explicit CDXTransitionStretchLR(From from) : m_from(from) {}
  bool Create(IGraphEngine* engine, int32_t width, int32_t height) override;
  bool Destroy() override;
  bool Draw(IGraphEngine* engine, IRenderTexture* scene, IRenderTexture* snapshot,
            float progress) override;

  From GetFrom() const { return m_from; }

 private:
  From m_from;
  int32_t m_width = 0, m_height = 0;
  CVertexBuffer m_left, m_right;
};

}  // namespace viewtrans
