// The game texture cache and its reduction level.
#include "engine3d/core/game_texture_manager.h"

#include "engine3d/core/resource_surface.h"
#include "platform/format_string.h"

namespace murlengine {

// Gives up only the cache's references; a texture that someone else still holds lives on until its
// last Release.
CGameTextureManager::~CGameTextureManager() { Clear(); }

// Reaches only textures created afterwards; those already cached keep the manager they were given.
void CGameTextureManager::SetResourceManager(CResourceManager* resources) {
  thread::CCriticalLock lock(m_lock);
  m_resources = resources;
}

int32_t CGameTextureManager::GetMipLevel() {
  thread::CCriticalLock lock(m_lock);
  return m_level;
}

size_t CGameTextureManager::GetCount() {
  thread::CCriticalLock lock(m_lock);
  return m_textures.size();
}

bool CGameTextureManager::HasKey(const std::string& key) {
  thread::CCriticalLock lock(m_lock);
  return m_textures.count(key) != 0;
}

CGameTexture* CGameTextureManager::GetTexture(const std::string& name, const std::string& alpha,
                                              SizeWarning warn) {
  return Get(Kind::kColour, name, alpha, warn);
}

CGameTexture* CGameTextureManager::GetNormalTexture(const std::string& name,
                                                    const std::string& alpha) {
  return Get(Kind::kNormal, name, alpha, SizeWarning::kOn);
}

// The lock is held from the lookup to the insertion, so two threads asking for the same picture
// share one load and one texture. A hit adds the caller's reference and returns without looking at
// warn, so sizes are checked only when a picture is really loaded.
CGameTexture* CGameTextureManager::Get(Kind kind, const std::string& name, const std::string& alpha,
                                       SizeWarning warn) {
  thread::CCriticalLock lock(m_lock);
  const std::string key = alpha.empty() ? name : name + "+" + alpha;
  auto it = m_textures.find(key);
  if (it != m_textures.end()) {
    it->second->AddRef();
    return it->second;
  }
  auto* texture = new CGameTexture(0);
  texture->SetResourceManager(m_resources);
  // The level must be set before the load, because the load makes the reduced copy from it.
  texture->SetManagerLevel(m_level);
  bool loaded;
  if (kind == Kind::kNormal)
    loaded = alpha.empty() ? texture->LoadNormal(name) : texture->LoadNormalWithAlpha(name, alpha);
  else
    loaded = alpha.empty() ? texture->Load(name, warn) : texture->LoadWithAlpha(name, alpha, warn);
  return Cache(key, texture, loaded);
}

CGameTexture* CGameTextureManager::GetCGTexture(int32_t number) {
  thread::CCriticalLock lock(m_lock);
  const std::string key = FormatString("CGTexture/%d", number);
  auto it = m_textures.find(key);
  if (it != m_textures.end()) {
    it->second->AddRef();
    return it->second;
  }
  // Base level -1 puts CG pictures one step behind the others: at level 1 they still have shift 0
  // and are drawn at full size.
  auto* texture = new CGameTexture(-1);
  texture->SetResourceManager(m_resources);
  texture->SetManagerLevel(m_level);
  return Cache(key, texture, texture->LoadCG(number));
}

// A failed texture loses its only reference here and is deleted. Nothing is stored for its key, so
// the next request tries the load again.
CGameTexture* CGameTextureManager::Cache(const std::string& key, CGameTexture* texture,
                                         bool loaded) {
  if (!loaded) {
    texture->Release();
    return nullptr;
  }
  texture->AddRef();  // the caller's; the first one is the cache's
  // An emplace would not replace an existing entry; both callers have just found the key absent
  // under the same lock.
  m_textures.emplace(key, texture);
  return texture;
}

bool CGameTextureManager::SetMipLevel(int32_t level) {
  thread::CCriticalLock lock(m_lock);
  if (level == m_level) return true;
  for (auto& [key, texture] : m_textures) {
    const int32_t previous = texture->GetManagerLevel();
    // Textures that an earlier, partly failed change already brought to this level need no new
    // copy.
    if (previous == level) continue;
    texture->SetManagerLevel(level);
    ISurface* resource = texture->GetResourceSurface();
    // A texture without a picture only takes the level; its next load uses it.
    if (resource && !texture->CreateTexture(resource)) {
      // The texture that failed keeps its old level, so that the next change visits it again.
      texture->SetManagerLevel(previous);
      return false;
    }
  }
  m_level = level;
  return true;
}

void CGameTextureManager::PurgeUnused() {
  thread::CCriticalLock lock(m_lock);
  for (auto it = m_textures.begin(); it != m_textures.end();) {
    // A count of 1 is the cache's own reference. New references are handed out under this lock, so
    // an unheld texture cannot be picked up between the test and the release.
    if (it->second->GetRefCount() == 1) {
      it->second->Release();
      it = m_textures.erase(it);
    } else {
      ++it;
    }
  }
}

// Textures still in use survive but are no longer found, so asking for the same key afterwards
// loads a second one.
void CGameTextureManager::Clear() {
  thread::CCriticalLock lock(m_lock);
  for (auto& [key, texture] : m_textures) texture->Release();
  m_textures.clear();
}

}  // namespace murlengine
