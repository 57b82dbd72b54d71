// Reading and writing the skeleton's bone file.
#include "engine3d/model/bone_file.h"

#include <string>

#include "engine3d/core/resource_manager.h"
#include "engine3d/core/resource_surface.h"
#include "engine3d/model/skeleton.h"
#include "platform/file_image.h"
#include "platform/file_util.h"
#include "platform/path_resolver.h"
#include "platform/within_memory.h"

namespace murlengine {

namespace {

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageMaker;

bool ReadVector(CFileImageAnalyser& in, math::Vector3& v) {
  float x, y, z;
  if (!in.ReadFloat(x) || !in.ReadFloat(y) || !in.ReadFloat(z)) return false;
  v = {x, y, z};
  return true;
}

// The bone takes the record only once all of it was read.
bool ReadBone(CFileImageAnalyser& in, CBone& bone) {
  int32_t flag;
  math::Vector3 lower, upper;
  float drag, mass, damping;
  if (!in.ReadInt(flag) || !ReadVector(in, lower) || !ReadVector(in, upper) ||
      !in.ReadFloat(drag) || !in.ReadFloat(mass) || !in.ReadFloat(damping))
    return false;
  bone.m_physics = flag != 0;
  bone.m_lowerLimits = lower;
  bone.m_upperLimits = upper;
  bone.m_drag = drag;
  bone.m_mass = mass;
  bone.m_collisionDamping = damping;
  return true;
}

bool ReadShape(CFileImageAnalyser& in, CBoneCollisionShape& shape) {
  int32_t count;
  if (!in.ReadInt(shape.m_kind) || !ReadVector(in, shape.m_points[0]) ||
      !ReadVector(in, shape.m_points[1]) || !in.ReadFloat(shape.m_radius) ||
      !in.ReadInt(shape.m_bone) || !in.ReadInt(count))
    return false;
  // A count larger than the bytes left is a cut file: nothing is reserved for it.
  if (count < 0 || size_t(count) > in.GetRemaining() / 4) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t value;
    if (!in.ReadInt(value)) return false;
    shape.AddIndex(value);
  }
  return true;
}

void WriteVector(CFileImageMaker& out, const math::Vector3& v) {
  out.WriteFloat(v.x);
  out.WriteFloat(v.y);
  out.WriteFloat(v.z);
}

}  // namespace

bool CSkeleton::LoadBoneFile(CResourceManager* resources) {
  if (!platform::StaysInsideFolder(m_boneFileName)) return false;
  if (!resources) return true;
  CResourceData data;
  // A failed archive read was reported by the manager and counts as no file.
  if (!resources->ReadResource(m_boneFileName, data) || data.GetSize() == 0) return true;
  // A file that needs more memory than is left fails as a damaged one does.
  return platform::WithinMemory([&] { return ReadBoneImage(data.GetData(), data.GetSize()); });
}

bool CSkeleton::ReadBoneImage(const void* data, size_t size) {
  if (size == 0) return true;
  CFileImageAnalyser in(data, size);
  std::string tag;
  int32_t version, bones, shapes;
  if (!in.ReadString(tag) || tag != bonefile::kTag) return false;
  if (!in.ReadInt(version) || version != bonefile::kVersion) return false;
  if (!in.ReadInt(bones) || bones != m_bones.GetCount()) return false;
  for (int32_t i = 0; i < bones; ++i)
    if (!ReadBone(in, m_bones.GetBone(i))) return false;
  if (!in.ReadInt(shapes)) return false;
  m_shapes.Clear();
  for (int32_t i = 0; i < shapes; ++i) {
    CBoneCollisionShape shape;
    if (!ReadShape(in, shape)) return false;
    m_shapes.Add(shape);
  }
  return true;
}

std::vector<uint8_t> CSkeleton::MakeBoneImage() const {
  CFileImageMaker out;
  out.WriteString(bonefile::kTag);
  out.WriteInt(bonefile::kVersion);
  out.WriteInt(m_bones.GetCount());
  for (int32_t i = 0; i < m_bones.GetCount(); ++i) {
    const CBone& bone = m_bones.GetBone(i);
    out.WriteInt(bone.m_physics ? 1 : 0);
    WriteVector(out, bone.m_lowerLimits);
    WriteVector(out, bone.m_upperLimits);
    out.WriteFloat(bone.m_drag);
    out.WriteFloat(bone.m_mass);
    out.WriteFloat(bone.m_collisionDamping);
  }
  out.WriteInt(m_shapes.GetCount());
  for (int32_t i = 0; i < m_shapes.GetCount(); ++i) {
    const CBoneCollisionShape& shape = m_shapes.Get(i);
    out.WriteInt(shape.m_kind);
    WriteVector(out, shape.m_points[0]);
    WriteVector(out, shape.m_points[1]);
    out.WriteFloat(shape.m_radius);
    out.WriteInt(shape.m_bone);
    out.WriteInt(int32_t(shape.m_indices.size()));
    for (int32_t value : shape.m_indices) out.WriteInt(value);
  }
  return out.GetImage();
}

/* Written where the reader finds it again: under the loose 3-D folder, never against the
   process's folder. A name that would leave that folder is refused. */
bool CSkeleton::SaveBoneFile(CResourceManager* resources) const {
  if (!resources || m_boneFileName.empty() || !platform::StaysInsideFolder(m_boneFileName))
    return false;
  return filesystem::SaveVectorToFile(resources->GetLooseFolder() + m_boneFileName,
                                      MakeBoneImage());
}

}  // namespace murlengine
