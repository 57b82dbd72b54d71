// Blocks of 10000 parts numbers (CPartsList) and the sorted pool of used numbers
// (CPartsNumberManager) that hands out automatic numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class IEventObserver;

namespace partsengine {

class CGUIComponent;
class CGUIComponentList;
class CLLPartsFactory;
class IMakeGUIComponent;

class CPartsNumberManager {
 public:
  CPartsNumberManager(int32_t first, int32_t end, int32_t capacity);
  // The lowest number from the first on that is not used, entered in the list; -1 when the list
  // holds capacity numbers or no number before the end is free.
  int32_t Allocate();
  // Both ignore numbers outside [first, end).
  void MarkUsed(int32_t number);
  void MarkFree(int32_t number);
  bool IsUsed(int32_t number) const;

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
  CPartsList(const CPartsList&) = delete;
  CPartsList& operator=(const CPartsList&) = delete;

  int32_t GetBase() const { return m_base; }
  // A new component in slot n, observed by the list's observer; the stack is told. Null outside
  // the block; the existing one when the slot is taken.
  CGUIComponent* CreateComponent(int32_t number);
  // False outside the block or for an empty slot.
  bool Delete(int32_t number);
  CGUIComponent* Get(int32_t number) const {
    return InBlock(number) ? m_slots[size_t(number - m_base)] : nullptr;
  }
  void SetControllerStack(IMakeGUIComponent* stack) { m_stack = stack; }
  // Every component in slot order.
  void ForEach(const std::function<void(CGUIComponent&)>& action);
  void DeleteAll(bool keepControllerRoots);
  void DeleteAllCollectTags(std::vector<int32_t>& tags);
  void CollectNumbers(std::vector<int32_t>& numbers) const;
  void DeleteNumbers(const std::vector<int32_t>& numbers);

 private:
  bool InBlock(int32_t number) const { return number >= m_base && number - m_base < kCount; }

  int32_t m_base;
  std::vector<CGUIComponent*> m_slots;
  CGUIComponentList* m_list;
  IEventObserver* m_observer;
  CLLPartsFactory* m_factory;
  CPartsNumberManager* m_numbers;
  IMakeGUIComponent* m_stack = nullptr;
};

}  // namespace partsengine
