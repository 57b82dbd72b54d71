// CGUIEngine: the one object of the parts engine: the parts factory, the main scene and the
// second scene, and the engine-level operations of the PartsEngine library.
//
// The parts engine is one library in four folders. core/ holds the event observers and subjects,
// the key-frame lists with their easing curves, the parts model, the GUI message list, the numbered
// parts (blocks of 10000, the automatic pool, the parent/child tree), the component with its
// drawing state combined over its ancestors, component sets, alpha clippers, the two scenes, the
// controller stack with each controller's frame (draw order, focus), the input controller over
// parts_input.h, the scenes' timed sounds and screen shake, the saved state packed into script int
// arrays, and the activity engine (activity.h: EX data and ".pact" files). sprites/ and gui/
// register the creation functions through which core code makes state sprites and views (sprite.h,
// parts_view.h); library/ holds the PartsEngine table (parts_engine_library.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "parts/core/activity.h"
#include "parts/core/gui_scene.h"
#include "parts/core/ll_parts.h"
#include "parts/sprites/construction_surface_maker.h"
#include "parts/sprites/flat/flat_engine.h"
#include "parts/sprites/sound_manager.h"

class IVMArray;

namespace partsengine {

class CGUIComponent;

class CGUIEngine {
 public:
  CGUIEngine();
  ~CGUIEngine();
  CGUIEngine(const CGUIEngine&) = delete;
  CGUIEngine& operator=(const CGUIEngine&) = delete;

  CLLPartsFactory& GetFactory() { return m_factory; }
  CGUIScene& GetMainScene() { return *m_mainScene; }
  CGUIScene& GetSubScene() { return *m_subScene; }
  CSoundManager& GetSoundManager() { return m_soundManager; }
  CFlatEngine& GetFlatEngine() { return m_flatEngine; }
  CActivityEngine& GetActivityEngine() { return m_activityEngine; }
  CConstructionSurfaceMaker& GetSurfaceMaker() { return m_surfaceMaker; }

  // The teardown's first phase, while the other engines still exist: the parts of both scenes
  // (the second first) are deleted, releasing their 3-D layer plug-ins, movies and sounds, and
  // the sound channels of the parts are released. The engine stays, empty and without default
  // controllers, until it is destroyed.
  void LetGo();
  // The library's frame: one draw-order counter from 1, the second scene first.
  void Frame(int32_t elapsedMs, bool skipping, bool messageWindowShown);
  // Refused for a locked part (the lock message goes to the debug output).
  void DeleteParts(int32_t number);
  void DeleteScriptParts(IVMArray* tags);
  void PopControllerByRoot(IVMArray* tags, int32_t rootNumber);
  // The main scene's motion: nothing when it already plays (begin) or does not (end).
  void BeginMotion();
  void EndMotion();
  // Every part of the main scene jumps to the end of its motion and the scene's own motion
  // data is cleared; the scene keeps playing to its end. Nothing when it does not play.
  void SkipMotion();
  int32_t GetMessageArgType(int32_t index);
  int32_t GetMessageArgInt(int32_t index);
  float GetMessageArgFloat(int32_t index);
  bool GetMessageArgBool(int32_t index);
  void RecreateSubScene();
  CGUIComponent* GetSubSceneParts(int32_t number);
  bool SaveState(IVMArray* out);
  bool SaveMarkedState(IVMArray* out);
  bool LoadState(IVMArray* in);
  bool LoadStateIntoSubScene(IVMArray* in);
  bool SavePartsState(int32_t number, IVMArray* out);
  bool LoadPartsState(int32_t number, IVMArray* in);

  static constexpr int32_t kStateVersion = 7;

 private:
  bool SaveScene(CGUIScene& scene, bool marked, IVMArray* out);
  bool LoadScene(CGUIScene& scene, IVMArray* in);
  const CGUIMessage* FirstMessage(int32_t index);
  void ForEachMainComponent(void (CGUIComponent::*action)());

  // Destroyed in reverse: the scenes (the second first, see the destructor), the sound manager,
  // the activity engine, the surface maker, the FLAT engine.
  CFlatEngine m_flatEngine;
  // The one executor of construction steps; every construction sprite shares its cache.
  CConstructionSurfaceMaker m_surfaceMaker;
  CActivityEngine m_activityEngine;
  CLLPartsFactory m_factory;
  // Outlives both scenes: its end releases the channels their sounds played on.
  CSoundManager m_soundManager;
  std::unique_ptr<CGUIScene> m_mainScene;
  std::unique_ptr<CGUIScene> m_subScene;
};

// An empty list leaves the array unchanged; otherwise it becomes one dimension of the ints.
bool WriteIntsToScriptArray(const std::vector<int32_t>& values, IVMArray* array);

}  // namespace partsengine
