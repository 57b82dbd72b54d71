// The game textures shared by every model, material, billboard, emitter and background picture
// that asks for the same picture, and the reduction level of their copies.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine3d/core/game_texture.h"
#include "platform/thread.h"

namespace murlengine {

class CResourceManager;

/* Keys: the name; the name, "+" and the alpha name; "CGTexture/<number>" for CG pictures. Keys
   compare exactly. The cache holds one reference of each texture.

   Every operation runs under the manager's lock, loads included. Lock order: this lock, then the
   resource manager's picture lock, its cache's lock and a picture's own lock. Model loads on the
   worker ask for textures while holding the model lock, so nothing may take the model lock while
   holding this one. */
class CGameTextureManager {
 public:
  CGameTextureManager() = default;
  // Clears the cache.
  virtual ~CGameTextureManager();
  CGameTextureManager(const CGameTextureManager&) = delete;
  CGameTextureManager& operator=(const CGameTextureManager&) = delete;

  // Each answers the texture with one reference for the caller, or null (nothing cached).
  virtual CGameTexture* GetTexture(const std::string& name, const std::string& alpha,
                                   SizeWarning warn);
  virtual CGameTexture* GetNormalTexture(const std::string& name, const std::string& alpha);
  virtual CGameTexture* GetCGTexture(int32_t number);
  // Gives every texture the level and remakes the copies of those holding a picture. A failed
  // copy answers false at once: the manager keeps its old level, textures already visited keep
  // the new one.
  virtual bool SetMipLevel(int32_t level);
  // Releases every texture only the cache holds.
  virtual void PurgeUnused();
  virtual void Clear();

  void SetResourceManager(CResourceManager* resources);
  CResourceManager* GetResourceManager() const { return m_resources; }
  int32_t GetMipLevel();
  size_t GetCount();
  bool HasKey(const std::string& key);

 private:
  enum class Kind { kColour, kNormal };
  CGameTexture* Get(Kind kind, const std::string& name, const std::string& alpha, SizeWarning warn);
  CGameTexture* Cache(const std::string& key, CGameTexture* texture, bool loaded);

  thread::CCriticalSection m_lock;
  std::map<std::string, CGameTexture*> m_textures;
  int32_t m_level = 0;
  CResourceManager* m_resources = nullptr;
};

}  // namespace murlengine
