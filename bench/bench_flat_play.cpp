// FLAT playback: 10 players each showing an emitter of about 200 living particles, stepped and
// drawn at 60 fps (one update of every player an iteration), beside the bare work: the same number
// of quads placed through low-level sprites into the sprite-engine port. Both write into the
// in-memory sprite-engine stand-in, so the figures compare the CPU work of the parts side. The
// direct figure is a floor, not a like-for-like baseline: it places the quads and simulates no
// particle (no draws, lerps, paths or key chains), so it bounds from below what any emitter
// costs. The FLAT figure should stay within 2 times it. Reported beside them: target mode 1
// (Bezier paths), the catch-up of one player after a seek of 1,000 frames, and a tree of layers
// at the layer budget nested beside the same count in the root.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/decode_cg.h"
#include "graphics/graphics_components.h"
#include "parts/core/projection.h"
#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/flat/flat_proxy_data.h"
#include "parts/sprites/flat/flat_view.h"
#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/sound_manager.h"
#include "support/flat_writer.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

using namespace omrtest;

constexpr int kPlayers = 10;
constexpr int32_t kLifetime = 20;

struct World {
  FakePartsHost host;
  FakeSpriteEngine sprites;
  partsengine::CSoundManager sounds;
  World() {
    surfacefactory::CreateSurfaceFactory();
    decodecg::CreateDecodeCG();
    host.m_decoder = decodecg::GetDecodeCG();
    host.m_surfaceFactory = sprites.m_factory;
    host.m_graph = &sprites.m_graph;
  }
};

World& TheWorld() {
  static World s_world;
  return s_world;
}

// One emitter layer over `frames` frames whose last frame jumps back to 0; about 200 particles
// alive at each frame.
RefPtr<partsengine::CFlatData> EmitterFlat(int32_t history, int32_t target, int32_t frames) {
  FlatFile file;
  FlatLayer layer("e", "fx");
  layer.keys.resize(size_t(frames));
  for (int32_t f = 0; f < frames; ++f) {
    layer.keys[size_t(f)].x = float(f % 200), layer.keys[size_t(f)].rotateZ = float(f % 360);
  }
  FlatLayer script("c", "", 5);
  script.scriptKeys = {{frames - 1, {FlatScriptTag(1, 0)}}};
  file.root = std::vector<FlatLayer>{layer, script};
  FlatEmitter e("dot.bmp");
  e.lifetime = kLifetime;
  e.particleCount = 200 * (frames + 1 - kLifetime) / kLifetime;
  e.historyMode = history, e.targetMode = target, e.targetX = 2;
  e.shape = 1, e.shapeA = 1, e.speed = 2, e.speedRange = 20, e.fadeIn = 3, e.fadeOut = 3;
  file.library = {{"dot.bmp", kFlatImage, FlatImageData(FlatPicture(8, 8), 0, 10)},
                  {"fx", kFlatEmitter, FlatEmitterRecord(e, 10)}};
  const FlatBytes bytes = file.Build();
  auto data = RefPtr<partsengine::CFlatData>::Adopt(new partsengine::CFlatData());
  if (!data->Read(bytes.data(), int64_t(bytes.size()))) return nullptr;
  return data;
}

struct Players {
  std::vector<std::unique_ptr<partsengine::CFlatProxyData>> proxies;
  std::vector<partsengine::CFlatView*> players;
  ~Players() {
    for (auto* player : players) player->Release();
  }
};

bool MakePlayers(Players& out, partsengine::CFlatData* data, int count) {
  World& world = TheWorld();
  for (int i = 0; i < count; ++i) {
    out.proxies.push_back(std::make_unique<partsengine::CFlatProxyData>(&world.sprites));
    auto* player =
        new partsengine::CFlatView(&world.sprites, &world.sounds, out.proxies.back().get());
    player->SetData(data);
    player->m_x = float(40 * i);
    out.players.push_back(player);
  }
  return data != nullptr;
}

void StepAll(Players& players, int64_t frame) {
  const int32_t ms = frame % 3 == 0 ? 16 : 17;  // 60 fps
  for (auto* player : players.players) {
    player->AddTime(ms);
    player->Update();
  }
}

void BM_FlatEmitters(benchmark::State& state) {
  TheWorld();
  RefPtr<partsengine::CFlatData> data =
      EmitterFlat(int32_t(state.range(0)), int32_t(state.range(1)), 400);
  Players players;
  if (!MakePlayers(players, data.get(), kPlayers)) return state.SkipWithError("no FLAT");
  int64_t frame = 0;
  for (int i = 0; i < 120; ++i) StepAll(players, frame++);  // particles fill their windows
  for (auto _ : state) StepAll(players, frame++);
  size_t shown = 0;
  for (const auto& [number, sprite] : TheWorld().sprites.m_map) shown += sprite->show ? 1 : 0;
  state.counters["quads"] = double(shown);
}
BENCHMARK(BM_FlatEmitters)
    ->ArgNames({"history", "target"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// The floor: 10 x 200 quads placed through low-level sprites each iteration, moving; no particle
// is simulated.
void BM_DirectQuads(benchmark::State& state) {
  World& world = TheWorld();
  partsengine::CProjection projection(1024, 768);
  ISurface* surface = world.sprites.m_factory->CreateSurface(8, 8, 32);
  std::vector<std::unique_ptr<partsengine::CLLSprite>> quads;
  for (int i = 0; i < kPlayers * 200; ++i) {
    quads.push_back(std::make_unique<partsengine::CLLSprite>(&world.sprites));
    quads.back()->SetSurface(surface);
  }
  const float corners[8] = {-4, -4, 4, -4, -4, 4, 4, 4};
  const float texels[8] = {0, 0, 8, 0, 0, 8, 8, 8};
  int64_t frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < quads.size(); ++i) {
      partsengine::CLLSprite& quad = *quads[i];
      const float t = float((frame + int64_t(i)) % 20);
      quad.SetAlpha(255 - int32_t(t) * 10);
      quad.SetMultiplyColor(255, 255, 255);
      quad.SetAddColor(0, 0, 0);
      quad.SetDrawFilter(0);
      quad.SetShow(true);
      quad.SetAlphaClipper(-1);
      quad.SetTextureFilter(1, false);
      const math::Matrix4 m = partsengine::MakeScreenTransform(
          &projection, float(i % 400) + t, float(i / 400) * 20 + t, 1, 1, 0, 0, t * 3);
      quad.SetQuad(0, 0, m, corners, texels, projection);
    }
  }
  surface->Release();
  state.counters["quads"] = double(quads.size());
  state.SetLabel("floor: placing only, no particle simulation");
}
BENCHMARK(BM_DirectQuads)->Unit(benchmark::kMillisecond);

// One player of 1,200 frames: a seek 1,000 frames ahead and the update that runs it.
void BM_FlatSeekCatchUp(benchmark::State& state) {
  TheWorld();
  RefPtr<partsengine::CFlatData> data = EmitterFlat(0, 0, 1200);
  Players players;
  if (!MakePlayers(players, data.get(), 1)) return state.SkipWithError("no FLAT");
  partsengine::CFlatView& player = *players.players[0];
  player.Update();
  for (auto _ : state) {
    player.SetCurrentFrame(0);
    player.Update();
    player.SetCurrentFrame(1000);
    player.Update();
  }
}
BENCHMARK(BM_FlatSeekCatchUp)->Unit(benchmark::kMillisecond);

// A tree at the layer budget, stepped and drawn at 60 fps: layers of 8 moving keys and a looping
// script layer per timeline, either 16,384 in the root (the baseline: what a file may store in one
// timeline) or 128 root layers each showing one 128-layer library timeline (16,384 nested layers
// alive: the nested views' bound).
RefPtr<partsengine::CFlatData> BudgetFlat(bool nested) {
  constexpr int32_t kFrames = 8, kSide = 128;
  FlatLayer picture("p", "dot.bmp");
  FlatLayer holder("h", "t");
  for (int32_t f = 0; f < kFrames; ++f) {
    FlatGraphicKey key;
    key.x = float(f), key.y = float(2 * f);
    picture.keys.push_back(key);
    holder.keys.push_back(key);
  }
  FlatLayer loop("c", "", 5);
  loop.scriptKeys = {{kFrames - 1, {FlatScriptTag(1, 0)}}};
  FlatFile file;
  std::vector<FlatLayer> root(size_t(nested ? kSide : kSide * kSide - 1),
                              nested ? holder : picture);
  root.push_back(loop);
  file.root = root;
  file.library = {{"dot.bmp", kFlatImage, FlatImageData(FlatPicture(8, 8), 0, 10)}};
  if (nested) {
    std::vector<FlatLayer> inner(size_t(kSide - 1), picture);
    inner.push_back(loop);
    file.library.push_back({"t", kFlatTimeLine, FlatStoredTimeLine(inner, 10)});
  }
  const FlatBytes bytes = file.Build();
  auto data = RefPtr<partsengine::CFlatData>::Adopt(new partsengine::CFlatData());
  if (!data->Read(bytes.data(), int64_t(bytes.size()))) return nullptr;
  return data;
}

void BM_FlatLayersAtTheBudget(benchmark::State& state) {
  TheWorld();
  RefPtr<partsengine::CFlatData> data = BudgetFlat(state.range(0) != 0);
  Players players;
  if (!MakePlayers(players, data.get(), 1)) return state.SkipWithError("no FLAT");
  int64_t frame = 0;
  for (int i = 0; i < 10; ++i) StepAll(players, frame++);
  for (auto _ : state) StepAll(players, frame++);
  std::vector<int32_t> numbers;
  players.players[0]->GetRootView()->CollectSurfaceNumbers(numbers);
  state.counters["layers"] = double(numbers.size());
}
BENCHMARK(BM_FlatLayersAtTheBudget)
    ->ArgName("nested")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
