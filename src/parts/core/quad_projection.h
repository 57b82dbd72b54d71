// The projection of a transformed look's corners to the screen, as the rotated parts sprites
// place them: a 3 x 3 transform in row-vector order (scale, then rotations) and a perspective
// with a 30-degree field of view over the view size the part's projection holds.
#pragma once

#include <array>

#include "parts/core/projection.h"

namespace partsengine {

class QuadTransform {
 public:
  // Each multiplies the transform on the right (row vectors: applied after what is there).
  void Scale(float x, float y);
  // Degrees.
  void RotateX(float degrees);
  void RotateY(float degrees);
  void RotateZ(float degrees);
  std::array<float, 3> Apply(float x, float y, float z) const;

 private:
  void Multiply(const std::array<std::array<float, 3>, 3>& right);

  std::array<std::array<float, 3>, 3> m_m = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

// The corners (ox, oy), (ox + w, oy), (ox, oy + h), (ox + w, oy + h) transformed, seen in
// perspective and moved to (x, y); written as four (x, y) pairs.
void ProjectQuad(const QuadTransform& transform, float ox, float oy, float w, float h, float x,
                 float y, const CProjection& projection, float corners[8]);

}  // namespace partsengine
