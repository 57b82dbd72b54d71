// The sprite engine's interfaces toward 3-D draw plug-ins: the plug-in bound to a sprite number,
// the manager that binds it, and the sprite-surface lookup published to plug-in modules.
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "iface/main_system.h"
#include "iface/surface.h"
#include "platform/interface.h"

// The sprite-surface lookup's two registrations with the draw-plug-in manager component.
inline constexpr GUID kGuidChangeNumToISurface = MakeGUID("{631954D8-253C-4CD6-88B2-3AAB75923B64}");
inline constexpr GUID kGuidChangeNumToISurface2 =
    MakeGUID("{2398ED25-3BEC-4985-A8CA-DD8349754726}");

// A 3-D plug-in drawn at its sprite's place in the 2-D order.
class IDrawD3DPlugin : public IInterface {
 public:
  // Prepares this frame.
  virtual bool Build() = 0;
  // Draws into the current target.
  virtual bool Draw() = 0;
};

class IDrawD3DPluginManager : public IInterface {
 public:
  // The sprite must exist already; the plug-in must not be null.
  virtual bool SetPlugin(int32_t number, IDrawD3DPlugin* plugin) = 0;
  virtual bool RemovePlugin(int32_t number) = 0;
  virtual bool DetachEverywhere(IDrawD3DPlugin* plugin) = 0;
  virtual bool HasPlugin(int32_t number) = 0;
};
// The sprite engine's manager comes with a reference.
template <>
struct LookupRow<IDrawD3DPluginManager> : OwnedRow<kGuidDrawD3DPluginManager> {};

// Neither answer adds a reference: the sprite keeps ownership.
class IChangeNumToISurface {
 public:
  // A surface the caller may write (a private copy replaces a shared one first).
  virtual ISurface* GetSurface(int32_t number) = 0;
  virtual ~IChangeNumToISurface() = default;
};

class IChangeNumToISurface2 : public IChangeNumToISurface {
 public:
  virtual ISurface* GetSurfaceNoCopy(int32_t number) = 0;
};
