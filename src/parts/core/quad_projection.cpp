// Corner projection of transformed parts.
#include "parts/core/quad_projection.h"

namespace partsengine {

namespace {

// One corner through plane, matrix and camera: (X, Y, Z, W) before the division.
void ProjectCorner(const math::Matrix4& m, float cx, float cy, const CProjection& p, float out[4]) {
  float ux = 0, uy = 0;
  p.ScreenToPlane(cx, cy, ux, uy);
  float t[4];
  // This is the product with (ux, uy, 0, 1): a plane point has z = 0, so the matrix's third row
  // drops out.
  for (int c = 0; c < 4; ++c) t[c] = ux * m.m[0][c] + uy * m.m[1][c] + m.m[3][c];
  if (t[3] == 0.0f) {
    t[0] = ux, t[1] = uy, t[2] = 0;
  } else if (t[3] != 1.0f) {
    t[0] /= t[3], t[1] /= t[3], t[2] /= t[3];
  }
  const math::Matrix4& pm = p.m_matrix;
  const float z = t[2] + p.m_cameraZ;
  for (int c = 0; c < 4; ++c)
    out[c] = t[0] * pm.m[0][c] + t[1] * pm.m[1][c] + z * pm.m[2][c] + pm.m[3][c];
}

}  // namespace

void ProjectSpriteQuad(const math::Matrix4& matrix, const float corners[8], float a, float b,
                       const CProjection& projection, float vertices[4][4]) {
  for (int i = 0; i < 4; ++i) {
    float v[4];
    ProjectCorner(matrix, corners[2 * i], corners[2 * i + 1], projection, v);
    // The shift is scaled by w so that it survives the later division by w. At a width of 800, a =
    // 40 adds 0.1 w, which shows as 40 pixels. The y shift is subtracted because pixels grow
    // downwards.
    vertices[i][0] = v[0] + v[3] * a * projection.m_inverseHalfWidth;
    vertices[i][1] = v[1] - v[3] * b * projection.m_inverseHalfHeight;
    vertices[i][2] = v[2];
    vertices[i][3] = v[3];
  }
}

void ProjectScreenQuad(const math::Matrix4& matrix, float corners[8], float a, float b,
                       const CProjection& projection) {
  for (int i = 0; i < 4; ++i) {
    float v[4];
    // Both coordinates are read before either is overwritten below, which lets the array serve as
    // input and output.
    ProjectCorner(matrix, corners[2 * i], corners[2 * i + 1], projection, v);
    const float w = v[3] == 0.0f ? 1.0f : v[3];  // a corner at the camera stays finite
    // The division is done here, so a and b are added as plain pixels.
    corners[2 * i] = v[0] / w * projection.m_halfWidth + a;
    corners[2 * i + 1] = b - v[1] / w * projection.m_halfHeight;
  }
}

}  // namespace partsengine
