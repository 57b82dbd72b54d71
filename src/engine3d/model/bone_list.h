// The bones of one skeleton: local poses, composed transforms, hierarchy order and the per-bone
// steps of the bone physics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine3d/model/dual_quaternion.h"
#include "engine3d/model/sqt.h"
#include "platform/matrix.h"

namespace murlengine {

/* One bone. The physics flag, limits, drag, mass and collision damping come from the bone file
   or the script; force, acceleration, velocity, the collided flag and the previous position are
   the physics' working state. Angles are degrees, velocities units per second in model space. */
class CBone {
 public:
  CBone(int32_t index, int32_t parent) : m_index(index), m_parent(parent) {}
  virtual ~CBone() = default;
  CBone(const CBone&) = default;
  CBone& operator=(const CBone&) = default;

  int32_t m_index;
  int32_t m_parent;  // -1 for a root
  CSQT m_pose;       // relative to the parent
  CDualQuaternion m_world;
  bool m_physics = false;
  math::Vector3 m_lowerLimits{-180.0f, -180.0f, -180.0f};
  math::Vector3 m_upperLimits{180.0f, 180.0f, 180.0f};
  math::Vector3 m_force;
  float m_drag = 0.5f;
  math::Vector3 m_acceleration;
  float m_mass = 1.0f;  // 0: the bone never accelerates
  math::Vector3 m_velocity;
  bool m_collided = false;
  float m_collisionDamping = 0.2f;
  math::Vector3 m_previousPosition;
};

/* The bones by value, reached by index, and the order list: a pointer to every bone once, each
   bone after all of its ancestors. Both are rebuilt together by Create only, so the pointers stay
   valid until the next Create; the list is therefore not copyable. */
class CBoneList {
 public:
  CBoneList() = default;
  virtual ~CBoneList() = default;
  CBoneList(const CBoneList&) = delete;
  CBoneList& operator=(const CBoneList&) = delete;

  /* Rebuilds the bones from one parent index per bone (-1 for a root) with every other field at
     its default, and orders them parents first, in time linear in the bones. A parent chain that
     loops has no such order: the answer is false and the list is left empty. Indices are not
     range-checked here (the skeleton does that); one outside the list is treated as a root. */
  bool Create(const std::vector<int32_t>& parents);
  // Every bone's world transform: its own pose, then its parent's world transform.
  void UpdateDualQuaternions();
  // A copy of bone index's world transform, or the identity for an index outside the list.
  CDualQuaternion& GetDualQuaternion(CDualQuaternion& out, int32_t index) const;

  // The physics steps, each over every bone in index order whatever its physics flag.
  void ClearForces();
  void AddGravity();  // force += mass · (0, -9.8, 0)
  void AddDrag();     // force -= drag · velocity
  void ComputeAccelerations();
  void IntegrateVelocities(float dt);  // dt in seconds

  int32_t GetCount() const { return int32_t(m_bones.size()); }
  CBone& GetBone(int32_t index) { return m_bones[size_t(index)]; }
  const CBone& GetBone(int32_t index) const { return m_bones[size_t(index)]; }
  const std::vector<CBone*>& GetOrder() const { return m_order; }

 private:
  // Fills the order list parents first; false, leaving it partly filled, on a parent loop.
  bool BuildOrder();
  // The bone's parent index when it names a bone of the list, else -1.
  int32_t ParentOf(const CBone& bone) const;

  std::vector<CBone> m_bones;
  std::vector<CBone*> m_order;
};

}  // namespace murlengine
