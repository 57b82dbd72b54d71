// Blocks of 10000 parts numbers (CPartsList) and the sorted pool of used numbers
// (CPartsNumberManager) that hands out automatic numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
    const uint32_t offset = uint32_t(number) - uint32_t(m_base);
    if (offset >= uint32_t(kCount)) return nullptr;
    return m_dense ? m_dense[offset] : FindSparse(int32_t(offset));
  }
  void SetControllerStack(IMakeGUIComponent* stack) { m_stack = stack; }
  // Every component in slot order.
  void ForEach(const std::function<void(CGUIComponent&)>& action);
  void DeleteAll(bool keepControllerRoots);
  void DeleteAllCollectTags(std::vector<int32_t>& tags);
  void CollectNumbers(std::vector<int32_t>& numbers) const;
  void DeleteNumbers(const std::vector<int32_t>& numbers);

 private:
  /* A block's slots grow with use, so that a part costs about the same wherever its number lies:
   * while few of its numbers are taken, the block holds their slots alone, in offset order; once
   * more than kDenseFrom are taken at once it takes the array of all kCount slots (80 KB, at most
   * 160 bytes for each part it has held), which stays until the list drops its blocks. Giving
   * the array back as parts go would cost each deletion loop a large free. */
  static constexpr int32_t kDenseFrom = 512;

  bool InBlock(int32_t number) const { return number >= m_base && number - m_base < kCount; }
  struct Slot {
    int32_t offset;
    CGUIComponent* component;
  };
  struct Before {
    bool operator()(const Slot& slot, int32_t offset) const { return slot.offset < offset; }
  };
  // A block of a few parts (the controller roots, sparse numbers) is scanned where it is looked
  // up, a fuller one searched out of line.
  static constexpr size_t kScanned = 4;
  CGUIComponent* FindSparse(int32_t offset) const {
    if (m_sparse.size() > kScanned) return SearchSparse(offset);
    for (const Slot& slot : m_sparse)
      if (slot.offset >= offset) return slot.offset == offset ? slot.component : nullptr;
    return nullptr;
  }
  CGUIComponent* SearchSparse(int32_t offset) const;
  // The first component at or after the offset, the offset moved to it; null past the last.
  // Loops over the slots step with it, so a slot filled or emptied meanwhile is never a problem.
  CGUIComponent* NextFrom(int32_t& offset) const;
  void Store(int32_t offset, CGUIComponent* component);
  void Erase(int32_t offset);
  void MakeDense();

  int32_t m_base;
  int32_t m_used = 0;
  std::unique_ptr<CGUIComponent*[]> m_dense;  // kCount slots, or null while sparse
  std::vector<Slot> m_sparse;                 // the taken slots by offset, while sparse
  CGUIComponentList* m_list;
  IEventObserver* m_observer;
  CLLPartsFactory* m_factory;
  CPartsNumberManager* m_numbers;
  IMakeGUIComponent* m_stack = nullptr;
};

}  // namespace partsengine
