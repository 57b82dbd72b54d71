// The polygon explosion: the old scene breaks into triangles that spin and fly toward the viewer,
// uncovering the new one.
#pragma once

#include <vector>

#include "platform/matrix.h"
#include "sprite/transition_3d_draw.h"
#include "sprite/view_transition.h"

namespace viewtrans {

class CDXTransitionPolyExplosion : public CDXTransitionType {
 public:
  // One flying piece: its corners about its centre and where they are in the current frame.
  struct Triangle {
    float centreX, centreY, centreZ;
    int32_t zSpeed;  // -1000 to -2999
    struct Corner {
      math::Vector3 local, current;
      float u, v;
      // Drawn this much further from the centre (position and texture alike): neighbours split
      // a shared edge at different points, and the overlap keeps pixel centres on such a seam
      // from showing the new scene through.
      float grow;
    } corners[3];
    float centreU, centreV;
    int32_t spinY, spinX;  // degrees, -716 to 720 in steps of 4
  };

  bool Create(IGraphEngine* engine, int32_t width, int32_t height) override;
  bool Destroy() override;
  bool Draw(IGraphEngine* engine, IRenderTexture* scene, IRenderTexture* snapshot,
            float progress) override;

  const std::vector<Triangle>& Triangles() const { return m_triangles; }
  // The depth of the card that covers the view exactly.
  float CardDepth() const { return m_depth; }

 private:
  static constexpr float kNear = 1.0f, kFar = 1000.0f;
  struct Point {
    float x, y, u, v;
  };

  void Subdivide(const Point& a, const Point& b, const Point& c, int depth);
  void AddTriangle(const Point& a, const Point& b, const Point& c);
  void MoveTriangles(float progress);

  int32_t m_width = 0, m_height = 0;
  math::Matrix4 m_projection;
  float m_depth = 0.0f;
  float m_seam = 0.0f;  // the seam cover in card units
  std::vector<Triangle> m_triangles;
  std::vector<ModelVertex> m_vertices;  // reused every frame
  CEffectBuffer m_quad;                 // the full-screen quad, written once
  CEffectBuffer m_model;                // three model vertices per triangle
};

}  // namespace viewtrans
