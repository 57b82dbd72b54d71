// Motion data: one MOT motion with its MPR properties, shared through the resource manager's
// motion cache.
#pragma once

#include <cstddef>
#include <string>

#include "engine3d/core/resource_cache.h"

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

 protected:
  ~CMotionData() override = default;
};

}  // namespace murlengine
