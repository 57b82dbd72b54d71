// CConstructionSurfaceMaker: the parts engine's one executor of construction steps. It runs a
// step list on a temporary canvas and shares the finished surface through a cache keyed by the
// whole list, so every sprite showing the same list (the controls' default looks) shows one
// surface.
#pragma once

#include <cstdint>
#include <vector>

#include "parts/sprites/construction_process.h"

class ISurface;

namespace partsengine {

class CLLSprite;
class IPartsSpriteEngine;

/* Cache invariants:
 * - each entry holds one reference on its surface and a copy of the list it was built from;
 * - no two entries hold equal lists;
 * - only a build in which every step succeeded is entered, so an entry never answers a list
 *   that fails;
 * - before an entry is added, entries whose surface nobody else holds any more are dropped. */
class CConstructionSurfaceMaker {
 public:
  CConstructionSurfaceMaker() = default;
  // Releases the cached surfaces.
  virtual ~CConstructionSurfaceMaker();
  CConstructionSurfaceMaker(const CConstructionSurfaceMaker&) = delete;
  CConstructionSurfaceMaker& operator=(const CConstructionSurfaceMaker&) = delete;

  /* The surface of the list with one reference for the caller, or null. The failed flag is set
   * when a step failed (the later steps are not run) or no canvas remained; a surface may still
   * come back with it set, and such a surface is not cached. Steps draw through the bound sprite
   * engine; failures write their lines to the debug output. */
  ISurface* Make(const CConstructionProcessList& list, bool& failed);

  size_t GetCachedCount() const { return m_cache.size(); }

 private:
  struct Entry {
    CConstructionProcessList list;
    ISurface* surface;  // one reference
  };
  ISurface* FindCached(const CConstructionProcessList& list) const;
  void Enter(const CConstructionProcessList& list, ISurface* surface);

  std::vector<Entry> m_cache;
};

// One step on the canvas; false when it failed. The canvas is replaced by the create steps.
bool RunConstructionStep(IPartsSpriteEngine* engine, CLLSprite& canvas,
                         const CConstructionProcess& step);
// The text steps (7 and 8).
bool RunConstructionText(IPartsSpriteEngine* engine, CLLSprite& canvas,
                         const CConstructionProcess& step);

}  // namespace partsengine
