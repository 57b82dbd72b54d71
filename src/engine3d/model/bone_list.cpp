// The bones of one skeleton and the per-bone physics steps.
#include "engine3d/model/bone_list.h"

#include <utility>

namespace murlengine {

/* ===== hierarchy ===== */

int32_t CBoneList::ParentOf(const CBone& bone) const {
  const int32_t parent = bone.m_parent;
  return parent >= 0 && parent < GetCount() ? parent : -1;
}

/* A chain without a loop reaches -1 in fewer steps than there are bones; every walk below is
   bounded by the count, so that a loop can only make it stop early, never run forever. */
bool CBoneList::HasParentLoop() const {
  const int32_t count = GetCount();
  for (const CBone& bone : m_bones) {
    int32_t k = ParentOf(bone);
    for (int32_t steps = 0; k != -1; ++steps) {
      if (steps == count) return true;
      k = ParentOf(m_bones[size_t(k)]);
    }
  }
  return false;
}

bool CBoneList::IsAncestor(const CBone& x, const CBone& y) const {
  int32_t k = ParentOf(y);
  for (int32_t steps = 0; k != -1 && steps < GetCount(); ++steps) {
    const CBone& bone = m_bones[size_t(k)];
    if (bone.m_index == x.m_index) return true;
    k = ParentOf(bone);
  }
  return false;
}

bool CBoneList::Create(const std::vector<int32_t>& parents) {
  m_bones.clear();
  m_order.clear();
  m_bones.reserve(parents.size());
  for (size_t i = 0; i < parents.size(); ++i) m_bones.emplace_back(int32_t(i), parents[i]);
  if (HasParentLoop()) {
    m_bones.clear();
    return false;
  }
  m_order.reserve(m_bones.size());
  for (CBone& bone : m_bones) m_order.push_back(&bone);
  /* A bone found after one of its descendants trades places with it; the bone brought forward
     is then compared with the positions after the swap as the pass goes on. */
  const size_t n = m_order.size();
  for (size_t j = 0; j + 1 < n; ++j)
    for (size_t i = j + 1; i < n; ++i) {
      if (IsAncestor(*m_order[j], *m_order[i])) continue;
      if (IsAncestor(*m_order[i], *m_order[j])) std::swap(m_order[j], m_order[i]);
    }
  return true;
}

void CBoneList::UpdateDualQuaternions() {
  CDualQuaternion local;
  for (CBone* bone : m_order) {
    bone->m_pose.ToDualQuaternion(local);
    const int32_t parent = ParentOf(*bone);
    if (parent == -1)
      bone->m_world = local;
    else
      local.Multiply(bone->m_world, m_bones[size_t(parent)].m_world);
  }
}

CDualQuaternion& CBoneList::GetDualQuaternion(CDualQuaternion& out, int32_t index) const {
  out = index >= 0 && index < GetCount() ? m_bones[size_t(index)].m_world : CDualQuaternion();
  return out;
}

/* ===== physics steps ===== */

void CBoneList::ClearForces() {
  for (CBone& bone : m_bones) bone.m_force = {0, 0, 0};
}

void CBoneList::AddGravity() {
  for (CBone& bone : m_bones) bone.m_force.y += bone.m_mass * -9.8f;
}

void CBoneList::AddDrag() {
  for (CBone& bone : m_bones) {
    bone.m_force.x -= bone.m_drag * bone.m_velocity.x;
    bone.m_force.y -= bone.m_drag * bone.m_velocity.y;
    bone.m_force.z -= bone.m_drag * bone.m_velocity.z;
  }
}

void CBoneList::ComputeAccelerations() {
  for (CBone& bone : m_bones) {
    if (bone.m_mass == 0.0f) {
      bone.m_acceleration = {0, 0, 0};
      continue;
    }
    const float inverse = 1.0f / bone.m_mass;
    bone.m_acceleration = {bone.m_force.x * inverse, bone.m_force.y * inverse,
                           bone.m_force.z * inverse};
  }
}

void CBoneList::IntegrateVelocities(float dt) {
  for (CBone& bone : m_bones) {
    bone.m_velocity.x += bone.m_acceleration.x * dt;
    bone.m_velocity.y += bone.m_acceleration.y * dt;
    bone.m_velocity.z += bone.m_acceleration.z * dt;
  }
}

}  // namespace murlengine
