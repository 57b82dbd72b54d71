// The plug-in and instance checks every MurlEngine function with such numbers runs, and the
// argument readers and result writers its handlers share.
#pragma once

#include <cstdint>

#include "engine3d/core/instance.h"
#include "engine3d/core/murl_app.h"
#include "engine3d/core/quarl_model.h"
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

/* Returns once the 3-D worker has finished every job queued: what a job may read (the model data
   every instance of a model shares, a particle effect a view is being built from) is written by
   the script only then. At once while no library object exists. */
inline void WaitForWorker() {
  if (CApp* app = GetApp()) app->Worker().WaitIdle();
}

// The plug-in check, then the instance check on its scene's slots.
CInstance* FindInstance(int32_t plugin, int32_t instance);

// The plug-in number of the first argument.
inline CQuarlEngine* EngineArg(const intptr_t* arguments) {
  return FindEngine(hll::Int(arguments, 0));
}

// The instance of the first two arguments (plug-in, instance).
inline CInstance* InstanceArg(const intptr_t* arguments) {
  return FindInstance(hll::Int(arguments, 0), hll::Int(arguments, 1));
}

/* Handlers over the instance of the first two arguments. Each writes the body's answer, or the
   failure answer for a bad plug-in or instance; the call itself always runs. */

// Body(CInstance&, arguments) -> bool.
template <auto Body>
bool InstanceBool(intptr_t* a, intptr_t* r) {
  CInstance* instance = InstanceArg(a);
  hll::SetBool(r, instance && Body(*instance, a));
  return true;
}

// Body(CInstance&) -> int32_t; Failure for a bad plug-in or instance.
template <auto Body, int32_t Failure>
bool InstanceInt(intptr_t* a, intptr_t* r) {
  CInstance* instance = InstanceArg(a);
  hll::SetInt(r, instance ? Body(*instance) : Failure);
  return true;
}

// Body(CInstance&) -> float; Failure (a whole number, as every failure answer is) for a bad
// plug-in or instance.
template <auto Body, int32_t Failure>
bool InstanceFloat(intptr_t* a, intptr_t* r) {
  CInstance* instance = InstanceArg(a);
  hll::SetFloat(r, instance ? Body(*instance) : float(Failure));
  return true;
}

/* Handlers over the scene of the plug-in in the first argument, in the same way. */

// Body(CQuarlModel&, arguments) -> bool.
template <auto Body>
bool SceneBool(intptr_t* a, intptr_t* r) {
  CQuarlEngine* engine = EngineArg(a);
  hll::SetBool(r, engine && Body(engine->Model(), a));
  return true;
}

// Body(CQuarlModel&, arguments) -> int32_t; Failure for a bad plug-in.
template <auto Body, int32_t Failure>
bool SceneInt(intptr_t* a, intptr_t* r) {
  CQuarlEngine* engine = EngineArg(a);
  hll::SetInt(r, engine ? Body(engine->Model(), a) : Failure);
  return true;
}

// Body(CQuarlModel&, arguments) -> float; Failure (a whole number) for a bad plug-in.
template <auto Body, int32_t Failure>
bool SceneFloat(intptr_t* a, intptr_t* r) {
  CQuarlEngine* engine = EngineArg(a);
  hll::SetFloat(r, engine ? Body(engine->Model(), a) : float(Failure));
  return true;
}

// Writes through a reference argument; a call without the cell writes nothing.
template <class T>
inline void SetRef(T* cell, T value) {
  if (cell) *cell = value;
}

}  // namespace murlengine::murllib
