// Game-texture managers for model loads without a game folder: one answers every name with a
// fresh texture without a picture (loads whose pictures do not matter), the other answers the
// names it was given pictures for.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine3d/core/game_texture.h"
#include "engine3d/core/game_texture_manager.h"
#include "graphics/surface.h"

namespace omrtest {

class AnyNameTextureManager : public murlengine::CGameTextureManager {
 public:
  murlengine::CGameTexture* GetTexture(const std::string&, const std::string&,
                                       murlengine::SizeWarning) override {
    return new murlengine::CGameTexture(0);
  }
  murlengine::CGameTexture* GetNormalTexture(const std::string&, const std::string&) override {
    return new murlengine::CGameTexture(0);
  }
};

// Answers every name with one cached texture holding a picture of the surface factory's kind,
// sized from the name (1 … 64 pixels a side; every seventh name 600 wide, more than an atlas
// takes), so that fuzzed models reach the atlas step with shared and unfit pictures.
class AnyNamePictureManager : public murlengine::CGameTextureManager {
 public:
  ~AnyNamePictureManager() override {
    for (auto& [name, texture] : m_textures) texture->Release();
  }
  murlengine::CGameTexture* GetTexture(const std::string& name, const std::string&,
                                       murlengine::SizeWarning) override {
    murlengine::CGameTexture*& texture = m_textures[name];
    if (!texture) {
      uint32_t hash = 2166136261u;
      for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
      const int32_t w = hash % 7 == 0 ? 600 : int32_t(1 + hash % 64);
      const int32_t h = int32_t(1 + (hash >> 8) % 64);
      ISurface* picture =
          surfacefactory::CSurface::Create(w, h, surfacefactory::SurfaceKind::kPixelAndAlpha);
      texture = new murlengine::CGameTexture(0);
      texture->TakeSurface(picture);
      if (picture) picture->Release();
    }
    texture->AddRef();
    return texture;
  }
  murlengine::CGameTexture* GetNormalTexture(const std::string& name,
                                             const std::string& alpha) override {
    return GetTexture(name, alpha, murlengine::SizeWarning::kOff);
  }

 private:
  std::map<std::string, murlengine::CGameTexture*> m_textures;
};

// One cached texture per name, as the real manager keeps them, so that meshes naming one picture
// share its surface; an unknown name fails. Animation frames are never found (no game folder).
class PictureTextureManager : public murlengine::CGameTextureManager {
 public:
  ~PictureTextureManager() override {
    for (auto& [name, texture] : m_textures) texture->Release();
  }
  // A w × h picture of one colour (red, green, blue, alpha) under the name; of the kind given
  // (one without an alpha plane reports none).
  void Add(const std::string& name, int32_t w, int32_t h, std::array<uint8_t, 4> rgba,
           surfacefactory::SurfaceKind kind = surfacefactory::SurfaceKind::kPixelAndAlpha) {
    AddPattern(
        name, w, h, [rgba](int32_t, int32_t) { return rgba; }, kind);
  }
  template <typename Pattern>
  void AddPattern(const std::string& name, int32_t w, int32_t h, Pattern pattern,
                  surfacefactory::SurfaceKind kind = surfacefactory::SurfaceKind::kPixelAndAlpha) {
    ISurface* picture = surfacefactory::CSurface::Create(w, h, kind);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const std::array<uint8_t, 4> p = pattern(x, y);
        std::copy(p.begin(), p.end(), picture->GetPixelAddress(x, y));
      }
    auto* texture = new murlengine::CGameTexture(0);
    texture->TakeSurface(picture);
    picture->Release();
    texture->SetName(name);
    texture->UpdateNameCRC();
    if (auto old = m_textures.find(name); old != m_textures.end()) old->second->Release();
    m_textures[name] = texture;
  }
  murlengine::CGameTexture* GetTexture(const std::string& name, const std::string&,
                                       murlengine::SizeWarning) override {
    const auto found = m_textures.find(name);
    if (found == m_textures.end()) return nullptr;
    found->second->AddRef();
    return found->second;
  }
  murlengine::CGameTexture* GetNormalTexture(const std::string& name,
                                             const std::string& alpha) override {
    return GetTexture(name, alpha, murlengine::SizeWarning::kOff);
  }

 private:
  std::map<std::string, murlengine::CGameTexture*> m_textures;
};

}  // namespace omrtest
