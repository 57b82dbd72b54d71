// CGUIEngine: the one object of the parts engine: the shared engines, the main scene and the
// second scene, and the engine-level operations of the PartsEngine library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IVMArray;

namespace partsengine {

class CActivityData;
class CActivityEngine;
class CConstructionSurfaceMaker;
class CFlatEngine;
class CGUIComponent;
class CGUIScene;
class CLLPartsFactory;
class CSoundManager;

class CGUIEngine {
 public:
  CGUIEngine();
  ~CGUIEngine();

  // Refused for a locked part (the lock message goes to the debug output).
  void DeleteParts(int32_t number);
  void DeleteScriptParts(IVMArray* tags);
  void PopControllerByRoot(IVMArray* tags, int32_t rootNumber);
  void BeginMotion();
  void EndMotion();
  CActivityData* FindActivity(const std::string& name);
  bool EndActivity(const std::string& name, IVMArray* tags);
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

 private:
  CFlatEngine* m_flatEngine = nullptr;
  CActivityEngine* m_activityEngine = nullptr;
  CSoundManager* m_soundManager = nullptr;
  CConstructionSurfaceMaker* m_surfaceMaker = nullptr;
  CLLPartsFactory* m_factory = nullptr;
  CGUIScene* m_mainScene = nullptr;
  CGUIScene* m_subScene = nullptr;
};

// Deletes an earlier engine and makes the global one (the component's creation step).
bool CreatePartsEngine();
// The start-up step: channel sets, FLAT engine, activity engine.
bool InitPartsEngine();
// An empty list leaves the array unchanged; otherwise it becomes one dimension of the ints.
bool WriteIntsToScriptArray(const std::vector<int32_t>& values, IVMArray* array);

}  // namespace partsengine
