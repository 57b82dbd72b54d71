// The plug-in and instance checks every MurlEngine function with such numbers runs, and the
// argument readers and result writers its handlers share.
#pragma once

#include <cstdint>

#include "engine3d/core/instance.h"
#include "engine3d/core/murl_app.h"
#include "iface/library_slots.h"

namespace murlengine::murllib {

// The live plug-in of a number: 0 <= n < slot count and the slot not empty; null otherwise and
// while no library object exists.
inline CPlugin* FindPlugin(int32_t number) {
  CApp* app = GetApp();
  return app ? app->GetPlugin(number) : nullptr;
}

// The engine of a live plug-in; null as FindPlugin.
inline CQuarlEngine* FindEngine(int32_t number) {
  CPlugin* plugin = FindPlugin(number);
  return plugin ? &plugin->Engine() : nullptr;
}

// The plug-in check, then the instance check on its scene's slots.
CInstance* FindInstance(int32_t plugin, int32_t instance);

// The plug-in number of the first argument.
inline CQuarlEngine* EngineArg(const intptr_t* arguments) {
  return FindEngine(hll::Int(arguments, 0));
}

}  // namespace murlengine::murllib
