// Blocks of parts numbers and the automatic-number pool.
#include "parts/core/parts_list.h"

#include <algorithm>

#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "platform/check.h"

namespace partsengine {

/* ===== CPartsNumberManager ===== */

CPartsNumberManager::CPartsNumberManager(int32_t first, int32_t end, int32_t capacity)
    : m_first(first), m_end(end), m_capacity(capacity) {}

int32_t CPartsNumberManager::Allocate() {
  if (int64_t(m_used.size()) >= m_capacity) return -1;
  // The used numbers are sorted and distinct, so from m_first on, entry i exceeds m_first + i
  // exactly from the first gap on: a binary search finds the lowest free number (a loader that
  // makes parts one after another would otherwise walk every number it made before).
  const auto from = std::lower_bound(m_used.begin(), m_used.end(), m_first);
  int64_t low = 0, high = m_used.end() - from;  // the first gap is at an index in [low, high]
  while (low < high) {
    const int64_t middle = low + (high - low) / 2;
    if (int64_t(from[middle]) == int64_t(m_first) + middle)
      low = middle + 1;
    else
      high = middle;
  }
  const auto it = from + low;
  const int64_t candidate = int64_t(m_first) + low;
  if (candidate >= m_end) return -1;
  m_used.insert(it, int32_t(candidate));
  return int32_t(candidate);
}

// Only the automatic range counts: a script number above it must not use up the million.
void CPartsNumberManager::MarkUsed(int32_t number) {
  if (number < m_first || number >= m_end) return;
  auto it = std::lower_bound(m_used.begin(), m_used.end(), number);
  if (it == m_used.end() || *it != number) m_used.insert(it, number);
}

void CPartsNumberManager::MarkFree(int32_t number) {
  if (number < m_first || number >= m_end) return;
  auto it = std::lower_bound(m_used.begin(), m_used.end(), number);
  if (it != m_used.end() && *it == number) m_used.erase(it);
}

bool CPartsNumberManager::IsUsed(int32_t number) const {
  return std::binary_search(m_used.begin(), m_used.end(), number);
}

/* ===== CPartsList ===== */

CPartsList::CPartsList(int32_t base, CGUIComponentList* list, IEventObserver* observer,
                       CLLPartsFactory* factory, CPartsNumberManager* numbers)
    : m_base(base), m_list(list), m_observer(observer), m_factory(factory), m_numbers(numbers) {}

CPartsList::~CPartsList() { DeleteAll(false); }

CGUIComponent* CPartsList::NextFrom(int32_t& offset) const {
  if (m_dense) {
    for (; offset < kCount; ++offset)
      if (CGUIComponent* component = m_dense[size_t(offset)]) return component;
    return nullptr;
  }
  const auto it = std::lower_bound(m_sparse.begin(), m_sparse.end(), offset, Before());
  if (it == m_sparse.end()) {
    offset = kCount;
    return nullptr;
  }
  offset = it->offset;
  return it->component;
}

CGUIComponent* CPartsList::SearchSparse(int32_t offset) const {
  const auto it = std::lower_bound(m_sparse.begin(), m_sparse.end(), offset, Before());
  return it != m_sparse.end() && it->offset == offset ? it->component : nullptr;
}

void CPartsList::Store(int32_t offset, CGUIComponent* component) {
  ++m_used;
  if (!m_dense && m_used > kDenseFrom) MakeDense();
  if (m_dense) {
    m_dense[size_t(offset)] = component;
    return;
  }
  m_sparse.insert(std::lower_bound(m_sparse.begin(), m_sparse.end(), offset, Before()),
                  {offset, component});
}

void CPartsList::Erase(int32_t offset) {
  --m_used;
  if (m_dense) {
    m_dense[size_t(offset)] = nullptr;
    return;
  }
  const auto it = std::lower_bound(m_sparse.begin(), m_sparse.end(), offset, Before());
  OMR_CHECK(it != m_sparse.end() && it->offset == offset);
  m_sparse.erase(it);
}

void CPartsList::MakeDense() {
  m_dense.reset(new CGUIComponent*[kCount]());
  for (const Slot& slot : m_sparse) m_dense[size_t(slot.offset)] = slot.component;
  std::vector<Slot>().swap(m_sparse);
}

CGUIComponent* CPartsList::CreateComponent(int32_t number) {
  if (!InBlock(number)) return nullptr;
  if (CGUIComponent* existing = Get(number)) return existing;
  auto* component = new CGUIComponent(number, m_list, m_factory, nullptr);
  Store(number - m_base, component);
  if (m_observer) component->AddObserver(m_observer);
  if (m_numbers) m_numbers->MarkUsed(number);
  if (m_stack) m_stack->OnComponentCreated(component);
  return component;
}

// The slot is emptied before the release, so the dying component's own clean-up (handing its
// children to the root, leaving its parent) never finds itself through the list.
bool CPartsList::Delete(int32_t number) {
  CGUIComponent* component = Get(number);
  if (!component) return false;
  if (m_stack) m_stack->OnComponentDeleted(component);
  if (m_observer) component->RemoveObserver(m_observer);
  Erase(number - m_base);
  if (m_list) m_list->NoteDeletion();
  if (m_numbers) m_numbers->MarkFree(number);
  component->Release();
  return true;
}

void CPartsList::ForEach(const std::function<void(CGUIComponent&)>& action) {
  for (int32_t i = 0; CGUIComponent* component = NextFrom(i); ++i) action(*component);
}

void CPartsList::DeleteAll(bool keepControllerRoots) {
  for (int32_t i = 0; CGUIComponent* component = NextFrom(i); ++i) {
    if (keepControllerRoots && component->GetController()) continue;
    Delete(m_base + i);
  }
}

void CPartsList::DeleteAllCollectTags(std::vector<int32_t>& tags) {
  for (int32_t i = 0; CGUIComponent* component = NextFrom(i); ++i) {
    tags.push_back(component->GetModel().m_tag);
    Delete(m_base + i);
  }
}

void CPartsList::CollectNumbers(std::vector<int32_t>& numbers) const {
  for (int32_t i = 0; NextFrom(i); ++i) numbers.push_back(m_base + i);
}

void CPartsList::DeleteNumbers(const std::vector<int32_t>& numbers) {
  for (int32_t number : numbers) Delete(number);
}

}  // namespace partsengine
