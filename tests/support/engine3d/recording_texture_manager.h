// A game-texture manager that logs every picture name asked of it, with its size-warning flag,
// and refuses the names a test lists; the other names load through the real manager (from the
// folder of a TextureFolderTest).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine3d/core/game_texture_manager.h"

namespace omrtest {

class RecordingTextureManager : public murlengine::CGameTextureManager {
 public:
  murlengine::CGameTexture* GetTexture(const std::string& name, const std::string& alpha,
                                       murlengine::SizeWarning warn) override {
    m_asked.push_back(name + (alpha.empty() ? "" : "+" + alpha) +
                      (warn == murlengine::SizeWarning::kOn ? " (warn)" : ""));
    if (m_refused.count(name)) return nullptr;
    return CGameTextureManager::GetTexture(name, alpha, warn);
  }

  std::vector<std::string> m_asked;
  std::set<std::string> m_refused;
};

}  // namespace omrtest
