// The parts camera: set-up, the start-up view size and screen-point projection.
#include "parts/core/projection.h"

#include <cmath>

#include "iface/component_registry.h"
#include "iface/main_window.h"

namespace partsengine {

namespace {

// Sets up the camera for one screen size and carries points through it. Setup fills the projection
// matrix, its inverse and the depth of the screen plane; ScreenToPlane uses the last two to turn a
// pixel into a plane point, and ProjectScreenPoint goes from there through a part's matrix and
// back to pixels. The functions that take a projection pointer accept null and return the identity
// or zeros. Points are row vectors, so matrices act in the order in which they are multiplied.
constexpr float kScreenDistance = 20.0f;  // from the camera to the screen plane

// (x, y, z, w) x m.
void Transform(const math::Matrix4& m, const float in[4], float out[4]) {
  // The two arrays must not overlap: out[0] is written before in[0] is read for the next column.
  for (int c = 0; c < 4; ++c)
    out[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
}

}  // namespace

CProjection::CProjection(int32_t width, int32_t height) {
  math::MatrixIdentity(m_matrix);
  math::MatrixIdentity(m_inverseMatrix);
  Setup(width, height, 0, 30.0f);
}

void CProjection::Setup(int32_t width, int32_t height, int32_t /*unused*/, float fieldOfView) {
  m_width = width, m_height = height;
  m_halfWidth = float(width) * 0.5f, m_halfHeight = float(height) * 0.5f;
  m_near = 10.0f, m_far = 30.0f;
  m_fieldOfView = fieldOfView;
  m_cameraX = 0, m_cameraY = 0, m_cameraZ = kScreenDistance;
  math::MatrixIdentity(m_matrix);
  math::MatrixIdentity(m_inverseMatrix);
  // Every field has a value by the time this returns, so setting up a used camera with an empty
  // size keeps nothing of the old one, and the divisions by width and height are not reached.
  if (width < 1 || height < 1) {
    m_inverseHalfWidth = m_inverseHalfHeight = 0;
    m_nearHalfWidth = m_nearHalfHeight = m_farHalfWidth = m_farHalfHeight = 0;
    m_screenDepth = 0;
    return;
  }
  const double t = std::tan(double(fieldOfView) * 0.5 * 3.14159265358979323846 / 180.0);
  math::Matrix4& p = m_matrix;
  p = math::Matrix4{};
  if (fieldOfView > 0) {
    // Half the angle decides the scale: 30 degrees give t = 0.268 and 3.73 here. The y scale is
    // larger by width / height, 4.98 for 800 by 600, which keeps pixels square.
    p.m[0][0] = float(1.0 / t);
    p.m[1][1] = float(double(width) / (double(height) * t));
    // w becomes the distance z, and depth is (1.5 z - 15) / z: 0 at 10, 0.75 on the screen plane
    // at 20, and 1 at 30.
    p.m[2][2] = 1.5f, p.m[2][3] = 1.0f, p.m[3][2] = -15.0f, p.m[3][3] = 0.0f;
  } else {
    // Here w stays 1, so distance does not change the size; a field of view of -2 scales by 2.
    p.m[0][0] = -fieldOfView;
    p.m[1][1] = float(-double(fieldOfView) * width / height);
    p.m[2][2] = 0.05f, p.m[2][3] = 0.0f, p.m[3][2] = 0.0f, p.m[3][3] = 1.0f;
  }
  m_inverseHalfWidth = 1.0f / m_halfWidth, m_inverseHalfHeight = 1.0f / m_halfHeight;
  const double aspect = double(height) / width;
  m_nearHalfWidth = float(t * 10), m_nearHalfHeight = float(t * 10 * aspect);
  m_farHalfWidth = float(t * 30), m_farHalfHeight = float(t * 30 * aspect);
  const float point[4] = {0, 0, kScreenDistance, 1};
  float projected[4];
  Transform(p, point, projected);
  m_screenDepth =
      projected[3] == 1.0f || projected[3] == 0.0f ? projected[2] : projected[2] / projected[3];
  // A singular P (a field of view of 0) keeps the identity as its inverse.
  math::MatrixInverse(p, m_inverseMatrix);
}

void CProjection::ScreenToPlane(float x, float y, float& planeX, float& planeY) const {
  // Reverses the projection: the pixel becomes a coordinate from -1 to 1 within the view, y is
  // negated because pixels grow downwards, and the plane's own depth completes the point. At 30
  // degrees and a width of 800, x = 400 becomes 1 and, after the division by w, a planeX of about
  // 5.36.
  const float in[4] = {x * m_inverseHalfWidth, -(y * m_inverseHalfHeight), m_screenDepth, 1};
  float out[4];
  Transform(m_inverseMatrix, in, out);
  if (out[3] != 1.0f && out[3] != 0.0f) out[0] /= out[3], out[1] /= out[3];
  planeX = out[0], planeY = out[1];
}

CProjection MakeStartupProjection() {
  IMainSystem* mainSystem = GetMainSystem();
  auto* window = Lookup<IMainWindow2>(mainSystem);
  if (!window) return CProjection(0, 0);
  return CProjection(window->GetInitialViewWidth(), window->GetInitialViewHeight());
}

math::Matrix4 MakeScaleRotation(float scaleX, float scaleY, float rotationX, float rotationY,
                                float rotationZ) {
  math::Matrix4 m;
  math::MatrixIdentity(m);
  m.m[0][0] = scaleX, m.m[1][1] = scaleY;
  math::Matrix4 turn;
  // Each turn acts after the scale and the turns before it, so exchanging these lines would change
  // parts that are turned about more than one axis.
  if (rotationY != 0) math::MatrixRotationY(turn, -rotationY), math::MatrixMultiplyInPlace(m, turn);
  if (rotationX != 0) math::MatrixRotationX(turn, -rotationX), math::MatrixMultiplyInPlace(m, turn);
  if (rotationZ != 0) math::MatrixRotationZ(turn, -rotationZ), math::MatrixMultiplyInPlace(m, turn);
  return m;
}

math::Matrix4 MakeScreenTransform(const CProjection* projection, float x, float y, float scaleX,
                                  float scaleY, float rotationX, float rotationY, float rotationZ) {
  math::Matrix4 m;
  math::MatrixIdentity(m);
  if (!projection) return m;
  m = MakeScaleRotation(scaleX, scaleY, rotationX, rotationY, rotationZ);
  // Fills the x and y of the translation row directly; z stays 0, which keeps the part's origin on
  // the screen plane.
  projection->ScreenToPlane(x, y, m.m[3][0], m.m[3][1]);
  return m;
}

ProjectedPoint ProjectScreenPoint(const CProjection* projection, float x, float y,
                                  const math::Matrix4& matrix) {
  ProjectedPoint result;
  if (!projection) return result;
  float planeX = 0, planeY = 0;
  projection->ScreenToPlane(x, y, planeX, planeY);
  const float in[4] = {planeX, planeY, 0, 1};
  float moved[4];
  Transform(matrix, in, moved);
  // Without a usable w the point stays where it was on the plane, as if the matrix had not been
  // applied.
  if (moved[3] == 0.0f) {
    moved[0] = planeX, moved[1] = planeY, moved[2] = 0;
  } else if (moved[3] != 1.0f) {
    moved[0] /= moved[3], moved[1] /= moved[3], moved[2] /= moved[3];
  }
  // Part matrices have the screen plane at z = 0, while the projection measures from the camera;
  // adding m_cameraZ converts between them, so an unmoved point lies at distance 20.
  const float point[4] = {moved[0], moved[1], moved[2] + projection->m_cameraZ, 1};
  float c[4];
  Transform(projection->m_matrix, point, c);
  const float w = c[3] == 0.0f ? 1.0f : c[3];
  result.x = c[0] / w * projection->m_halfWidth;
  result.y = -(c[1] / w) * projection->m_halfHeight;
  result.depth = c[2] / w;
  // The undivided w is returned, so a caller can still see a 0 for which the division used 1.
  result.w = c[3];
  return result;
}

}  // namespace partsengine
