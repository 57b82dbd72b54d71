// The surface-to-texture cache.
#include "graphics/graph_engine/graph_engine_texture_cache.h"

#include "graphics/graph_engine/graph_engine.h"

namespace graphengine {

// Hands out one shared texture object per surface and counts who still uses it. Get serves or
// builds entries, and each entry carries one reference of the cache's own. When a Release leaves
// just that reference, the entry is parked, and Purge later frees parked entries nobody took up
// again. Clear empties everything at teardown.
int CCachedTexture::Release() {
  int count = --m_refCount;
  if (count == 1 && m_cache) m_cache->Park(this);
  if (count == 0) delete this;
  return count;
}

ITexture* CTextureManager::Get(ISurface* surface, bool mipmap) {
  if (!m_engine || !surface) return nullptr;
  auto it = m_map.find(surface);
  if (it != m_map.end() && (it->second->Mipmap() || it->second->Mipmap() == mipmap)) {
    it->second->AddRef();
    return it->second;
  }
  ITexture* texture = m_engine->CreateTexture();
  if (!texture) return nullptr;
  if (!texture->Create(surface, mipmap)) {
    // A failed build leaves the map and any plain texture already cached as they were.
    texture->Release();
    return nullptr;
  }
  CCachedTexture* cached;
  if (it == m_map.end()) {
    texture->AddRef();
    cached = new CCachedTexture(this, texture, mipmap);
    surface->AddRef();
    m_map.emplace(surface, cached);
  } else {
    cached = it->second;
    texture->AddRef();
    // Reached only when a plain texture is cached and mipmaps are wanted, hence the constant true.
    cached->Replace(texture, true);
  }
  cached->AddRef();
  texture->Release();
  return cached;
}

void CTextureManager::Purge() {
  std::set<CCachedTexture*> parked;
  parked.swap(m_parked);
  for (CCachedTexture* cached : parked) {
    // Tests the count, since Get may have handed the entry out again after parking: 1 goes to 2
    // and back to 1 and is dropped, 2 goes to 3 and back to 2 and stays.
    cached->AddRef();
    if (cached->Release() != 1) continue;
    for (auto it = m_map.begin(); it != m_map.end(); ++it) {
      if (it->second != cached) continue;
      ISurface* surface = it->first;
      m_map.erase(it);
      cached->ForgetCache();
      cached->Release();
      surface->Release();
      break;
    }
  }
  // The count test above parks unused entries again, so these pointers to deleted objects must go.
  m_parked.clear();
}

void CTextureManager::Clear() {
  std::map<ISurface*, CCachedTexture*> map;
  map.swap(m_map);
  m_parked.clear();
  for (auto& [surface, cached] : map) {
    // Must precede Release: an entry with one outside holder falls to 1 here and would otherwise
    // park itself.
    cached->ForgetCache();
    cached->Release();
    surface->Release();
  }
}

}  // namespace graphengine
