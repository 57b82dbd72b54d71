// The scene projection and the 3-D engine's matrix, quaternion, vector and colour helpers.
#include "engine3d/core/math3d.h"

#include <cmath>

namespace murlengine {

namespace {

// Fills a projection matrix along with its view volume's extents, and supplies matrix, rotation,
// vector and colour functions. With row vectors the left factor of a product applies first, which
// fixes the multiplication order in QuaternionFromEuler and the entries MatrixToEulerDegrees reads
// back. Only CProjection holds state, and Set replaces all of it together.
constexpr float kRadiansToDegrees = 57.29578f;

float Dot(const math::Vector3& a, const math::Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

math::Vector3 Cross(const math::Vector3& a, const math::Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// One channel of ColorToARGB: the comparisons come first so that no out-of-range or NaN value
// is ever converted to an integer.
uint32_t ColorChannel(float value) {
  // An input of 0.5 becomes 127.5 and is truncated to 127; only 1.0 or more reaches 255.
  const float scaled = value * 255.0f;
  if (!(scaled > 0.0f)) return 0;  // also NaN
  if (scaled >= 255.0f) return 255;
  return static_cast<uint32_t>(scaled);
}

}  // namespace

/* ===== projection ===== */

CProjection::CProjection() { math::MatrixIdentity(m_matrix); }

void CProjection::Set(float nearZ, int32_t width, int32_t height, float farZ, float angle) {
  // Dividing by 360 rather than 180 halves the angle as it turns into radians: 90 degrees gives
  // tan 45° = 1.
  const double t = std::tan(double(angle) * 3.14159265358979323846 / 360.0);
  const double n = nearZ, f = farZ, w = width, h = height;
  const double depth = f - n;  // 0: the depth terms stay 0
  m_matrix = math::Matrix4{};
  auto& m = m_matrix.m;
  if (angle > 0.0f) {
    m[0][0] = t != 0.0 ? float(1.0 / t) : 0.0f;
    // The angle is horizontal, so the vertical scale carries the aspect ratio: at 90 degrees and
    // 800 × 600 the scales are 1 and 1.333.
    m[1][1] = t != 0.0 ? float(w / (h * t)) : 0.0f;
    if (depth != 0.0) {
      // With near 1 and far 101 these terms are 1.01 and -1.01: z = 1 gives 0 / 1 = 0, and z = 101
      // gives 101 / 101 = 1.
      m[2][2] = float(f / depth);
      m[3][2] = float(-f * n / depth);
    }
    // Copies the view-space z into w, so the later divide by w shrinks distant points.
    m[2][3] = 1.0f;
    m[3][3] = 0.0f;
  } else {
    // An angle of -0.0025 at 800 × 600 gives scales 0.0025 and 0.00333, so x = 400 and y = 300
    // both land on 1.
    m[0][0] = -angle;
    m[1][1] = height != 0 ? float(-double(angle) * w / h) : 0.0f;
    if (depth != 0.0) {
      m[2][2] = float(1.0 / depth);
      m[3][2] = float(-n / depth);
    }
    m[2][3] = 0.0f;
    // w stays 1 here, so depth runs linearly from near to far and size does not change with
    // distance.
    m[3][3] = 1.0f;
  }
  m_near = nearZ;
  m_width = width;
  m_height = height;
  m_far = farZ;
  m_angle = angle;
  m_nearHalfWidth = float(t * n);
  m_nearHalfHeight = width != 0 ? float(h * t * n / w) : 0.0f;
  m_farHalfWidth = float(t * f);
  m_farHalfHeight = width != 0 ? float(h * t * f / w) : 0.0f;
}

/* ===== matrices ===== */

math::Matrix4 MatrixTranslation(const math::Vector3& v) {
  math::Matrix4 m;
  math::MatrixIdentity(m);
  m.m[3][0] = v.x;
  m.m[3][1] = v.y;
  m.m[3][2] = v.z;
  return m;
}

math::Matrix4& MatrixTranslationXYZ(math::Matrix4& out, float x, float y, float z) {
  out = MatrixTranslation({x, y, z});
  return out;
}

math::Matrix4& MatrixMultiply(math::Matrix4& out, const math::Matrix4& a, const math::Matrix4& b) {
  math::Matrix4 product = a;  // apart from out, so that out may also be a or b
  math::MatrixMultiplyInPlace(product, b);
  out = product;
  return out;
}

math::Matrix4 MatrixScaling(const math::Vector3& v) {
  math::Matrix4 m;
  m.m[0][0] = v.x;
  m.m[1][1] = v.y;
  m.m[2][2] = v.z;
  m.m[3][3] = 1.0f;
  return m;
}

math::Matrix4 MatrixLookAtLH(const math::Vector3& eye, const math::Vector3& target,
                             const math::Vector3& up) {
  const math::Vector3 z = Vector3Normalize({target.x - eye.x, target.y - eye.y, target.z - eye.z});
  // The operand order makes the system left-handed: up (0, 1, 0) and z (0, 0, 1) give x (1, 0, 0).
  // If up is parallel to the view direction, x and y both become zero vectors.
  const math::Vector3 x = Vector3Normalize(Cross(up, z));
  const math::Vector3 y = Cross(z, x);
  math::Matrix4 m;
  auto& r = m.m;
  // The axes fill the columns, which makes this the inverse of the camera's own rotation.
  r[0][0] = x.x, r[0][1] = y.x, r[0][2] = z.x;
  r[1][0] = x.y, r[1][1] = y.y, r[1][2] = z.y;
  r[2][0] = x.z, r[2][1] = y.z, r[2][2] = z.z;
  // Moves the eye to the origin: from (0, 0, -5) looking at the origin, the last entry is 5, the
  // target's depth.
  r[3][0] = -Dot(x, eye), r[3][1] = -Dot(y, eye), r[3][2] = -Dot(z, eye);
  r[3][3] = 1.0f;
  return m;
}

math::Matrix4 MatrixInverse(const math::Matrix4& m) {
  math::Matrix4 out;
  // One call yields both parts: the determinant is returned and the adjugate is left in out.
  const float invDet = 1.0f / math::MatrixAdjugate(m, out);
  for (auto& row : out.m)
    for (float& value : row) value *= invDet;
  return out;
}

/* ===== rotations ===== */

math::Quaternion QuaternionFromEuler(float x, float y, float z) {
  math::Matrix4 m, rotation;
  math::MatrixRotationX(m, x);
  math::MatrixRotationY(rotation, y);
  math::MatrixMultiplyInPlace(m, rotation);
  math::MatrixRotationZ(rotation, z);
  math::MatrixMultiplyInPlace(m, rotation);
  math::Quaternion q;
  math::QuaternionFromMatrix(m, q);
  return q;
}

math::Vector3 MatrixToEulerDegrees(const math::Quaternion& q) {
  math::Matrix4 matrix;
  math::MatrixFromQuaternion(q, matrix);
  const auto& m = matrix.m;
  // Rounding can take -m02 just past ±1, where asin has no answer.
  const float sinY = std::fmax(-1.0f, std::fmin(1.0f, -m[0][2]));
  const float y = std::asin(sinY);
  float c = std::cos(y);
  // Dividing both atan2 arguments by the same positive number leaves the angle unchanged; the
  // substitute only keeps the division defined.
  if (c == 0.0f) c = 0.0001f;
  const float x = std::atan2(m[1][2] / c, m[2][2] / c);
  const float z = std::atan2(m[0][1] / c, m[0][0] / c);
  return {x * kRadiansToDegrees, y * kRadiansToDegrees, z * kRadiansToDegrees};
}

math::Quaternion QuaternionSlerp(const math::Quaternion& q1, float t, const math::Quaternion& q2) {
  math::Quaternion to = q2;
  float d = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
  // q and -q are the same rotation, so negating one end when the dot product is negative selects
  // the shorter arc.
  if (d < 0.0f) {
    to = {-q2.x, -q2.y, -q2.z, -q2.w};
    d = -d;
  }
  float k1 = 1.0f - t, k2 = t;
  // Above d = 0.99, about 8 degrees, the plain weights stay. This avoids dividing by a sine near
  // 0, and acos of a d rounded past 1. For d = 0.5 and t = 0.5, theta is 60° and both weights are
  // 0.577.
  if (1.0f - d > 0.01f) {
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    k1 = std::sin((1.0f - t) * theta) / s;
    k2 = std::sin(t * theta) / s;
  }
  return {k1 * q1.x + k2 * to.x, k1 * q1.y + k2 * to.y, k1 * q1.z + k2 * to.z,
          k1 * q1.w + k2 * to.w};
}

/* ===== vectors and colours ===== */

math::Vector3 Vector3Normalize(const math::Vector3& v) {
  math::Vector3 out = v;
  math::Vector3NormalizeSelf(out);
  return out;
}

bool Vector4Less(const Vector4& a, const Vector4& b) {
  // The first component that differs decides, so (1, 5, 0, 0) comes before (2, 0, 0, 0).
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  if (a.z != b.z) return a.z < b.z;
  return a.w < b.w;
}

uint32_t ColorToARGB(float r, float g, float b, float a) {
  // Each channel fits in 8 bits, so the shifted parts cannot overlap: r 1, g 0.5, b 0, a 1 packs
  // to 0xFFFF7F00.
  return ColorChannel(a) << 24 | ColorChannel(r) << 16 | ColorChannel(g) << 8 | ColorChannel(b);
}

}  // namespace murlengine
