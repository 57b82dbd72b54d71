// The instance check of the MurlEngine functions.
#include "engine3d/library/murl_checks.h"

namespace murlengine::murllib {

CInstance* FindInstance(int32_t plugin, int32_t instance) {
  CQuarlEngine* engine = FindEngine(plugin);
  if (!engine || instance < 0) return nullptr;
  const std::vector<CInstance*>& slots = engine->Model().m_instances.m_slots;
  return size_t(instance) < slots.size() ? slots[size_t(instance)] : nullptr;
}

}  // namespace murlengine::murllib
