// Hit tests of 1,000 overlapping CG sprites, placed plainly and as projected quads, with and
// without the pixel test. The bare baselines do the plain tests' work without the sprites: a
// CRect::Contains loop over the same rectangles, and the same loop reading the picture's alpha
// under each hit. For the quad tests they are only a floor (no quad is projected or tested), and
// say so in their output. Each iteration tests one screen point against every sprite; the hits
// are counted so nothing is optimised away.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "parts/core/geometry.h"
#include "parts/core/projection.h"
#include "parts/sprites/cg_sprite.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

constexpr int kSprites = 1000;
constexpr int kPoints = 64;

struct Scene {
  explicit Scene(bool quad) {
    m_host.m_surfaceFactory = m_engine.m_factory;
    m_host.m_graph = &m_engine.m_graph;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 128; ++x) rgba.insert(rgba.end(), {255, 0, 0, uint8_t(x < 64 ? 255 : 0)});
    m_engine.AddPicture("cg", 128, 64, rgba);
    for (size_t i = 3; i < rgba.size(); i += 4) m_alpha.push_back(rgba[i]);
    for (int i = 0; i < kSprites; ++i) {
      auto* sprite = new partsengine::CCGSprite(&m_engine);
      sprite->LoadCG("cg", 0);
      partsengine::SpriteTransform t;
      t.x = float((i * 37) % 400), t.y = float((i * 53) % 300), t.projection = &m_projection;
      if (quad) t.rotationZ = 10, t.scaleX = 1.5f;
      sprite->SetTransform(t);
      m_sprites.push_back(sprite);
      m_transforms.push_back(t);
      m_rects.emplace_back(int32_t(t.x), int32_t(t.y), 128, 64);
    }
    for (int p = 0; p < kPoints; ++p) m_points.push_back({(p * 97) % 520, (p * 61) % 360});
  }
  ~Scene() {
    for (auto* sprite : m_sprites) sprite->Release();
  }

  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_engine;
  partsengine::CProjection m_projection{1024, 768};
  std::vector<partsengine::CCGSprite*> m_sprites;
  std::vector<partsengine::SpriteTransform> m_transforms;
  std::vector<partsengine::CRect> m_rects;
  std::vector<std::pair<int32_t, int32_t>> m_points;
  std::vector<uint8_t> m_alpha;  // the picture's alpha, row by row
};

// The plain tests' work without the sprites: the rectangle, and with pixel = 1 the alpha under
// the point.
void BM_BareContains(benchmark::State& state) {
  const bool pixel = state.range(0) != 0;
  Scene scene(false);
  size_t p = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const auto [x, y] = scene.m_points[p++ % kPoints];
    for (const partsengine::CRect& r : scene.m_rects) {
      if (!r.Contains(x, y)) continue;
      hits += !pixel || scene.m_alpha[size_t(y - r.m_y) * 128 + size_t(x - r.m_x)] != 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
  state.SetLabel(std::string(pixel ? "plain, pixel test" : "plain") +
                 "; a floor for the quad tests");
}
BENCHMARK(BM_BareContains)->Arg(0)->Arg(1);

// The sprite interface's hit test, as a view calls it: the transform is applied, then tested.
void BM_SpriteHitTest(benchmark::State& state) {
  const bool quad = state.range(0) != 0, pixel = state.range(1) != 0;
  Scene scene(quad);
  size_t p = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const auto [x, y] = scene.m_points[p++ % kPoints];
    for (int i = 0; i < kSprites; ++i)
      hits += scene.m_sprites[size_t(i)]->HitTest(x, y, scene.m_transforms[size_t(i)], pixel);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
  state.SetLabel(std::string(quad ? "quad" : "plain") + (pixel ? ", pixel test" : ""));
}
BENCHMARK(BM_SpriteHitTest)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

}  // namespace

BENCHMARK_MAIN();
