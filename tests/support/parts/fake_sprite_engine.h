// A sprite engine stand-in for the parts sprites: a sprite map of counted sprites with their
// drawing state, numbered the way the real engine numbers them, and a capture of what the map
// shows in draw order. Bound for its lifetime.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

// The fake's sprites; the parts side sees them only as opaque pointers.
struct EngineSprite {
  int32_t number = 0;
  int32_t refs = 1;
  std::string cg;
  int32_t z = 0, x = 0, y = 0, alpha = 255;
  int32_t area[4] = {};
  bool show = true;
};

}  // namespace partsengine

namespace omrtest {

class FakeSpriteEngine : public partsengine::IPartsSpriteEngine {
 public:
  using Sprite = partsengine::EngineSprite;
  // One shown sprite as drawn: its CG, place and alpha.
  struct Drawn {
    std::string cg;
    int32_t x, y, alpha;
    bool operator==(const Drawn&) const = default;
  };

  FakeSpriteEngine() { partsengine::SetPartsSpriteEngine(this); }
  ~FakeSpriteEngine() override {
    partsengine::SetPartsSpriteEngine(nullptr);
    for (auto& [number, sprite] : m_map) Drop(sprite);
  }
  FakeSpriteEngine(const FakeSpriteEngine&) = delete;
  FakeSpriteEngine& operator=(const FakeSpriteEngine&) = delete;

  int32_t GetFreeNumber() override {
    int32_t number = 1;
    while (m_map.count(number)) ++number;
    return number;
  }
  bool SetSpriteCG(int32_t number, const std::string& name) override {
    if (!m_cgs.count(name)) return false;
    Make(number)->cg = name;
    return true;
  }
  void DeleteSprite(int32_t number) override {
    auto at = m_map.find(number);
    if (at == m_map.end()) return;
    Drop(at->second);
    m_map.erase(at);
  }
  Sprite* AcquireSprite(int32_t number) override {
    auto at = m_map.find(number);
    if (at == m_map.end()) return nullptr;
    ++at->second->refs;
    return at->second;
  }
  void ReleaseSprite(Sprite* sprite) override { Drop(sprite); }
  int32_t GetNumber(const Sprite* sprite) override { return sprite->number; }
  bool IsMapped(const Sprite* sprite) override {
    auto at = m_map.find(sprite->number);
    return at != m_map.end() && at->second == sprite;
  }
  int32_t GetWidth(const Sprite* sprite) override { return Size(sprite).first; }
  int32_t GetHeight(const Sprite* sprite) override { return Size(sprite).second; }
  void SetSurfaceArea(Sprite* sprite, int32_t x, int32_t y, int32_t w, int32_t h) override {
    sprite->area[0] = x, sprite->area[1] = y, sprite->area[2] = w, sprite->area[3] = h;
  }
  void SetZ(Sprite* sprite, int32_t z) override { sprite->z = z; }
  void SetPosition(Sprite* sprite, int32_t x, int32_t y) override { sprite->x = x, sprite->y = y; }
  void SetAlpha(Sprite* sprite, int32_t alpha) override { sprite->alpha = alpha; }
  void SetAddColor(Sprite*, int32_t, int32_t, int32_t) override {}
  void SetMultiplyColor(Sprite*, int32_t, int32_t, int32_t) override {}
  void SetShow(Sprite* sprite, bool show) override { sprite->show = show; }
  void SetScreenOffset(int32_t x, int32_t y) override { m_offsets.push_back({x, y}); }

  // What a script does to a number: its own new sprite replaces the entry.
  Sprite* ScriptSprite(int32_t number, const std::string& cg) {
    DeleteSprite(number);
    Sprite* sprite = Make(number);
    sprite->cg = cg;
    return sprite;
  }
  Sprite* Find(int32_t number) const {
    auto at = m_map.find(number);
    return at == m_map.end() ? nullptr : at->second;
  }
  // Sprites not yet destroyed, in the map or held elsewhere.
  int32_t Live() const {
    return int32_t(std::count_if(m_made.begin(), m_made.end(),
                                 [](const auto& sprite) { return sprite->refs > 0; }));
  }

  // The shown sprites of the map lowest z first.
  std::vector<Drawn> Capture() const {
    std::vector<std::pair<int32_t, Drawn>> shown;
    for (const auto& [number, s] : m_map)
      if (s->show) shown.push_back({s->z, Drawn{s->cg, s->x, s->y, s->alpha}});
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Drawn> out;
    for (auto& [z, drawn] : shown) out.push_back(drawn);
    return out;
  }

  // Generated CGs by name: width and height.
  std::map<std::string, std::pair<int32_t, int32_t>> m_cgs;
  std::map<int32_t, Sprite*> m_map;
  // Every screen offset written, in order.
  std::vector<std::pair<int32_t, int32_t>> m_offsets;

 private:
  // The sprite under the number, made with one reference for the map when missing. Sprites are
  // kept after their last reference so a use after it shows as a count below 0.
  Sprite* Make(int32_t number) {
    if (Sprite* sprite = Find(number)) return sprite;
    m_made.push_back(std::make_unique<Sprite>());
    m_made.back()->number = number;
    return m_map[number] = m_made.back().get();
  }
  void Drop(Sprite* sprite) { --sprite->refs; }
  std::pair<int32_t, int32_t> Size(const Sprite* sprite) const {
    auto at = m_cgs.find(sprite->cg);
    return at == m_cgs.end() ? std::pair<int32_t, int32_t>{0, 0} : at->second;
  }

  std::vector<std::unique_ptr<Sprite>> m_made;
};

}  // namespace omrtest
