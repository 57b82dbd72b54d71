// Motion data.
#include "engine3d/model/motion_data.h"

#include <utility>

namespace murlengine {

CMotionData::CMotionData(std::string key, CResourceCacheBase* cache)
    : CCachedResource(std::move(key), cache) {}

bool CMotionData::Load(const void*, size_t, const void*, size_t) { return false; }

}  // namespace murlengine
