// Corner projection of transformed looks.
#include "parts/core/quad_projection.h"

#include <cmath>

namespace partsengine {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;
// Half of the 30-degree field of view.
constexpr float kHalfFieldOfView = 15.0f * kDegrees;

}  // namespace

void QuadTransform::Multiply(const std::array<std::array<float, 3>, 3>& right) {
  std::array<std::array<float, 3>, 3> out{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) out[r][c] += m_m[r][k] * right[k][c];
  m_m = out;
}

void QuadTransform::Scale(float x, float y) { Multiply({{{x, 0, 0}, {0, y, 0}, {0, 0, 1}}}); }

void QuadTransform::RotateX(float degrees) {
  const float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
  Multiply({{{1, 0, 0}, {0, c, s}, {0, -s, c}}});
}

void QuadTransform::RotateY(float degrees) {
  const float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
  Multiply({{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}});
}

void QuadTransform::RotateZ(float degrees) {
  const float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
  Multiply({{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}});
}

std::array<float, 3> QuadTransform::Apply(float x, float y, float z) const {
  return {x * m_m[0][0] + y * m_m[1][0] + z * m_m[2][0],
          x * m_m[0][1] + y * m_m[1][1] + z * m_m[2][1],
          x * m_m[0][2] + y * m_m[1][2] + z * m_m[2][2]};
}

// The eye sits at the distance from which the view's height fills the field of view; a point
// at depth 0 keeps its place, nearer points spread out. Without a view size, or for a point at
// or behind the eye, the corner is taken flat.
void ProjectQuad(const QuadTransform& transform, float ox, float oy, float w, float h, float x,
                 float y, const CProjection& projection, float corners[8]) {
  const float eye = float(projection.GetHeight()) * 0.5f / std::tan(kHalfFieldOfView);
  const float local[4][2] = {{ox, oy}, {ox + w, oy}, {ox, oy + h}, {ox + w, oy + h}};
  for (int i = 0; i < 4; ++i) {
    std::array<float, 3> p = transform.Apply(local[i][0], local[i][1], 0.0f);
    float factor = 1.0f;
    if (eye > 0.0f && eye + p[2] > 0.0f) factor = eye / (eye + p[2]);
    corners[2 * i] = x + p[0] * factor;
    corners[2 * i + 1] = y + p[1] * factor;
  }
}

}  // namespace partsengine
