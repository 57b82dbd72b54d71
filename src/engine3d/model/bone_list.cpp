// The bones of one skeleton and the per-bone physics steps.
#include "engine3d/model/bone_list.h"

#include <vector>

namespace murlengine {

/* ===== hierarchy ===== */

int32_t CBoneList::ParentOf(const CBone& bone) const {
  const int32_t parent = bone.m_parent;
  return parent >= 0 && parent < GetCount() ? parent : -1;
}

/* Each bone in index order is placed after the not yet placed ancestors above it, top first.
   A walk up stops at the first bone already placed, so every bone is walked once and the order
   takes time in proportion to the bones however deep the chains. Bones given parents first keep
   their index order. A walk that meets a bone of its own path has found a loop. */
bool CBoneList::BuildOrder() {
  enum : uint8_t { kUnseen, kOnPath, kPlaced };
  std::vector<uint8_t> state(m_bones.size(), kUnseen);
  std::vector<int32_t> path;
  m_order.reserve(m_bones.size());
  for (int32_t i = 0; i < GetCount(); ++i) {
    int32_t k = i;
    while (k != -1 && state[size_t(k)] == kUnseen) {
      state[size_t(k)] = kOnPath;
      path.push_back(k);
      k = ParentOf(m_bones[size_t(k)]);
    }
    if (k != -1 && state[size_t(k)] == kOnPath) return false;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      state[size_t(*it)] = kPlaced;
      m_order.push_back(&m_bones[size_t(*it)]);
    }
    path.clear();
  }
  return true;
}

bool CBoneList::Create(const std::vector<int32_t>& parents) {
  m_bones.clear();
  m_order.clear();
  m_bones.reserve(parents.size());
  for (size_t i = 0; i < parents.size(); ++i) m_bones.emplace_back(int32_t(i), parents[i]);
  if (BuildOrder()) return true;
  m_bones.clear();
  m_order.clear();
  return false;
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
