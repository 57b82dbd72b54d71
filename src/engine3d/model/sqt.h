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

}  // namespace murlengine
