// The numbered parts of a scene: the list of blocks (CGUIComponentList), the tree operations of
// one component (CGUIComponentTreeUnit), the hook the controller stack gives blocks
// (IMakeGUIComponent) and the per-frame z-sort record (CZSortData).
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "parts/core/alpha_clipper_manager.h"
#include "parts/core/parts_list.h"
#include "platform/file_image.h"
#include "platform/name_hash.h"

class IEventObserver;

namespace partsengine {

class CGUIComponent;
class CGUIModel;
class CLLPartsFactory;

// Told by blocks when a component is made or deleted.
class IMakeGUIComponent {
 public:
  virtual void OnComponentDeleted(CGUIComponent* component) = 0;
  virtual void OnComponentCreated(CGUIComponent* component) = 0;
  virtual ~IMakeGUIComponent() = default;
};

/* How many parts name each number as their parent. Every write of a parent number reports here
 * (the tree unit's links, an image read, a part's deletion), so a number no part names is nobody's
 * parent: linking that part under another closes no cycle, however deep the other lies. */
class CParentLinks {
 public:
  // Parent numbers come from scripts, images and saved states.
  using Counts = platform::IntMap<int32_t, int32_t>;
  void Move(int32_t from, int32_t to);
  bool IsNamed(int32_t number) const { return number > 0 && m_counts.contains(number); }

 private:
  Counts m_counts;  // numbers above 0 that some part names
};

// Numbers 1..999,999,999 are the script's; the automatic pool hands out 1,000,010,000 on; 0 and
// below are invalid everywhere.
class CGUIComponentList {
 public:
  static constexpr int32_t kBlockSize = CPartsList::kCount;
  static constexpr int32_t kFirstSystemNumber = 1000000000;
  static constexpr int32_t kFirstAutomaticNumber = 1000010000;
  static constexpr int32_t kAutomaticEnd = 1001010000;
  static constexpr int32_t kAutomaticCapacity = 1000000;

  CGUIComponentList(IEventObserver* observer, CLLPartsFactory* factory);
  ~CGUIComponentList();
  CGUIComponentList(const CGUIComponentList&) = delete;
  CGUIComponentList& operator=(const CGUIComponentList&) = delete;

  // The component of n, created in its block on first use; null for n of 0 or below.
  CGUIComponent* Get(int32_t number);
  // The component of n when it exists; nothing is created.
  CGUIComponent* Find(int32_t number) const {
    CPartsList* block = FindBlock(number);
    return block ? block->Get(number) : nullptr;
  }
  bool Exists(int32_t number) const { return Find(number) != nullptr; }
  // The block of n, made on first use; null for n of 0 or below.
  CPartsList* GetBlock(int32_t number);
  CPartsList* FindBlock(int32_t number) const {
    if (number <= 0) return nullptr;
    const uint32_t key = uint32_t(number) / kBlockSize;
    const BlockPage* page = m_pages[key >> kPageBits].get();
    return page ? (*page)[key & (kPageKeys - 1)] : nullptr;
  }
  // Deletes the component of n through its block; false when there is none.
  bool Delete(int32_t number);
  void ForEachBlock(const std::function<void(CPartsList&)>& action);
  void SetControllerStack(IMakeGUIComponent* stack);
  IMakeGUIComponent* GetControllerStack() const { return m_stack; }
  // Every component except controller roots, then the rest, then the blocks.
  void DeleteAll();
  // Deletes the parts of script numbers (below 1,000,000,000), collecting their tags.
  void DeleteScriptParts(std::vector<int32_t>& tags);
  // Ascending.
  void CollectNumbers(std::vector<int32_t>& numbers) const;
  void DeleteNumbers(const std::vector<int32_t>& numbers);
  bool IsAnyMotionRunning() const;
  // The alpha clippers, the count and one entry a part in ascending number; the marked form
  // writes the save flag as present flag and the rest only when it is set.
  bool WriteBinary(fileimage::CFileImageMaker& out, bool marked);
  // Replaces every part; stops with false at the first entry that fails, and fails when the
  // parts read name each other (or themselves) as parents.
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  // True, with the loop said once on the debug output, when the stored parent chain of one of
  // these parts comes back to a part on it: a tree no link operation makes, only a state read.
  bool TellParentLoop(const std::vector<CGUIComponent*>& parts) const;
  void PushPopMotion(bool push);

  // Counts the components taken out of the list, so a frame can tell that none went.
  void NoteDeletion() { ++m_deletions; }
  uint64_t GetDeletionCount() const { return m_deletions; }

  CPartsNumberManager& GetAutomaticNumbers() { return m_automatic; }
  CAlphaClipperManager& GetAlphaClippers() { return m_clippers; }
  CParentLinks& GetParentLinks() { return m_parentLinks; }

 private:
  IEventObserver* m_observer;
  IMakeGUIComponent* m_stack = nullptr;
  CLLPartsFactory* m_factory;
  CAlphaClipperManager m_clippers;
  // Before the blocks, so it outlives the parts they still hold when the list goes.
  CParentLinks m_parentLinks;

  std::map<int32_t, std::unique_ptr<CPartsList>> m_blocks;  // in number order, for the walks
  /* The same blocks by key, for look-ups, in two levels: the key's high bits pick a page of
   * kPageKeys blocks, made with the first block in it, the low bits the block. Every look-up is
   * the same two loads, with no hash: a part far from the others is found as fast as its
   * neighbours, whatever numbers a script or a saved state chooses, and a frame's look-ups of
   * parts in several blocks (its parts, their controller's root) cost no more than of one. The
   * pages are bounded: 4 KB for a block far from every other, at most kPages (1.7 MB) in all.
   * Pages live until the list drops its blocks. */
  static constexpr int kPageBits = 9;
  static constexpr uint32_t kPageKeys = 1u << kPageBits;
  static constexpr uint32_t kPages = (uint32_t(INT32_MAX) / kBlockSize >> kPageBits) + 1;
  using BlockPage = std::array<CPartsList*, kPageKeys>;
  std::array<std::unique_ptr<BlockPage>, kPages> m_pages;
  CPartsNumberManager m_automatic;
  uint64_t m_deletions = 0;
};

/* The stored child entries the relinks of one load passed over: the part itself, a part above
 * it, or a part already linked. A load's data is not the script's doing, so it gets no box per
 * entry, only one debug line naming the count and the first. */
struct CPassedOverChildren {
  uint64_t count = 0;
  int32_t parent = 0, child = 0;  // the first entry passed over

  void Note(int32_t parentNumber, int32_t childNumber);
  void Add(const CPassedOverChildren& other);
  // The line, when any entry was passed over.
  void Tell() const;
};

// Parent/child operations of one component over the numbers its model holds.
class CGUIComponentTreeUnit {
 public:
  CGUIComponentTreeUnit(CGUIComponent* owner, CGUIComponentList* list, CGUIModel* model);

  // What a caller knows of the child it links: nothing, or that it is neither this component
  // nor above it (the link closes no cycle and needs no walk).
  enum class ParentChain { kUnknown, kChildNotAbove };

  // Makes n's parent this component; the caller enters n in the child list.
  bool AddChild(int32_t number, ParentChain chain = ParentChain::kUnknown);
  // True (with an error box naming the chain) when making child a child here would close a
  // cycle.
  bool WouldCycle(CGUIComponent* child);
  // The same test, saying nothing.
  bool ClosesCycle(CGUIComponent* child) const;
  // Moves the child up to the controller's root.
  void RemoveChild(int32_t number);
  void RemoveAllChildren();
  void DetachToRoot();
  void CollectChildren(std::vector<CGUIComponent*>& children);
  // After a load: the tree is made again top-down from the stored child lists; the entries it
  // could not link are returned, not shown.
  CPassedOverChildren RelinkTree();

 private:
  void ReportCycle(CGUIComponent* child);

  CGUIComponent* m_owner;
  CGUIComponentList* m_list;
  CGUIModel* m_model;
};

// The z-sort key of one component, refreshed every frame.
struct CZSortData {
  void Refresh();

  int32_t m_z = 0;
  int32_t m_y = 0;
  int32_t m_x = 0;
  CGUIComponent* m_component = nullptr;
  int32_t m_number = 0;  // the component's
};

}  // namespace partsengine
