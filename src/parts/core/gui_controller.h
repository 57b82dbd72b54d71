// A controller (two roots, its input object and focus) and the stack of controllers of a scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/gui_component_list.h"
#include "platform/file_image.h"

namespace partsengine {

class CGUIComponent;
class CGUIInputController;

class CGUIController {
 public:
  // Takes a reference on each root and marks both as its roots (locked against the script).
  CGUIController(CGUIComponent* inputRoot, CGUIComponent* mainRoot);
  ~CGUIController();
  CGUIController(const CGUIController&) = delete;
  CGUIController& operator=(const CGUIController&) = delete;

  CGUIComponent* GetInputRoot() const { return m_inputRoot; }
  CGUIComponent* GetMainRoot() const { return m_mainRoot; }
  // The component whose view has the input focus; null when none.
  CGUIComponent* GetFocusedComponent() const { return m_focused; }
  void SetFocusedComponent(CGUIComponent* component) { m_focused = component; }

  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown, bool current,
              int32_t& zCounter);
  void UpdateWithMotion(int32_t stepMs, bool skip, bool messageWindowShown, bool current,
                        int32_t& zCounter);
  int32_t GetFocusedNumber() const;
  bool WriteBinary(fileimage::CFileImageMaker& out) const;
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in);

 private:
  CGUIComponent* m_inputRoot;
  CGUIComponent* m_mainRoot;
  CGUIInputController* m_input = nullptr;
  CGUIComponent* m_focused = nullptr;
};

class CGUIControllerStack : public IMakeGUIComponent {
 public:
  explicit CGUIControllerStack(CGUIComponentList* list);
  ~CGUIControllerStack() override;

  CGUIController* MakeController(int32_t inputRoot, int32_t mainRoot);
  void PushController(int32_t inputRoot, int32_t mainRoot, int32_t index);
  void RemoveController(std::vector<int32_t>& tags, int32_t index);
  int32_t CurrentIndex() const;
  CGUIController* GetTopController();
  int32_t GetCurrentRootNumber();
  int32_t IndexOfRoot(int32_t number) const;
  int32_t GetRootNumberAt(int32_t index) const;
  CGUIController* FindController(int32_t number);
  // Null for a locked part (the lock message goes to the debug output).
  CGUIComponent* GetComponent(int32_t number);
  void OnComponentCreated(CGUIComponent* component) override;
  void OnComponentDeleted(CGUIComponent* component) override;
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown, int32_t& zCounter);
  void UpdateWithMotion(int32_t stepMs, bool skip, bool messageWindowShown, int32_t& zCounter);
  void EnableInput();
  void ResetInput();
  void Clear();
  bool WriteBinary(fileimage::CFileImageMaker& out) const;
  bool WriteMarkedBinary(fileimage::CFileImageMaker& out) const;
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in);

  std::string m_clickSoundName;

 private:
  CGUIComponentList* m_list;
  CGUIController* m_default = nullptr;
  std::vector<CGUIController*> m_controllers;
  CGUIController* m_current = nullptr;
};

}  // namespace partsengine
