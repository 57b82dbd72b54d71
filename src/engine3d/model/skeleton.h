// The skeleton of an instance: bones made from its model, their collision shapes and the pose.
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/model/sqt.h"
#include "platform/matrix.h"

namespace murlengine {

class CPolyData;
class CResourceManager;

// One collision shape in the space of its bone: kind 0 sphere (first point), 1 capsule.
struct CBoneShape {
  int32_t m_kind = 0;
  int32_t m_bone = -1;
  math::Vector3 m_points[2];
  float m_radius = 0;
};

/* Owned by its instance through a pointer and made only through the creation table; every
   operation the instance calls is virtual. This base builds no bones: the bone hierarchy, its
   physics and the shapes file come with the full skeleton, so a model loads with an empty one. */
class CSkeleton {
 public:
  CSkeleton() = default;
  virtual ~CSkeleton() = default;
  CSkeleton(const CSkeleton&) = delete;
  CSkeleton& operator=(const CSkeleton&) = delete;

  // Builds the bones from the model and reads its collision shapes file when there is one.
  virtual bool Create(CPolyData* model, CResourceManager* resources);
  virtual void SetPose(const std::vector<CSQT>& pose);
  // A pose was given since the bones were made.
  virtual bool HasPose() { return m_hasPose; }
  // Takes the pose and runs the bone physics over the seconds given.
  virtual void Update(float seconds, const std::vector<CSQT>& pose);
  // One skin matrix per bone.
  virtual void GetSkinMatrices(std::vector<math::Matrix4>& matrices);
  virtual int32_t GetBoneCount() { return 0; }
  // The bone's current rotation; false outside the bones.
  virtual bool GetBoneRotation(int32_t bone, math::Quaternion& rotation);
  virtual int32_t GetShapeCount() { return 0; }
  // False outside the shapes.
  virtual bool GetShape(int32_t index, CBoneShape& shape);

 protected:
  bool m_hasPose = false;
};

}  // namespace murlengine
