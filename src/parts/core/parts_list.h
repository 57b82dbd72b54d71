// Blocks of 10000 parts numbers (CPartsList) and the sorted pool of used numbers
// (CPartsNumberManager) that hands out automatic numbers.
#pragma once

#include <cstdint>
#include <vector>

class IEventObserver;

namespace partsengine {

class CGUIComponent;
class CGUIComponentList;
class CLLPartsFactory;
class IMakeGUIComponent;

class CPartsNumberManager {
 public:
  // The automatic pool starts at 1000010000 with capacity 1000000.
  CPartsNumberManager(int32_t first, int32_t end, int32_t capacity);
  // The lowest number from the first on that is not used, entered in the list; -1 when full.
  int32_t GetFreeNumber();
  // Both ignore numbers below the first.
  void MarkUsed(int32_t number);
  void MarkFree(int32_t number);

 private:
  int32_t m_first;
  int32_t m_end;
  int32_t m_capacity;
  std::vector<int32_t> m_used;  // sorted
};

class CPartsList {
 public:
  static constexpr int32_t kCount = 10000;

  CPartsList(int32_t base, CGUIComponentList* list, IEventObserver* observer,
             CLLPartsFactory* factory, CPartsNumberManager* numbers);
  ~CPartsList();

  // A new component in slot n, observed by the list's observer; the stack is told.
  CGUIComponent* Create(int32_t number);
  // False outside the block or for an empty slot.
  bool Delete(int32_t number);
  CGUIComponent* Get(int32_t number) const;
  void SetControllerStack(IMakeGUIComponent* stack) { m_stack = stack; }
  void DeleteAllCollectTags(std::vector<int32_t>& tags);
  void CollectNumbers(std::vector<int32_t>& numbers) const;
  void DeleteNumbers(const std::vector<int32_t>& numbers);

 private:
  int32_t m_base;
  std::vector<CGUIComponent*> m_slots;
  CGUIComponentList* m_list;
  IEventObserver* m_observer;
  CLLPartsFactory* m_factory;
  CPartsNumberManager* m_numbers;
  IMakeGUIComponent* m_stack = nullptr;
};

}  // namespace partsengine
