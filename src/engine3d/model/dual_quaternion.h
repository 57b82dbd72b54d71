// Rigid transforms as dual quaternions, and the quaternion product they are composed with.
#pragma once

#include "platform/matrix.h"

namespace murlengine {

/* The Hamilton product p ⊗ q of quaternions held (x, y, z, w). A rotation q turns v into
   q ⊗ v ⊗ q*, so p ⊗ q turns by q first and then by p. */
math::Quaternion QuaternionMultiply(const math::Quaternion& p, const math::Quaternion& q);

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

}  // namespace murlengine
