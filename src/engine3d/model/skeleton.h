// The skeleton of an instance: bones made from its model, their physics, collision shapes and
// the bone file beside the model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/model/bone_collision_shape.h"
#include "engine3d/model/bone_list.h"
#include "engine3d/model/sqt.h"
#include "platform/matrix.h"

namespace murlengine {

class CPolyData;
class CResourceManager;

// The view of one collision shape the instance's debug lines take: kind 0 sphere (first point),
// 1 capsule.
struct CBoneShape {
  int32_t m_kind = 0;
  int32_t m_bone = -1;
  math::Vector3 m_points[2];
  float m_radius = 0;
};

/* Owned by its instance through a pointer and made only through the creation table; every
   operation the instance calls is virtual. Bone i matches bone record i of the model and track i
   of every motion: poses are handed over by index.

   Per frame the instance calls Update (poses in) and then GetSkinMatrices (matrices out). The
   physics works on the world transforms the last GetSkinMatrices composed: Update changes poses
   only and composes nothing, so bone positions inside it are the previous frame's. */
class CSkeleton {
 public:
  CSkeleton() = default;
  virtual ~CSkeleton() = default;
  CSkeleton(const CSkeleton&) = delete;
  CSkeleton& operator=(const CSkeleton&) = delete;

  /* Builds the bones from the model's bone records and reads "<model>.pol.bone". False for no
     model, a parent outside the bones (nothing built) or a bone file that fails (the bones stay
     built, the values and shapes read before the fault stay). */
  virtual bool Create(CPolyData* model, CResourceManager* resources);
  // The same from one parent index per bone and the model's file name.
  bool CreateFromParents(const std::vector<int32_t>& parents, const std::string& polPath,
                         CResourceManager* resources);
  void Clear();
  // False, changing nothing, unless there is one pose per bone.
  virtual bool SetPose(const std::vector<CSQT>& pose);
  // A pose was given since the bones were made.
  virtual bool HasPose() { return m_hasPose; }
  // Takes the pose into the bones without physics and runs the bone physics over dt seconds.
  virtual void Update(float dt, const std::vector<CSQT>& pose);
  // Composes the bones and writes one model-space matrix per bone.
  virtual void GetSkinMatrices(std::vector<math::Matrix4>& matrices);
  virtual int32_t GetBoneCount() { return m_bones.GetCount(); }
  // The bone's current pose rotation; false outside the bones.
  virtual bool GetBoneRotation(int32_t bone, math::Quaternion& rotation);
  virtual int32_t GetShapeCount() { return m_shapes.GetCount(); }
  // False outside the shapes.
  virtual bool GetShape(int32_t index, CBoneShape& shape);

  // The bone's origin as last composed; the model origin for an index outside the bones.
  math::Vector3 GetBonePosition(int32_t index) const;
  void StorePreviousPositions();

  /* ===== bone physics ===== */
  // Turns the physics ancestors of a physics bone so that it moves towards its previous
  // position plus displacement, each within its angle limits.
  void MoveBone(int32_t index, const math::Vector3& displacement);
  // Tests each shape against the next one; a hit flags both bones and pushes the first one.
  void ResolveCollisions();

  /* ===== the bone file ===== */
  // No file is no change and true; see bone_file.h for the format and its faults.
  bool LoadBoneFile(CResourceManager* resources);
  // Reads a bone file image over the bones and shapes.
  bool ReadBoneImage(const void* data, size_t size);
  // Writes the bone file into the resource manager's loose 3-D folder; false on any failure.
  bool SaveBoneFile(CResourceManager* resources) const;
  std::vector<uint8_t> MakeBoneImage() const;

  CBoneList& GetBones() { return m_bones; }
  const CBoneList& GetBones() const { return m_bones; }
  CBoneCollisionShapeList& GetShapes() { return m_shapes; }
  bool HasPhysics() const { return m_physics; }
  const std::string& GetBoneFileName() const { return m_boneFileName; }

 protected:
  bool m_hasPose = false;

 private:
  void ApplyPose(const std::vector<CSQT>& pose);
  static bool Correction(const CBone& ancestor, const math::Vector3& p, const math::Vector3& target,
                         math::Quaternion& r);
  void MoveBones(float dt);
  void UpdateVelocities(float dt);

  CBoneList m_bones;
  bool m_physics = false;
  CBoneCollisionShapeList m_shapes;
  std::string m_boneFileName;
};

}  // namespace murlengine
