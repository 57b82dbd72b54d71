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

}  // namespace murlengine
