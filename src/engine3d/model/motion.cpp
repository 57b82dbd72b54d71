// The motion holder.
#include "engine3d/model/motion.h"

#include "engine3d/core/resource_manager.h"
#include "engine3d/model/motion_data.h"

namespace murlengine {

CMotion::CMotion(CResourceManager* resources) : m_resources(resources) {}

CMotion::~CMotion() {
  if (m_data) m_data->Release();
}

int CMotion::AddRef() { return m_counter.IncrementRef(); }

// The count is held in a local because no member may be touched once the holder is deleted.
int CMotion::Release() {
  const int count = m_counter.DecrementRef();
  if (count <= 0) delete this;
  return count <= 0 ? 0 : count;
}

// The old reference is given up before the lookup, so a failure leaves the holder empty instead of
// still playing the previous motion.
bool CMotion::SetMotion(const std::string& folder, const std::string& motion) {
  m_name.clear();
  if (m_data) m_data->Release();
  m_data = nullptr;
  if (motion.empty()) return true;
  if (!m_resources) return false;
  m_data = m_resources->GetMotionData(folder, motion);
  if (!m_data) return false;
  m_name = motion;
  return true;
}

int CMotion::GetBoneCount() { return m_data ? m_data->GetBoneCount() : 0; }

}  // namespace murlengine
