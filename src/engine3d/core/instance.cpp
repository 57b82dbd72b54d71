// An instance's life, placement, matrices and queries.
#include "engine3d/core/instance.h"

#include "engine3d/core/error_queue.h"
#include "engine3d/core/instance_list.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/model/collision/detection_2d.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/skeleton.h"
#include "platform/codepage.h"

namespace murlengine {

// The skeleton comes from the registered maker and belongs to the instance, which deletes it. The
// detection and the worker are only borrowed and must outlive their use here.
CInstance::CInstance(C2DDetection* detection, thread::CWorkerThreadManager* worker)
    : m_skeleton(GetObjectMakers().m_skeleton()), m_detection(detection), m_worker(worker) {}

// Unload runs while the skeleton still exists; the skeleton goes last.
CInstance::~CInstance() {
  Unload();
  delete m_skeleton;
}

int CInstance::Release() {
  const int count = m_counter.DecrementRef();
  if (count <= 0) {
    delete this;
    return 0;
  }
  return count;
}

bool CInstance::HasCollisionMesh() const {
  CPolyData* model = LoadedPolyData();
  return model && model->HasCollisionMesh();
}

// An unchanged position returns early and spares the collision update. The position lock covers
// only the comparison and the write, and is released before the detection is called.
void CInstance::SetPosition(float x, float y, float z) {
  {
    thread::CCriticalLock lock(m_position.Section());
    S3D& p = m_position.Value();
    if (p.x == x && p.y == y && p.z == z) return;
    p = {x, y, z};
  }
  // The model slot is only read here while no model load is pending.
  if (!HasCollisionMesh() || !m_detection) return;
  // A failed update is only reported; the new position stays.
  if (!m_detection->UpdateInstance(this))
    ReportError("%s", platform::Sys("位置変更にともなう衝突判定データの更新に失敗しました"));
}

// Copied under the lock, so the three coordinates belong to the same move.
S3D CInstance::GetPosition() {
  thread::CCriticalLock lock(m_position.Section());
  return m_position.Value();
}

// The x component turns about the Y axis, y about the X axis and z about the Z axis. Factors apply
// from left to right, so the Y turn comes first, then X, then Z.
math::Matrix4 CInstance::GetRotationMatrix() const {
  math::Matrix4 y, x, z, out;
  math::MatrixRotationY(y, m_rotation.x);
  math::MatrixRotationX(x, m_rotation.y);
  math::MatrixRotationZ(z, m_rotation.z);
  MatrixMultiply(out, y, x);
  return MatrixMultiply(out, out, z);
}

// Scaling comes first and translation last, so the position itself is neither scaled nor turned:
// with scale 2, no rotation and position x 10, a point at x 1 lands at 12.
math::Matrix4 CInstance::GetWorldMatrix() {
  math::Matrix4 out = MatrixScaling(m_scale);
  MatrixMultiply(out, out, GetRotationMatrix());
  return MatrixMultiply(out, out, MatrixTranslation(GetPosition()));
}

// The bone matrix applies before the world matrix. Without a loaded model or with a bone number
// out of range the point comes back unchanged, not even moved to world space.
math::Vector3 CInstance::TransformByBone(const math::Vector3& point, int32_t bone) {
  if (!LoadedPolyData() || bone < 0 || size_t(bone) >= m_boneMatrices.size()) return point;
  math::Matrix4 m;
  MatrixMultiply(m, m_boneMatrices[size_t(bone)], GetWorldMatrix());
  math::Vector3 out;
  math::Vector3TransformCoord(out, point, m);
  return out;
}

// Fills one matrix for each bone, in the model's bone order, with the translation applied before
// the rotation. Without a model it answers false and leaves the output as it was.
bool CInstance::GetBindPoseMatrices(std::vector<math::Matrix4>& out) const {
  CPolyData* model = LoadedPolyData();
  if (!model) return false;
  out.clear();
  for (const CPolyBone& bone : model->GetBones()) {
    math::Matrix4 rotation, m;
    math::MatrixFromQuaternion(bone.m_pose.m_rotation, rotation);
    out.push_back(MatrixMultiply(m, MatrixTranslation(bone.m_pose.m_translation), rotation));
  }
  return true;
}

// A negative entry in the links means that the slot is empty. An instance without an owner list
// has nowhere to look the number up and answers null.
CInstance* CInstance::GetLinkedInstance(int32_t slot) const {
  if (slot < 0 || size_t(slot) >= m_links.size() || !m_owner) return nullptr;
  const int32_t n = m_links[size_t(slot)];
  return n < 0 ? nullptr : m_owner->GetInstance(n);
}

bool CInstance::GetCorner(int32_t n, S3D& out) const {
  if (n < 0 || size_t(n) >= m_corners.size()) return false;
  out = m_corners[size_t(n)];
  return true;
}

// The number is a position in the container's own order, not a key, so the iterator is walked to
// it. An entry without a material answers false and leaves the output alone.
bool CInstance::GetMaterialName(int32_t n, std::string& out) const {
  CPolyData* model = LoadedPolyData();
  if (!model || n < 0) return false;
  const auto& materials = model->GetMaterials().GetMaterials();
  if (size_t(n) >= materials.size()) return false;
  auto it = materials.begin();
  std::advance(it, n);
  if (!it->second) return false;
  out = it->second->GetName();
  return true;
}

bool CInstance::GetBoneRotation(int32_t n, math::Vector3& degrees) const {
  math::Quaternion q;
  // The skeleton is rebuilt by a model job.
  if (m_polyLoading || !m_skeleton->GetBoneRotation(n, q)) return false;
  degrees = MatrixToEulerDegrees(q);
  return true;
}

// The output is always overwritten; without a loaded model it becomes empty.
void CInstance::GetModelInfoText(std::string& out) const {
  CPolyData* model = LoadedPolyData();
  out = model ? model->GetInfoText() : std::string();
}

void CInstance::GetMaterialInfoText(std::string& out) const {
  CPolyData* model = LoadedPolyData();
  out = model ? model->GetMaterials().GetInfoText() : std::string();
}

}  // namespace murlengine
