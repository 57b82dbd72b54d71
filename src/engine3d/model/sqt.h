// A local pose: a rotation and the translation applied after it (no scale).
#pragma once

#include "engine3d/model/dual_quaternion.h"
#include "platform/matrix.h"

namespace murlengine {

class CSQT {
 public:
  CSQT() = default;
  CSQT(const math::Quaternion& rotation, const math::Vector3& translation)
      : m_rotation(rotation), m_translation(translation) {}
  virtual ~CSQT() = default;
  CSQT(const CSQT&) = default;
  CSQT& operator=(const CSQT&) = default;

  // out := this pose blended towards other by t: the translation linearly, the rotation by
  // QuaternionSlerp (shorter arc, not renormalised). out may be this or other. Returns out.
  CSQT& Interpolate(CSQT& out, const CSQT& other, float t) const;
  // The same rigid transform as a dual quaternion. Returns out.
  CDualQuaternion& ToDualQuaternion(CDualQuaternion& out) const;

  math::Quaternion m_rotation{0, 0, 0, 1};
  math::Vector3 m_translation{0, 0, 0};
};

/* ===== inline definitions: one per bone and frame ===== */

inline CDualQuaternion& CSQT::ToDualQuaternion(CDualQuaternion& out) const {
  const float x = m_rotation.x, y = m_rotation.y, z = m_rotation.z, w = m_rotation.w;
  const float tx = m_translation.x, ty = m_translation.y, tz = m_translation.z;
  out.m_real = m_rotation;
  out.m_dual = {0.5f * (tx * w + ty * z - tz * y), 0.5f * (ty * w + tz * x - tx * z),
                0.5f * (tz * w + tx * y - ty * x), -0.5f * (tx * x + ty * y + tz * z)};
  return out;
}

}  // namespace murlengine
