// How code that draws has the main system make its graph engine. The graph engine's own row of
// the main system's lookup only answers an engine that exists: a lookup never makes one, so a
// lookup while the run is torn down cannot bring the engine back.
#pragma once

#include "iface/graph_engine.h"
#include "iface/lookup.h"
#include "iface/main_system.h"

inline constexpr GUID kGuidGraphEngineMaker = MakeGUID("{7034B44A-E1EA-4106-926C-C97133CD71CD}");

// A member of the main system: not reference counted.
class IGraphEngineMaker {
 public:
  // The engine with a reference for the caller, made when none exists; null when none can be
  // made (no window, or the window's presentation was released at shutdown).
  virtual IGraphEngine* MakeGraphEngine() = 0;

 protected:
  ~IGraphEngineMaker() = default;
};
template <>
struct LookupRow<IGraphEngineMaker> : KeptRow<kGuidGraphEngineMaker> {};

// The main system's engine for a caller about to draw, made when needed and with a reference for
// the caller. A main system without a maker (a test's) answers its graph-engine row.
inline IGraphEngine* RequestGraphEngine(IMainSystem* mainSystem) {
  if (IGraphEngineMaker* maker = Lookup<IGraphEngineMaker>(mainSystem))
    return maker->MakeGraphEngine();
  return Lookup<IGraphEngine>(mainSystem).Detach();
}
