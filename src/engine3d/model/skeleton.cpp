// Making the skeleton, taking poses and composing the skin matrices.
#include "engine3d/model/skeleton.h"

#include "engine3d/model/poly_data.h"

namespace murlengine {

bool CSkeleton::Create(CPolyData* model, CResourceManager* resources) {
  Clear();
  if (!model) return false;
  std::vector<int32_t> parents;
  parents.reserve(model->GetBones().size());
  for (const CPolyBone& bone : model->GetBones()) parents.push_back(bone.m_parent);
  return CreateFromParents(parents, model->GetPolPath(), resources);
}

bool CSkeleton::CreateFromParents(const std::vector<int32_t>& parents, const std::string& polPath,
                                  CResourceManager* resources) {
  Clear();
  const auto n = int32_t(parents.size());
  // No bones is a valid, empty skeleton, and no bone file is looked for.
  if (n <= 0) return true;
  // Checked before anything is built. -1 marks a bone without a parent; with 3 bones, -1 to 2 are
  // accepted.
  for (int32_t parent : parents)
    if (parent < -1 || parent >= n) return false;
  if (!m_bones.Create(parents)) return false;
  StorePreviousPositions();
  m_boneFileName = polPath + ".bone";
  if (!LoadBoneFile(resources)) return false;
  // Has to follow the bone file, which can change the bones' values. The flag is worked out only
  // here, so switching m_physics on a bone later does not update it.
  for (int32_t i = 0; i < n; ++i) m_physics = m_physics || m_bones.GetBone(i).m_physics;
  return true;
}

void CSkeleton::Clear() {
  m_hasPose = false;
  m_boneFileName.clear();
  m_shapes.Clear();
  m_bones.Create({});
  m_physics = false;
}

// Writes to every bone, those with physics included, which ApplyPose leaves alone.
bool CSkeleton::SetPose(const std::vector<CSQT>& pose) {
  if (int32_t(pose.size()) != m_bones.GetCount()) return false;
  for (int32_t i = 0; i < m_bones.GetCount(); ++i) m_bones.GetBone(i).m_pose = pose[size_t(i)];
  m_hasPose = true;
  return true;
}

void CSkeleton::ApplyPose(const std::vector<CSQT>& pose) {
  // A pose list of the wrong length is dropped silently and the bones keep their poses; Update
  // still goes on to the physics.
  if (int32_t(pose.size()) != m_bones.GetCount()) return;
  for (int32_t i = 0; i < m_bones.GetCount(); ++i) {
    CBone& bone = m_bones.GetBone(i);
    if (!bone.m_physics) bone.m_pose = pose[size_t(i)];
  }
}

void CSkeleton::Update(float dt, const std::vector<CSQT>& pose) {
  ApplyPose(pose);
  if (!m_physics) return;
  // Forces are cleared before gravity and drag are added, or they would pile up from frame to
  // frame. They then become accelerations and velocities before any bone moves.
  m_bones.ClearForces();
  m_bones.AddGravity();
  m_bones.AddDrag();
  m_bones.ComputeAccelerations();
  m_bones.IntegrateVelocities(dt);
  MoveBones(dt);
  ResolveCollisions();
  UpdateVelocities(dt);
  // Comes last because MoveBone aims from the previous position, so the steps above must still
  // find the old ones.
  StorePreviousPositions();
}

void CSkeleton::GetSkinMatrices(std::vector<math::Matrix4>& matrices) {
  const auto n = size_t(m_bones.GetCount());
  if (matrices.size() != n) matrices.resize(n);
  // Must run before m_world is read, or the matrices would show the poses of an earlier call. It
  // also renews the transforms that the next Update's physics starts from.
  m_bones.UpdateDualQuaternions();
  for (size_t i = 0; i < n; ++i) m_bones.GetBone(int32_t(i)).m_world.ToMatrix(matrices[i]);
}

math::Vector3 CSkeleton::GetBonePosition(int32_t index) const {
  CDualQuaternion world;
  math::Matrix4 m;
  m_bones.GetDualQuaternion(world, index).ToMatrix(m);
  math::Vector3 p;
  math::Vector3TransformCoord(p, p, m);
  return p;
}

void CSkeleton::StorePreviousPositions() {
  for (int32_t i = 0; i < m_bones.GetCount(); ++i)
    m_bones.GetBone(i).m_previousPosition = GetBonePosition(i);
}

// Reads the pose itself, so a rotation just set is visible here before GetSkinMatrices has
// composed it.
bool CSkeleton::GetBoneRotation(int32_t bone, math::Quaternion& rotation) {
  if (bone < 0 || bone >= m_bones.GetCount()) return false;
  rotation = m_bones.GetBone(bone).m_pose.m_rotation;
  return true;
}

// Copies the fields out, so the caller keeps nothing that points into the list; on failure the
// caller's shape is untouched.
bool CSkeleton::GetShape(int32_t index, CBoneShape& shape) {
  if (index < 0 || index >= m_shapes.GetCount()) return false;
  const CBoneCollisionShape& s = m_shapes.Get(index);
  shape.m_kind = s.m_kind;
  shape.m_bone = s.m_bone;
  shape.m_points[0] = s.m_points[0];
  shape.m_points[1] = s.m_points[1];
  shape.m_radius = s.m_radius;
  return true;
}

}  // namespace murlengine
