// The engine object of the VartiselADVEngine library: the message log and the scene store, one
// global instance made by the component's creation step.
//
// The log keeps at most 1000 entries, the store at most 499 scenes after each addition; both are
// saved into and loaded from a script int array (the ADL byte image packed four bytes to an int,
// the ADS image one value to an int).
#pragma once

#include "adv/adv_log.h"
#include "adv/adv_scene.h"

namespace vartisel {

class CVartiselADVEngine {
 public:
  CVartiselADVEngine() = default;
  virtual ~CVartiselADVEngine() = default;

  CADVLogList& Log() { return m_log; }
  CADVSceneKeeper& Scenes() { return m_scenes; }

 private:
  CADVLogList m_log;
  CADVSceneKeeper m_scenes;
};

// Deletes the previous engine, if any, and makes a fresh one; true.
bool CreateVartiselADVEngine();
void DeleteVartiselADVEngine();
// The engine; null before its creation step and after the teardown.
CVartiselADVEngine* GetVartiselADVEngine();

}  // namespace vartisel
