// Surface textures.
#include "engine3d/render/surface_texture.h"

#include "iface/graph_engine.h"

namespace murlengine {

/* ===== texture ===== */

CSurfaceTexture::~CSurfaceTexture() {
  // Null until CreateTextures has made the engine texture.
  if (m_texture) m_texture->Release();
}

int CSurfaceTexture::Release() {
  // The count is kept in a local because the object may be gone by the time it is returned.
  const int count = m_counter.DecrementRef();
  if (count == 0) delete this;
  return count;
}

bool CSurfaceTexture::IsReady() const { return m_texture && m_texture->IsCreated(); }

/* ===== list ===== */

CSurfaceTextureList::~CSurfaceTextureList() { Resize(0); }

void CSurfaceTextureList::Resize(size_t n) {
  // Nothing is carried over: every slot is null afterwards, even when the size stays the same.
  for (CSurfaceTexture* texture : m_textures)
    if (texture) texture->Release();
  m_textures.assign(n, nullptr);
}

void CSurfaceTextureList::Set(size_t index, CSurfaceTexture* texture) {
  // Taking the new reference first keeps a texture alive when it is set again into its own slot.
  // The index is not checked and must lie below the size.
  if (texture) texture->AddRef();
  if (m_textures[index]) m_textures[index]->Release();
  m_textures[index] = texture;
}

bool CSurfaceTextureList::IsReady() const {
  // An empty slot counts as ready.
  for (CSurfaceTexture* texture : m_textures)
    if (texture && !texture->IsReady()) return false;
  return true;
}

/* ===== manager ===== */

CSurfaceTextureManager::~CSurfaceTextureManager() { Clear(); }

// Returns one shared object per surface, with a reference the caller must release. The engine
// texture is not made here but by a later CreateTextures.
CSurfaceTexture* CSurfaceTextureManager::Get(ISurface* surface) {
  thread::CCriticalLock lock(m_lock);
  auto found = m_textures.find(surface);
  if (found != m_textures.end()) {
    found->second->AddRef();
    return found->second;
  }
  auto* texture = new CSurfaceTexture;
  // Holding the surface keeps its address, the map's key, from being reused by another surface.
  if (surface) surface->AddRef();
  texture->AddRef();  // the caller's; the map keeps the first
  m_textures.emplace(surface, texture);
  return texture;
}

bool CSurfaceTextureManager::CreateTextures(IGraphEngine* engine, bool onePerCall) {
  thread::CCriticalLock lock(m_lock);
  bool allMade = true;
  for (auto& [surface, texture] : m_textures) {
    if (texture->IsReady()) continue;
    // Drops what an earlier refused attempt left behind; refused entries are tried again on each
    // call.
    if (texture->m_texture) texture->m_texture->Release();
    texture->m_texture = engine ? engine->CreateTexture() : nullptr;
    if (!texture->m_texture || !texture->m_texture->Create(surface, true)) {
      texture->m_refused = true;
      allMade = false;
      continue;
    }
    texture->m_refused = false;
    // Refused entries do not end the call, so they cannot block those behind them. A true result
    // here says nothing about the entries not yet reached.
    if (onePerCall) return allMade;
  }
  return allMade;
}

bool CSurfaceTextureManager::IsReady() {
  thread::CCriticalLock lock(m_lock);
  // Refused textures are passed over, or one bad surface would keep the manager unready.
  for (const auto& [surface, texture] : m_textures)
    if (!texture->m_refused && !texture->IsReady()) return false;
  return true;
}

void CSurfaceTextureManager::Purge() {
  thread::CCriticalLock lock(m_lock);
  for (auto at = m_textures.begin(); at != m_textures.end();) {
    // A count of 1 means that only the map holds the texture, and the lock keeps Get from handing
    // it out meanwhile.
    if (at->second->GetRefCount() != 1) {
      ++at;
      continue;
    }
    if (at->first) at->first->Release();
    at->second->Release();
    at = m_textures.erase(at);
  }
}

void CSurfaceTextureManager::Clear() {
  thread::CCriticalLock lock(m_lock);
  for (auto& [surface, texture] : m_textures) {
    if (surface) surface->Release();
    // Gives up only the map's reference; a texture still held elsewhere lives on until its last
    // holder releases it.
    texture->Release();
  }
  m_textures.clear();
}

size_t CSurfaceTextureManager::GetCount() {
  thread::CCriticalLock lock(m_lock);
  return m_textures.size();
}

}  // namespace murlengine
