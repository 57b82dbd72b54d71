// The spinning, scaling picture (rotate Z) and the card that flips in perspective (rotate).
#pragma once

#include "platform/matrix.h"
#include "sprite/transition_3d_draw.h"
#include "sprite/view_transition.h"

namespace viewtrans {

/*
 * One scene turns a full turn about the view's centre while it scales: the old one shrinks away
 * over the new one, or the new one grows over the old one. Positive angles turn clockwise on
 * screen; counter-clockwise negates them.
 */
class CDXTransitionRotateZ : public CDXTransitionType {
 public:
  CDXTransitionRotateZ(bool shrinkOld, bool counterClockwise)
      : m_shrinkOld(shrinkOld), m_counterClockwise(counterClockwise) {}
  bool Create(IGraphEngine* engine, int32_t width, int32_t height) override;
  bool Destroy() override;
  bool Draw(IGraphEngine* engine, IRenderTexture* scene, IRenderTexture* snapshot,
            float progress) override;

 private:
  bool m_shrinkOld, m_counterClockwise;
  int32_t m_width = 0, m_height = 0;
  CVertexBuffer m_quad;     // the full-screen quad
  CVertexBuffer m_rotated;  // the turning scene
};

/*
 * A card covering the view turns about its centre, about the Y axis or the X axis: the old
 * scene until it is edge-on at progress 0.5, then the new one on its way back, over black.
 * Reverse runs the angle backwards.
 */
class CDXTransitionRotate : public CDXTransitionType {
 public:
  CDXTransitionRotate(bool aboutX, bool reverse) : m_aboutX(aboutX), m_reverse(reverse) {}
  bool Create(IGraphEngine* engine, int32_t width, int32_t height) override;
  bool Destroy() override;
  bool Draw(IGraphEngine* engine, IRenderTexture* scene, IRenderTexture* snapshot,
            float progress) override;

  // The card's turn in degrees at a progress.
  float AngleAt(float progress) const;

 private:
  static constexpr float kNear = 10.0f, kFar = 100.0f;

  bool m_aboutX, m_reverse;
  int32_t m_width = 0, m_height = 0;
  math::Matrix4 m_projection;
  math::Vector3 m_corners[4];  // the card's corners of the last Draw
  CEffectBuffer m_model;       // four model vertices
};

}  // namespace viewtrans
