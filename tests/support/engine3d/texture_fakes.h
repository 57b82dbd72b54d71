// A game-texture manager that answers every name with a fresh texture without a picture, for
// model loads whose pictures do not matter (the fuzz harness, the bench).
#pragma once

#include <string>

#include "engine3d/core/game_texture.h"
#include "engine3d/core/game_texture_manager.h"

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

}  // namespace omrtest
