// A local pose: a rotation and the translation applied after it.
#include "engine3d/model/sqt.h"

#include "engine3d/core/math3d.h"

namespace murlengine {

CSQT& CSQT::Interpolate(CSQT& out, const CSQT& other, float t) const {
  const math::Vector3& a = m_translation;
  const math::Vector3& b = other.m_translation;
  const math::Vector3 translation{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                  a.z + (b.z - a.z) * t};
  out.m_rotation = QuaternionSlerp(m_rotation, t, other.m_rotation);
  out.m_translation = translation;
  return out;
}

CDualQuaternion& CSQT::ToDualQuaternion(CDualQuaternion& out) const {
  const float x = m_rotation.x, y = m_rotation.y, z = m_rotation.z, w = m_rotation.w;
  const float tx = m_translation.x, ty = m_translation.y, tz = m_translation.z;
  out.m_real = m_rotation;
  out.m_dual = {0.5f * (tx * w + ty * z - tz * y), 0.5f * (ty * w + tz * x - tx * z),
                0.5f * (tz * w + tx * y - ty * x), -0.5f * (tx * x + ty * y + tz * z)};
  return out;
}

}  // namespace murlengine
