// The numbered parts of a scene: the list of blocks (CGUIComponentList), the tree operations of
// one component (CGUIComponentTreeUnit), the hook the controller stack gives blocks
// (IMakeGUIComponent) and the per-frame z-sort record (CZSortData).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/file_image.h"

class IEventObserver;

namespace partsengine {

class CGUIComponent;
class CGUIModel;
class CLLPartsFactory;
class CPartsList;
class CPartsNumberManager;

// Told by blocks when a component is made or deleted.
class IMakeGUIComponent {
 public:
  virtual void OnComponentCreated(CGUIComponent* component) = 0;
  virtual void OnComponentDeleted(CGUIComponent* component) = 0;
  virtual ~IMakeGUIComponent() = default;
};

class CGUIComponentList {
 public:
  CGUIComponentList(IEventObserver* observer, CLLPartsFactory* factory,
                    CPartsNumberManager* numbers);
  ~CGUIComponentList();

  // The component of n, created in its block on first use; null without a block.
  CGUIComponent* Get(int32_t number);
  // The component of n when it exists; nothing is created.
  CGUIComponent* Find(int32_t number) const;
  bool Exists(int32_t number) const;
  CPartsList* GetBlock(int32_t number);
  CPartsList* FindBlock(int32_t number) const;
  void ForEachBlock(const std::function<void(CPartsList&)>& action);
  void SetControllerStack(IMakeGUIComponent* stack);
  void DeleteAll();
  // Deletes the parts of script numbers, collecting their tags.
  void DeleteScriptParts(std::vector<int32_t>& tags);
  void CollectNumbers(std::vector<int32_t>& numbers) const;
  void DeleteNumbers(const std::vector<int32_t>& numbers);
  bool IsAnyMotionRunning() const;
  void PushPopMotion(bool push);
  bool WriteBinary(fileimage::CFileImageMaker& out) const;
  bool WriteMarkedBinary(fileimage::CFileImageMaker& out) const;
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in);

 private:
  std::vector<CPartsList*> m_blocks;
  IEventObserver* m_observer;
  CLLPartsFactory* m_factory;
  CPartsNumberManager* m_numbers;
  IMakeGUIComponent* m_stack = nullptr;
};

// Parent/child operations of one component over the numbers its model holds.
class CGUIComponentTreeUnit {
 public:
  CGUIComponentTreeUnit(CGUIComponent* owner, CGUIComponentList* list, CGUIModel* model);

  bool AddChild(int32_t number, int32_t index);
  bool RemoveChild(int32_t number);
  void RemoveAllChildren();
  void DetachToRoot();
  void CollectChildren(std::vector<CGUIComponent*>& children);
  // True when making number a child would make a cycle.
  bool WouldCycle(int32_t number);
  // After a load: the parent and child links are made again from the numbers.
  void RelinkTree();

 private:
  CGUIComponent* m_owner;
  CGUIComponentList* m_list;
  CGUIModel* m_model;
};

struct CZSortData {
  void Refresh();

  int32_t m_z = 0;
  int32_t m_y = 0;
  int32_t m_x = 0;
  CGUIComponent* m_component = nullptr;
};

}  // namespace partsengine
