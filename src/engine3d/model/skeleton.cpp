// The skeleton base: no bones.
#include "engine3d/model/skeleton.h"

namespace murlengine {

bool CSkeleton::Create(CPolyData*, CResourceManager*) {
  m_hasPose = false;
  return true;
}

void CSkeleton::SetPose(const std::vector<CSQT>&) { m_hasPose = true; }

void CSkeleton::Update(float, const std::vector<CSQT>&) { m_hasPose = true; }

void CSkeleton::GetSkinMatrices(std::vector<math::Matrix4>& matrices) { matrices.clear(); }

bool CSkeleton::GetBoneRotation(int32_t, math::Quaternion&) { return false; }

bool CSkeleton::GetShape(int32_t, CBoneShape&) { return false; }

}  // namespace murlengine
