// Draw plug-in modules: the manager that hands them the runtime's services by GUID, and the
// interface a module's "CreateInterface" export answers.
#pragma once

#include "iface/lookup.h"
#include "platform/interface.h"

// The manager, as the sprite engine asks for it.
inline constexpr GUID kGuidDrawPluginManager = MakeGUID("{AA3ACE45-1AE3-4ED6-A50C-458353403842}");
// What "CreateInterface" is asked for.
inline constexpr GUID kGuidDrawPlugin = MakeGUID("{21D5AB5C-B8BB-4CB3-A238-53BE3EC7684D}");

// Services stored by GUID (no reference taken) and handed to every active plug-in.
class IDrawPluginManager : public IInterface {
 public:
  // Stores the service (replacing an earlier one) and hands it to every active plug-in.
  virtual void RegisterInterface(const GUID* guid, IInterface* service) = 0;
  // The stored service, or null.
  virtual IInterface* GetInterface(const GUID* guid) = 0;
};

// A plug-in's object: released when the plug-in is deactivated.
class IDrawPlugin : public IInterface {
 public:
  virtual void SetInterface(const GUID* guid, IInterface* service) = 0;
};

// The module's export "CreateInterface": a new object for kGuidDrawPlugin, or null.
using CreateDrawPluginProc = IDrawPlugin* (*)(const GUID* guid);

// The manager comes with a reference.
template <>
struct LookupRow<IDrawPluginManager> : OwnedRow<kGuidDrawPluginManager> {};
