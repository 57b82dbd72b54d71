// Motion data.
#include "engine3d/model/motion_data.h"

#include <utility>

namespace murlengine {

CMotionData::CMotionData(std::string key, CResourceCacheBase* cache)
    : CCachedResource(std::move(key), cache) {}

bool CMotionData::Load(const void*, size_t, const void*, size_t) { return false; }

int CMotionData::GetBoneCount() { return 0; }

void CMotionData::GetPose(float, std::vector<CSQT>& pose) { pose.clear(); }

void CMotionData::BlendPose(float, float, CMotionData*, float, std::vector<math::Matrix4>&) {}

}  // namespace murlengine
