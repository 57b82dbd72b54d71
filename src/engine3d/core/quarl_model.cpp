// The scene's construction, reset and clear.
#include "engine3d/core/quarl_model.h"

#include "engine3d/core/instance.h"
#include "engine3d/core/light_param_list.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/model/collision/detection_2d.h"

namespace murlengine {

// Builds, resets and empties the scene, with Clear as the common first step of Reset and the
// destructor. Each filled instance slot holds one reference, which Clear gives back once the
// worker is idle. The detection comes from the creation table, so a replaced entry must be in
// place before the scene is constructed.
CQuarlModel::CQuarlModel(thread::CWorkerThreadManager* worker)
    : m_worker(worker),
      m_detection(GetObjectMakers().m_detection()),
      m_instances(worker),
      m_lightParams(new CLightParamList) {}

CQuarlModel::~CQuarlModel() {
  Clear();
  m_lightParams->Release();
}

bool CQuarlModel::Reset() {
  Clear();
  // The list gets its managers here, so the scene's own pointers must be set before Reset is
  // called.
  m_instances.m_resources = m_resources;
  m_instances.m_gameTextures = m_gameTextures;
  m_viewport = {0, 0, 800, 600};
  m_projection.Set(10.0f, 800, 600, 70.0f, 45.0f);
  m_lightParams->SetDefaults();
  return true;
}

void CQuarlModel::Clear() {
  // A load job may still write into an instance: none is released while the worker runs.
  if (m_worker) m_worker->WaitIdle();
  for (CInstance*& slot : m_instances.m_slots) {
    if (slot) slot->Release();
    slot = nullptr;
  }
  m_instances.m_slots.clear();
  if (m_detection) m_detection->Clear();
}

void CQuarlModel::SetAsyncLoad(bool async) {
  for (CInstance* instance : m_instances.m_slots)
    if (instance) instance->m_asyncLoad = async ? 1 : 0;
  m_instances.m_asyncLoad = async;
}

}  // namespace murlengine
