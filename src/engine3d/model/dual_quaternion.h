// Rigid transforms as dual quaternions, and the quaternion product they are composed with.
#pragma once

#include "platform/matrix.h"

namespace murlengine {

/* The Hamilton product p ⊗ q of quaternions held (x, y, z, w). A rotation q turns v into
   q ⊗ v ⊗ q*, so p ⊗ q turns by q first and then by p. */
inline math::Quaternion QuaternionMultiply(const math::Quaternion& p, const math::Quaternion& q);

/* A rotation followed by a translation t: real is the rotation, dual = 0.5 · (t ⊗ real) with
   t = (tx, ty, tz, 0). The default value is the identity transform. Nothing here renormalises:
   a product of unit dual quaternions drifts only by rounding. */
class CDualQuaternion {
 public:
  CDualQuaternion() = default;
  CDualQuaternion(const math::Quaternion& real, const math::Quaternion& dual)
      : m_real(real), m_dual(dual) {}
  virtual ~CDualQuaternion() = default;
  CDualQuaternion(const CDualQuaternion&) = default;
  CDualQuaternion& operator=(const CDualQuaternion&) = default;

  // out := this transform followed by next; out may be this or next. Returns out.
  CDualQuaternion& Multiply(CDualQuaternion& out, const CDualQuaternion& next) const;
  // The row-vector matrix: the rotation of real in rows 0-2, row 3 the translation
  // 2 · (dual ⊗ conjugate(real)). Returns out.
  math::Matrix4& ToMatrix(math::Matrix4& out) const;

  math::Quaternion m_real{0, 0, 0, 1};
  math::Quaternion m_dual{0, 0, 0, 0};
};

/* ===== inline definitions: composed once per bone and frame ===== */

inline math::Quaternion QuaternionMultiply(const math::Quaternion& p, const math::Quaternion& q) {
  return {
      p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
      p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}

inline CDualQuaternion& CDualQuaternion::Multiply(CDualQuaternion& out,
                                                  const CDualQuaternion& next) const {
  const math::Quaternion real = QuaternionMultiply(next.m_real, m_real);
  const math::Quaternion a = QuaternionMultiply(next.m_real, m_dual);
  const math::Quaternion b = QuaternionMultiply(next.m_dual, m_real);
  out.m_real = real;
  out.m_dual = {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  return out;
}

inline math::Matrix4& CDualQuaternion::ToMatrix(math::Matrix4& out) const {
  const float x = m_real.x, y = m_real.y, z = m_real.z, w = m_real.w;
  const float dx = m_dual.x, dy = m_dual.y, dz = m_dual.z, dw = m_dual.w;
  auto& m = out.m;
  m[0][0] = 1.0f - 2.0f * (y * y + z * z);
  m[0][1] = 2.0f * (x * y + w * z);
  m[0][2] = 2.0f * (x * z - w * y);
  m[0][3] = 0.0f;
  m[1][0] = 2.0f * (x * y - w * z);
  m[1][1] = 1.0f - 2.0f * (x * x + z * z);
  m[1][2] = 2.0f * (y * z + w * x);
  m[1][3] = 0.0f;
  m[2][0] = 2.0f * (x * z + w * y);
  m[2][1] = 2.0f * (y * z - w * x);
  m[2][2] = 1.0f - 2.0f * (x * x + y * y);
  m[2][3] = 0.0f;
  m[3][0] = 2.0f * (dx * w - dw * x + dz * y - dy * z);
  m[3][1] = 2.0f * (dy * w - dw * y + dx * z - dz * x);
  m[3][2] = 2.0f * (dz * w - dw * z + dy * x - dx * y);
  m[3][3] = 1.0f;
  return out;
}

}  // namespace murlengine
