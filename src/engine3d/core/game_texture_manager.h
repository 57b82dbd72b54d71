// The game textures shared by every model, material, billboard, emitter and background picture.
#pragma once

namespace murlengine {

// Owned and deleted by the resource manager.
class CGameTextureManager {
 public:
  CGameTextureManager() = default;
  virtual ~CGameTextureManager() = default;
  CGameTextureManager(const CGameTextureManager&) = delete;
  CGameTextureManager& operator=(const CGameTextureManager&) = delete;
};

}  // namespace murlengine
