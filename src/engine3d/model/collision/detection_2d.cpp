// The detection's entries.
#include "engine3d/model/collision/detection_2d.h"

namespace murlengine {

bool C2DDetection::UpdateInstance(CInstance* instance) {
  thread::CCriticalLock lock(m_lock);
  m_entries.insert(instance);
  return true;
}

void C2DDetection::RemoveInstance(CInstance* instance) {
  thread::CCriticalLock lock(m_lock);
  m_entries.erase(instance);
}

void C2DDetection::Rebuild() {}

bool C2DDetection::HasEntry(CInstance* instance) {
  thread::CCriticalLock lock(m_lock);
  return m_entries.count(instance) != 0;
}

void C2DDetection::Clear() {
  thread::CCriticalLock lock(m_lock);
  m_entries.clear();
}

}  // namespace murlengine
