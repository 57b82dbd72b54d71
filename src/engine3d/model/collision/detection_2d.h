// The walkable-floor detection of a scene: one entry per instance with a collision mesh, and the
// map built from all entries.
#pragma once

#include <set>

#include "platform/thread.h"

namespace murlengine {

class CInstance;

/* One per scene, made only through the creation table; every operation an instance calls is
   virtual. Entries are kept under the detection's own lock: the main thread and the 3-D worker
   both add and remove them. This base keeps the entries only; the floor polygons and the map
   come with the full detection. */
class C2DDetection {
 public:
  C2DDetection() = default;
  virtual ~C2DDetection() = default;
  C2DDetection(const C2DDetection&) = delete;
  C2DDetection& operator=(const C2DDetection&) = delete;

  // Builds the instance's floor polygons at its position, replaces its entry and rebuilds.
  virtual bool UpdateInstance(CInstance* instance);
  virtual void RemoveInstance(CInstance* instance);
  // Builds a new map from all entries (a worker job).
  virtual void Rebuild();
  virtual bool HasEntry(CInstance* instance);
  // Drops every entry (the scene's clear).
  virtual void Clear();

 protected:
  thread::CCriticalSection m_lock;  // guards m_entries
  std::set<CInstance*> m_entries;
};

}  // namespace murlengine
