// The scene's floor detection: the per-instance lists, the map swap and the locked queries.
#include "engine3d/model/collision/detection_2d.h"

#include <utility>

#include "engine3d/core/instance.h"

namespace murlengine {

// Keeps one floor list per instance, builds a fresh map from those lists and answers floor queries
// from whichever map is current. UpdateInstance stores a list and then swaps in a new map through
// Rebuild, while RemoveInstance touches only the registry, so queries go on seeing the old floor
// until a rebuild. Each query holds the map lock until it is done with the map, so a swap cannot
// free the map under it. Destruction empties both through this class's own Clear.
C2DDetection::~C2DDetection() { C2DDetection::Clear(); }

const CPolyData* C2DDetection::ReadInstance(CInstance* instance, math::Vector3& position) {
  if (!instance || !instance->GetPolyData()) return nullptr;
  position = instance->GetPosition();
  return instance->GetPolyData();
}

bool C2DDetection::UpdateInstance(CInstance* instance) {
  math::Vector3 position;
  const CPolyData* data = ReadInstance(instance, position);
  if (!data) return true;
  auto list = std::make_unique<CDetectPolygonList>();
  // Built into a local list before the registry is locked, so a failed build returns with the old
  // entry still in place and other registry users do not wait for it.
  if (!list->Build(data, position)) return false;
  {
    thread::CCriticalLock lock(m_registryLock);
    m_registry[instance] = std::move(list);
  }
  // This class's own rebuild: a derived class that counts or defers queued rebuilds still gets
  // the floor of the instance it was just given.
  C2DDetection::Rebuild();
  return true;
}

void C2DDetection::RemoveInstance(CInstance* instance) {
  thread::CCriticalLock lock(m_registryLock);
  // The pointer serves only as a key and is not dereferenced here; erasing an instance that has no
  // entry does nothing.
  m_registry.erase(instance);
}

void C2DDetection::Rebuild() {
  auto map = std::make_unique<CDetectPolygonMap>();
  {
    thread::CCriticalLock lock(m_registryLock);
    map->Build(m_registry);
  }
  std::unique_ptr<CDetectPolygonMap> old;
  {
    thread::CCriticalLock lock(m_mapLock);
    old = std::exchange(m_map, std::move(map));
  }
  // The old map is freed outside the lock: a large floor takes a while to release.
}

void C2DDetection::Clear() {
  std::unique_ptr<CDetectPolygonMap> old;
  {
    thread::CCriticalLock lock(m_mapLock);
    old = std::move(m_map);
  }
  // Both locals outlive the locked blocks, so the map and the lists are freed at the end of the
  // function with neither lock held.
  CDetectRegistry lists;
  {
    thread::CCriticalLock lock(m_registryLock);
    lists.swap(m_registry);
  }
}

bool C2DDetection::HasEntry(CInstance* instance) {
  thread::CCriticalLock lock(m_registryLock);
  return m_registry.count(instance) != 0;
}

void C2DDetection::Move(const math::Vector3& start, const math::Vector3& target,
                        math::Vector3& result, float radius) {
  thread::CCriticalLock lock(m_mapLock);
  if (!m_map) {
    result = start;
    return;
  }
  result = target;
  m_map->CollideMove(start, target, result, radius);
  // The push-out starts from the point the move stopped at and may shift x and z, so the height is
  // sampled last, at the final position. Off the floor that sets y to 0.
  m_map->PushOut(result, radius);
  result.y = m_map->GetHeight(result.x, result.z);
}

float C2DDetection::GetHeight(float x, float z) {
  thread::CCriticalLock lock(m_mapLock);
  return m_map ? m_map->GetHeight(x, z) : 0.0f;
}

bool C2DDetection::FindPath(const math::Vector3& start, const math::Vector3& goal,
                            const CCamera& camera, const CProjection& projection) {
  thread::CCriticalLock lock(m_mapLock);
  return m_map && m_map->FindPath(start, goal, camera, projection);
}

std::vector<math::Vector3> C2DDetection::GetPath() {
  std::vector<math::Vector3> copy;
  {
    thread::CCriticalLock lock(m_mapLock);
    // The map returns a reference to its own vector, so the copy has to be made before the lock is
    // released.
    if (m_map) copy = m_map->GetPath();
  }
  return copy;
}

std::vector<math::Vector3> C2DDetection::GetSmoothedPath() {
  std::vector<math::Vector3> copy;
  {
    thread::CCriticalLock lock(m_mapLock);
    if (m_map) copy = m_map->GetSmoothedPath();
  }
  return copy;
}

bool C2DDetection::IntersectRay(const math::Vector3& start, const math::Vector3& end,
                                const math::Matrix4& view, math::Vector3& hit) {
  thread::CCriticalLock lock(m_mapLock);
  return m_map && m_map->IntersectRay(start, end, view, hit);
}

bool C2DDetection::GetLines(std::vector<CLine>& lines) {
  thread::CCriticalLock lock(m_mapLock);
  // Having no map counts as success and leaves the lines as they were.
  return m_map ? m_map->GetLines(lines) : true;
}

}  // namespace murlengine
