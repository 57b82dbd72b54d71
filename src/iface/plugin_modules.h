// The plug-in modules loaded for the run, as components look them up without loading anything.
// The main system answers it; the object lives as long as the main system.
#pragma once

#include "iface/lookup.h"
#include "platform/interface.h"

inline constexpr GUID kGuidPluginModules = MakeGUID("{42C865A9-2EEF-4899-AD02-816AE7BAE259}");

class IPluginModules {
 public:
  // The loaded module of that name (without folder and ".dll"/".so", ASCII case ignored); null
  // when none is loaded.
  virtual void* FindModule(const char* name) = 0;
  // The module's own export of exactly that name; null when absent.
  virtual void* FindProcedure(void* module, const char* name) = 0;
  virtual ~IPluginModules() = default;
};

// The plug-in module list is the main system's own.
template <>
struct LookupRow<IPluginModules> : KeptRow<kGuidPluginModules> {};
