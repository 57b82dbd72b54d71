// The motion holder.
#include "engine3d/model/motion.h"

#include "engine3d/core/resource_manager.h"
#include "engine3d/model/motion_data.h"

namespace murlengine {

CMotion::CMotion(CResourceManager* resources) : m_resources(resources) {}

CMotion::~CMotion() {
  if (m_data) m_data->Release();
}

int CMotion::AddRef() {
  thread::CCriticalLock lock(m_lock);
  return ++m_refCount;
}

int CMotion::Release() {
  int count;
  {
    thread::CCriticalLock lock(m_lock);
    count = --m_refCount;
  }
  if (count <= 0) {
    delete this;
    return 0;
  }
  return count;
}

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
