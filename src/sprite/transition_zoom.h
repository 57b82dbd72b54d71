// The zooming cross fade and the turning star: two screen-space effects over the full-screen
// quad.
#pragma once

#include "sprite/view_transition.h"

namespace viewtrans {

// The old scene grows toward the viewer to almost twice its size and fades out over the new one.
class CDXTransitionZoomInCrossFade : public CDXTransitionType {
 public:
  bool Create(IGraphEngine* engine, int32_t width, int32_t height) override;
  bool Destroy() override;
  bool Draw(IGraphEngine* engine, IRenderTexture* scene, IRenderTexture* snapshot,
            float progress) override;

 private:
  int32_t m_width = 0, m_height = 0;
  CVertexBuffer m_quad;  // the full-screen quad
  CVertexBuffer m_zoom;  // the growing old scene
};

/*
 * A star turning about the view's centre. Growing: the new scene shows through a star that grows
 * from nothing until it covers the view. Not growing: the old scene shows through a star that
 * shrinks to nothing over the new one. Five points make four triangles around two inner points,
 * six points a hexagram of two triangles.
 */
class CDXTransitionZoomStar : public CDXTransitionType {
 public:
  CDXTransitionZoomStar(bool grow, bool sixPoints) : m_grow(grow), m_sixPoints(sixPoints) {}
  bool Create(IGraphEngine* engine, int32_t width, int32_t height) override;
  bool Destroy() override;
  bool Draw(IGraphEngine* engine, IRenderTexture* scene, IRenderTexture* snapshot,
            float progress) override;

 private:
  int32_t StarVertexCount() const { return m_sixPoints ? 6 : 12; }
  // The star's vertices for progress p, before the half-pixel shift; returns their count.
  int32_t BuildStar(float progress, TransformedVertex* out) const;

  bool m_grow, m_sixPoints;
  int32_t m_width = 0, m_height = 0;
  CVertexBuffer m_quad;
  CVertexBuffer m_star;
};

}  // namespace viewtrans
