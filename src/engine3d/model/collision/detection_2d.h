// The walkable-floor detection of a scene: one floor list per instance with a collision mesh,
// and the map built from all of them that every floor query runs on.
#pragma once

#include <memory>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/model/collision/detect_polygon_map.h"
#include "engine3d/model/collision/primitives.h"
#include "platform/matrix.h"
#include "platform/thread.h"

namespace murlengine {

class CCamera;
class CInstance;
class CPolyData;

/* One per scene, made only through the creation table; every operation the core calls is
   virtual. Two locks, never held together:
   - m_registryLock guards m_registry and the lists in it, including the whole build of a new map
     from them (which never reads the old map);
   - m_mapLock guards m_map: the swap to a new map and the whole run of every query on it (a path
     search writes into the map), so queries may run on the old map while a new one is built.
   An instance's own position lock is taken and released before either. */
class C2DDetection {
 public:
  C2DDetection() = default;
  virtual ~C2DDetection();
  C2DDetection(const C2DDetection&) = delete;
  C2DDetection& operator=(const C2DDetection&) = delete;

  /* Builds the instance's floor at its position, replaces its entry and rebuilds the map. True
     without change when the instance holds no polygon data; false when its list fails to build,
     leaving entry and map as they were. */
  virtual bool UpdateInstance(CInstance* instance);
  // Drops the entry; the map stays until the rebuild the caller queues.
  virtual void RemoveInstance(CInstance* instance);
  // Builds a new map from all entries and makes it the map the queries use (also a worker job).
  virtual void Rebuild();
  // Drops the map, then every entry.
  virtual void Clear();
  virtual bool HasEntry(CInstance* instance);

  // The circle of the radius moved from start towards target, stopped at walls and pushed out
  // of them, at the floor height; the start itself when there is no map.
  virtual void Move(const math::Vector3& start, const math::Vector3& target, math::Vector3& result,
                    float radius);
  virtual float GetHeight(float x, float z);
  virtual bool FindPath(const math::Vector3& start, const math::Vector3& goal,
                        const CCamera& camera, const CProjection& projection);
  // Copies of the last search's paths; empty after a rebuild until the next search.
  virtual std::vector<math::Vector3> GetPath();
  virtual std::vector<math::Vector3> GetSmoothedPath();
  virtual bool IntersectRay(const math::Vector3& start, const math::Vector3& end,
                            const math::Matrix4& view, math::Vector3& hit);
  virtual bool GetLines(std::vector<CLine>& lines);

 protected:
  /* The instance's polygon data and its position (copied under the instance's own lock, which
     is released at once). A test seam: fakes answer for instances they made up. */
  virtual const CPolyData* ReadInstance(CInstance* instance, math::Vector3& position);

  thread::CCriticalSection m_registryLock;
  thread::CCriticalSection m_mapLock;
  CDetectRegistry m_registry;
  std::unique_ptr<CDetectPolygonMap> m_map;
};

}  // namespace murlengine
