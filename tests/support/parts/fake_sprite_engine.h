// A sprite engine stand-in for the parts sprites: numbered sprites with their drawing state, and
// a capture of what is shown in draw order. Bound for its lifetime.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "parts/sprites/sprite_engine_port.h"

namespace omrtest {

class FakeSpriteEngine : public partsengine::IPartsSpriteEngine {
 public:
  struct Sprite {
    std::string cg;
    int32_t z = 0, x = 0, y = 0, alpha = 255;
    bool show = false;
  };
  // One shown sprite as drawn: its CG, place and alpha.
  struct Drawn {
    std::string cg;
    int32_t x, y, alpha;
    bool operator==(const Drawn&) const = default;
  };

  FakeSpriteEngine() { partsengine::SetPartsSpriteEngine(this); }
  ~FakeSpriteEngine() override { partsengine::SetPartsSpriteEngine(nullptr); }
  FakeSpriteEngine(const FakeSpriteEngine&) = delete;
  FakeSpriteEngine& operator=(const FakeSpriteEngine&) = delete;

  int32_t CreateSprite() override {
    m_sprites[++m_last] = Sprite{};
    return m_last;
  }
  void DeleteSprite(int32_t sprite) override { m_sprites.erase(sprite); }
  bool SetCG(int32_t sprite, const std::string& name) override {
    const bool known = name.empty() || m_cgs.count(name) != 0;
    m_sprites[sprite].cg = known ? name : "";
    return known && !name.empty();
  }
  int32_t GetWidth(int32_t sprite) override { return Size(sprite).first; }
  int32_t GetHeight(int32_t sprite) override { return Size(sprite).second; }
  void SetZ(int32_t sprite, int32_t z) override { m_sprites[sprite].z = z; }
  void SetPosition(int32_t sprite, int32_t x, int32_t y) override {
    m_sprites[sprite].x = x, m_sprites[sprite].y = y;
  }
  void SetAlpha(int32_t sprite, int32_t alpha) override { m_sprites[sprite].alpha = alpha; }
  void SetAddColor(int32_t, int32_t, int32_t, int32_t) override {}
  void SetMultiplyColor(int32_t, int32_t, int32_t, int32_t) override {}
  void SetShow(int32_t sprite, bool show) override { m_sprites[sprite].show = show; }
  void SetScreenOffset(int32_t x, int32_t y) override { m_offsets.push_back({x, y}); }

  // The shown sprites lowest z first.
  std::vector<Drawn> Capture() const {
    std::vector<std::pair<int32_t, Drawn>> shown;
    for (const auto& [number, s] : m_sprites)
      if (s.show) shown.push_back({s.z, Drawn{s.cg, s.x, s.y, s.alpha}});
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Drawn> out;
    for (auto& [z, drawn] : shown) out.push_back(drawn);
    return out;
  }

  // Generated CGs by name: width and height.
  std::map<std::string, std::pair<int32_t, int32_t>> m_cgs;
  std::map<int32_t, Sprite> m_sprites;
  // Every screen offset written, in order.
  std::vector<std::pair<int32_t, int32_t>> m_offsets;

 private:
  std::pair<int32_t, int32_t> Size(int32_t sprite) {
    auto at = m_cgs.find(m_sprites[sprite].cg);
    return at == m_cgs.end() ? std::pair<int32_t, int32_t>{0, 0} : at->second;
  }

  int32_t m_last = 0;
};

}  // namespace omrtest
