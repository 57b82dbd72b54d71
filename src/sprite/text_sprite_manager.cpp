// CTextSpriteManager: lookup, creation on a miss and the trim.
#include "sprite/text_sprite_manager.h"

#include <algorithm>
#include <vector>

// Keeps finished character surfaces by style and text, holding one reference to each while callers
// get their own. A request trims first, then looks up, and creates and stores on a miss. Every use
// renews an entry's stamp, so the trim drops the least recently used. Sizes use the absolute
// pitch, and adding and removing must measure alike or the total drifts.
int64_t CTextSpriteManager::BytesOf(ISurface* surface) {
  const int64_t pitch =
      surface->GetPitch() < 0 ? -int64_t(surface->GetPitch()) : surface->GetPitch();
  return pitch * int64_t(surface->GetHeight()) + kEntryOverhead;
}

void CTextSpriteManager::Clear() {
  for (auto& [key, entry] : m_cache) entry.surface->Release();
  m_cache.clear();
  m_bytes = 0;
}

void CTextSpriteManager::Trim() {
  if (m_bytes < kUpperLimit) return;
  std::vector<decltype(m_cache)::iterator> entries;
  for (auto it = m_cache.begin(); it != m_cache.end(); ++it) entries.push_back(it);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a->second.stamp > b->second.stamp; });
  // Oldest from the back; at least one goes.
  do {
    auto it = entries.back();
    entries.pop_back();
    // Measured before the Release, which may destroy the surface.
    m_bytes -= BytesOf(it->second.surface);
    it->second.surface->Release();
    m_cache.erase(it);
  } while (m_bytes >= kLowerLimit && !entries.empty());
}

ISurface* CTextSpriteManager::GetTextSprite(const CTextSpriteProperty& style,
                                            const std::string& text) {
  // Trimming comes before the insertion, so the total may stay above the upper limit until the
  // next request.
  Trim();
  CTextSpriteCacheProperty key(style, text);
  auto it = m_cache.find(key);
  if (it != m_cache.end()) {
    it->second.stamp = m_nextStamp++;
    it->second.surface->AddRef();
    return it->second.surface;
  }
  ISurface* surface = m_creater.Create(style, text);
  if (!surface) return nullptr;
  surface->AddRef();  // the cache's own
  m_cache.emplace(std::move(key), CTextSpriteCache{surface, m_nextStamp++});
  m_bytes += BytesOf(surface);
  return surface;
}
