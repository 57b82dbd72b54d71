// The sphere test of the bone physics and the shape list.
#include "engine3d/model/bone_collision_shape.h"

#include <algorithm>
#include <cmath>

#include "engine3d/core/math3d.h"
#include "engine3d/model/bone_list.h"

namespace murlengine {

namespace {

// The first point is stored in bone space, so two shapes on different bones can only be compared
// after each goes through its own bone's transform.
math::Vector3 CentreOf(const CBoneCollisionShape& shape, const CBoneList& bones) {
  CDualQuaternion world;
  math::Matrix4 m;
  bones.GetDualQuaternion(world, shape.m_bone).ToMatrix(m);
  math::Vector3 centre;
  math::Vector3TransformCoord(centre, shape.m_points[0], m);
  return centre;
}

}  // namespace

void CBoneCollisionShape::AddIndex(int32_t value) {
  // Binary search relies on the list staying ascending: with 2, 5, 9 held, 7 goes in before 9 and
  // 5 is dropped.
  const auto at = std::lower_bound(m_indices.begin(), m_indices.end(), value);
  if (at == m_indices.end() || *at != value) m_indices.insert(at, value);
}

bool CBoneCollisionShape::Intersect(const CBoneCollisionShape& other, const CBoneList& bones,
                                    math::Vector3& push) const {
  if (m_kind != 0 || other.m_kind != 0) return false;
  const math::Vector3 a = CentreOf(*this, bones);
  const math::Vector3 b = CentreOf(other, bones);
  // Points from other towards this shape, which gives push its direction.
  const math::Vector3 d{a.x - b.x, a.y - b.y, a.z - b.z};
  const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const float reach = other.m_radius + m_radius;
  // On false, push keeps whatever the caller had in it.
  if (dist > reach) return false;
  const math::Vector3 n = Vector3Normalize(d);
  // Radii 2 and 1 with centres 2.5 apart give a push of length 0.5.
  const float depth = reach - dist;
  push = {n.x * depth, n.y * depth, n.z * depth};
  return true;
}

bool CBoneCollisionShapeList::Remove(int32_t index) {
  if (index < 0 || index >= GetCount()) return false;
  m_shapes.erase(m_shapes.begin() + index);
  return true;
}

}  // namespace murlengine
