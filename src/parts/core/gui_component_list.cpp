// CGUIComponentList: parts numbers to components, in blocks of 10000 numbers made on first use.
#include "parts/core/gui_component_list.h"

#include "parts/core/gui_component.h"

namespace partsengine {

namespace {

// Block keys of script numbers: 0 .. 99,999.
constexpr int32_t kLastScriptBlockKey =
    CGUIComponentList::kFirstSystemNumber / CPartsList::kCount - 1;

}  // namespace

CGUIComponentList::CGUIComponentList(IEventObserver* observer, CLLPartsFactory* factory)
    : m_observer(observer),
      m_factory(factory),
      m_automatic(kFirstAutomaticNumber, kAutomaticEnd, kAutomaticCapacity) {}

// Parts are deleted while the controller stack is still set, so blocks can report each deletion to
// it. By the second call no blocks are left, and it only clears m_stack.
CGUIComponentList::~CGUIComponentList() {
  DeleteAll();
  SetControllerStack(nullptr);
}

CPartsList* CGUIComponentList::GetBlock(int32_t number) {
  if (CPartsList* block = FindBlock(number)) return block;
  if (number <= 0) return nullptr;
  // Number 25,000 gives key 2, whose block starts at 20,000.
  const int32_t key = number / kBlockSize;
  auto block =
      std::make_unique<CPartsList>(key * kBlockSize, this, m_observer, m_factory, &m_automatic);
  // SetControllerStack reaches only blocks that already exist, so a new one has to be given the
  // current stack here.
  block->SetControllerStack(m_stack);
  CPartsList* made = block.get();
  m_blocks.emplace(key, std::move(block));
  // The map owns the block and the page holds a bare pointer to it, so both must be filled and
  // dropped together. Number 1,000,010,000 has key 100,001, which lands in page 195, slot 161.
  std::unique_ptr<BlockPage>& page = m_pages[uint32_t(key) >> kPageBits];
  if (!page) page = std::make_unique<BlockPage>();
  (*page)[uint32_t(key) & (kPageKeys - 1)] = made;
  return made;
}

CGUIComponent* CGUIComponentList::Get(int32_t number) {
  CPartsList* block = GetBlock(number);
  if (!block) return nullptr;
  CGUIComponent* component = block->Get(number);
  return component ? component : block->CreateComponent(number);
}

bool CGUIComponentList::Delete(int32_t number) {
  // Looks up without creating, so deleting an unknown number makes no block.
  CPartsList* block = FindBlock(number);
  return block && block->Delete(number);
}

void CGUIComponentList::ForEachBlock(const std::function<void(CPartsList&)>& action) {
  for (auto& [key, block] : m_blocks) action(*block);
}

void CGUIComponentList::SetControllerStack(IMakeGUIComponent* stack) {
  m_stack = stack;
  for (auto& [key, block] : m_blocks) block->SetControllerStack(stack);
}

void CGUIComponentList::DeleteAll() {
  // The first pass spares controller roots and the second takes them. A block added during a walk
  // is harmless, since inserting into a std::map leaves its iterators valid.
  for (auto& [key, block] : m_blocks) block->DeleteAll(true);
  for (auto& [key, block] : m_blocks) block->DeleteAll(false);
  // A dying component's clean-up may have made a block of its own meanwhile: empty them all
  // before the blocks go.
  for (auto& [key, block] : m_blocks) block->DeleteAll(false);
  m_blocks.clear();
  for (std::unique_ptr<BlockPage>& page : m_pages) page.reset();
}

void CGUIComponentList::DeleteScriptParts(std::vector<int32_t>& tags) {
  tags.clear();
  for (auto& [key, block] : m_blocks) {
    // Key 99,999 covers numbers up to 999,999,999 and is still included; key 100,000 starts the
    // system numbers and is skipped.
    if (key < 0 || key > kLastScriptBlockKey) continue;
    block->DeleteAllCollectTags(tags);
  }
}

void CGUIComponentList::CollectNumbers(std::vector<int32_t>& numbers) const {
  // Appends without clearing the vector first, unlike DeleteScriptParts. The map's key order keeps
  // the blocks ascending.
  for (const auto& [key, block] : m_blocks) block->CollectNumbers(numbers);
}

void CGUIComponentList::DeleteNumbers(const std::vector<int32_t>& numbers) {
  for (int32_t number : numbers) Delete(number);
}

bool CGUIComponentList::IsAnyMotionRunning() const {
  bool running = false;
  for (const auto& [key, block] : m_blocks) {
    block->ForEach([&](CGUIComponent& component) {
      const CGUIModel& model = component.GetModel();
      // A clock equal to the end counts as finished: 299 of 300 is running, 300 of 300 is not.
      if (model.m_motionClock < model.m_motionEnd) running = true;
    });
  }
  return running;
}

void CGUIComponentList::PushPopMotion(bool push) {
  for (auto& [key, block] : m_blocks)
    block->ForEach([&](CGUIComponent& component) { component.GetModel().PushMotion(push); });
}

}  // namespace partsengine
