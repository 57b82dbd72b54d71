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
  const auto it = std::lower_bound(m_offsets.begin(), m_offsets.end(), offset,
                                   [](uint16_t taken, int32_t from) { return taken < from; });
  if (it == m_offsets.end()) {
    offset = kCount;
    return nullptr;
  }
  offset = *it;
  return m_sparse[size_t(it - m_offsets.begin())];
}

void CPartsList::Store(int32_t offset, CGUIComponent* component) {
  ++m_used;
  if (!m_dense && m_used > kDenseFrom) MakeDense();
  if (m_dense) {
    m_dense[size_t(offset)] = component;
    return;
  }
  const auto it = std::lower_bound(m_offsets.begin(), m_offsets.end(), uint16_t(offset));
  m_sparse.insert(m_sparse.begin() + (it - m_offsets.begin()), component);
  m_offsets.insert(it, uint16_t(offset));
}

void CPartsList::Erase(int32_t offset) {
  --m_used;
  if (m_dense) {
    m_dense[size_t(offset)] = nullptr;
    if (m_used < kSparseBelow) MakeSparse();
    return;
  }
  const auto it = std::lower_bound(m_offsets.begin(), m_offsets.end(), uint16_t(offset));
  OMR_CHECK(it != m_offsets.end() && *it == offset);
  m_sparse.erase(m_sparse.begin() + (it - m_offsets.begin()));
  m_offsets.erase(it);
}

void CPartsList::MakeDense() {
  m_dense.reset(new CGUIComponent*[kCount]());
  for (size_t i = 0; i < m_offsets.size(); ++i) m_dense[m_offsets[i]] = m_sparse[i];
  std::vector<uint16_t>().swap(m_offsets);
  std::vector<CGUIComponent*>().swap(m_sparse);
}

void CPartsList::MakeSparse() {
  m_offsets.reserve(size_t(m_used));
  m_sparse.reserve(size_t(m_used));
  for (int32_t i = 0; i < kCount; ++i) {
    if (CGUIComponent* component = m_dense[size_t(i)]) {
      m_offsets.push_back(uint16_t(i));
      m_sparse.push_back(component);
    }
  }
  m_dense.reset();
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
