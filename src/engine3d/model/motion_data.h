// Motion data: one MOT motion with its MPR properties, shared through the resource manager's
// motion cache.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine3d/core/resource_cache.h"
#include "engine3d/model/sqt.h"
#include "platform/matrix.h"

namespace murlengine {

// Counted under its own lock; cached under folder + "/" + motion. Made only through the creation
// table; every operation the core calls is virtual.
class CMotionData : public CCachedResource {
 public:
  CMotionData(std::string key, CResourceCacheBase* cache);

  // Reads the motion and its properties. The motion reader is not part of the runtime yet: every
  // load answers false, so no instance runs a motion it could not read.
  virtual bool Load(const void* motion, size_t motionSize, const void* properties,
                    size_t propertiesSize);
  // Bone tracks held.
  virtual int GetBoneCount();
  // The local pose of every bone at a frame, into a vector the caller reuses.
  virtual void GetPose(float frame, std::vector<CSQT>& pose);
  // One skin matrix per bone, blended from this motion at frame and the other at otherFrame
  // (rate 0 this one, 1 the other).
  virtual void BlendPose(float frame, float otherFrame, CMotionData* other, float rate,
                         std::vector<math::Matrix4>& matrices);

 protected:
  ~CMotionData() override = default;
};

}  // namespace murlengine
