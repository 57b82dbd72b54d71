// The draw list and its order.
#include "engine3d/render/draw_instance.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace murlengine {

namespace {

// The depth a drawable is ordered by: NaN, which no order can honour, as the lowest float.
float OrderDepth(CDrawInstance* item) {
  const float depth = item->GetDepth();
  return std::isnan(depth) ? std::numeric_limits<float>::lowest() : depth;
}

bool TextureLess(uintptr_t a0, uintptr_t a1, uintptr_t b0, uintptr_t b1) {
  if (a0 && b0 && a0 != b0) return a0 < b0;
  return a1 < b1;
}

uintptr_t SortTexture(CDrawInstance* item, int32_t selector) {
  return reinterpret_cast<uintptr_t>(item->GetSortTexture(selector));
}

// A 32-bit value that grows as the depth falls, equal for equal depths (0 and -0 alike), so an
// ascending sort draws greater depths first.
uint32_t FarFirstKey(float depth) {
  if (depth == 0.0f) depth = 0.0f;
  const uint32_t bits = std::bit_cast<uint32_t>(depth);
  const uint32_t ascending = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
  return ~ascending;
}

}  // namespace

bool DrawOrderLess(CDrawInstance* a, CDrawInstance* b) {
  const bool aTranslucent = a->IsTranslucent();
  const bool bTranslucent = b->IsTranslucent();
  if (aTranslucent && bTranslucent) return OrderDepth(a) > OrderDepth(b);
  if (aTranslucent != bTranslucent) return bTranslucent;
  return TextureLess(SortTexture(a, 0), SortTexture(a, 1), SortTexture(b, 0), SortTexture(b, 1));
}

// Opaque drawables always precede translucent ones, so the two groups sort apart: the
// translucent by one integer key holding the depth order and the collection index (which makes
// the plain sort stable), the opaque by their two textures under a stable sort.
void CDrawInstanceList::Sort() {
  m_opaque.clear();
  m_translucent.clear();
  for (size_t i = 0; i < m_items.size(); ++i) {
    CDrawInstance* item = m_items[i];
    const auto index = static_cast<uint32_t>(i);
    if (item->IsTranslucent())
      m_translucent.push_back(uint64_t(FarFirstKey(OrderDepth(item))) << 32 | index);
    else
      m_opaque.push_back({SortTexture(item, 0), SortTexture(item, 1), index});
  }
  std::stable_sort(m_opaque.begin(), m_opaque.end(), [](const OpaqueKey& a, const OpaqueKey& b) {
    return TextureLess(a.texture0, a.texture1, b.texture0, b.texture1);
  });
  std::sort(m_translucent.begin(), m_translucent.end());

  m_sorted.clear();
  for (const OpaqueKey& key : m_opaque) m_sorted.push_back(m_items[key.index]);
  for (uint64_t key : m_translucent) m_sorted.push_back(m_items[uint32_t(key)]);
  m_items.swap(m_sorted);
}

bool CDrawInstanceList::DrawPass(int32_t pass, CRenderer* renderer, IGraphEngine* engine) {
  for (CDrawInstance* item : m_items)
    if (!item->Draw(pass, renderer, engine)) return false;
  return true;
}

}  // namespace murlengine
