// CCGCache: lookup, insertion with eviction from the least recently used end, and clearing.
#include "graphics/cg_cache.h"

#include <cstdlib>

namespace cgmanager {

// Keeps decoded surfaces in a list whose order is their recency: Find moves a hit to the front,
// Add inserts there and evicts from the back. The byte total is adjusted by SizeOf on entry and
// again on eviction, so a surface's pitch and height must not change while it is held.
int CCGCache::Release() {
  const int count = --m_refCount;
  if (count <= 0) delete this;
  return count;
}

uint64_t CCGCache::SizeOf(ISurface* surface) {
  // A pitch may be negative, hence the magnitudes: pitch -2560, alpha pitch 0 and height 480 count
  // as 1228800 bytes.
  const uint64_t pitch = uint64_t(std::llabs(surface->GetPitch()));
  const uint64_t alphaPitch = uint64_t(std::llabs(surface->GetAlphaPitch()));
  const int32_t height = surface->GetHeight();
  return (pitch + alphaPitch) * uint64_t(height > 0 ? height : 0);
}

ISurface* CCGCache::Find(const std::string& name) {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->first != name) continue;
    // Relinks the node in place; no string is copied.
    m_entries.splice(m_entries.begin(), m_entries, it);
    ISurface* surface = m_entries.front().second;
    surface->AddRef();
    return surface;
  }
  return nullptr;
}

bool CCGCache::Add(const std::string& name, ISurface* surface) {
  if (!surface) return false;
  for (const auto& entry : m_entries)
    if (entry.first == name) return false;
  surface->AddRef();
  m_entries.emplace_front(name, surface);
  m_bytes += SizeOf(surface);
  while (m_bytes > m_limit && m_entries.size() > 1) {
    ISurface* last = m_entries.back().second;
    m_bytes -= SizeOf(last);
    last->Release();
    m_entries.pop_back();
  }
  return true;
}

void CCGCache::Clear() {
  for (auto& entry : m_entries) entry.second->Release();
  m_entries.clear();
  m_bytes = 0;
}

}  // namespace cgmanager
