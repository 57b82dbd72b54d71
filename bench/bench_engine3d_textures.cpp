// The reduction level of the game textures: SetMipLevel from 0 to 1 over 200 textures of
// 1024 × 1024 next to halving the same pictures with the graph object's area average.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/game_texture_manager.h"
#include "engine3d/core/resource_manager.h"
#include "graphics/decode_cg.h"
#include "graphics/graph.h"
#include "graphics/graphics_components.h"
#include "platform/path_resolver.h"
#include "support/engine3d/vqr_writer.h"
#include "support/picture_writers.h"
#include "support/temp_home.h"

namespace {

constexpr int kTextures = 200;
constexpr int kSide = 1024;

// One picture shared by every entry (the textures are distinct by name), with gradients so that
// the averages are not trivial.
std::vector<uint8_t> Picture() {
  // Four bytes per pixel, so 1024 × 1024 × 4 = 4,194,304 bytes.
  std::vector<uint8_t> samples(size_t(kSide) * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Rows follow each other without padding: pixel (1, 2) starts at byte (2 × 1024 + 1) × 4 =
      // 8196.
      uint8_t* p = &samples[(size_t(y) * kSide + size_t(x)) * 4];
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = uint8_t(x ^ y);
      p[3] = uint8_t(x + y);
    }
  return omrtest::BuildPng(kSide, kSide, 6, 8, samples);
}

// Members are destroyed in reverse order, so the resource manager goes before the graph object
// whose address it was given and before the temporary folder. Keep that declaration order.
struct Rig {
  omrtest::TempDir dir;
  graph::CGraph graph;
  std::unique_ptr<murlengine::CResourceManager> resources;
  murlengine::CGameTextureManager* textures = nullptr;
  // Borrowed pointers, in archive order; nothing here releases them.
  std::vector<murlengine::CGameTexture*> held;
  ISurfaceFactory* factory = nullptr;

  Rig() {
    surfacefactory::CreateSurfaceFactory();
    factory = surfacefactory::GetSurfaceFactory();
    omrtest::VqrArchive archive;
    const std::vector<uint8_t> picture = Picture();
    for (int i = 0; i < kTextures; ++i)
      archive.entries.push_back(
          omrtest::VqrEntry::Stored("tex\\t" + std::to_string(i) + ".png", picture));
    std::filesystem::create_directories(dir.Path() / "Data");
    if (!omrtest::SaveVqr(dir.Path() / "Data" / "3DData.qzr", omrtest::MakeVqr(archive)))
      std::abort();
    const std::string base = platform::HostToGamePath(dir.Path().string());
    resources = std::make_unique<murlengine::CResourceManager>(factory, &graph,
                                                               new decodecg::CDecodeCG, nullptr);
    if (!resources->Init(base, base + "\\DebugData\\01_First\\3D")) std::abort();
    // The plain pointer has to be taken before the move, which leaves the local unique_ptr null.
    // From then on the resource manager owns the texture manager and `textures` only borrows it.
    auto manager = std::make_unique<murlengine::CGameTextureManager>();
    manager->SetResourceManager(resources.get());
    textures = manager.get();
    resources->SetGameTextureManager(std::move(manager));
    // Every texture is fetched here, during setup, so fetching them stays out of both timed loops.
    for (int i = 0; i < kTextures; ++i) {
      murlengine::CGameTexture* t = textures->GetTexture("tex\\t" + std::to_string(i) + ".png", "",
                                                         murlengine::SizeWarning::kOn);
      if (!t) std::abort();
      held.push_back(t);
    }
  }
};

// Built on the first call and then shared by both benchmarks, so the state one of them leaves
// behind is what the next one finds.
Rig& TheRig() {
  static Rig rig;
  return rig;
}

void BM_SetMipLevel0To1(benchmark::State& state) {
  Rig& rig = TheRig();
  for (auto _ : state) {
    state.PauseTiming();
    rig.textures->SetMipLevel(0);  // drops the copies
    state.ResumeTiming();
    if (!rig.textures->SetMipLevel(1)) state.SkipWithError("level not set");
  }
  // Puts the shared textures back to level 0, because the halving baseline reads its source
  // surfaces from the same objects.
  rig.textures->SetMipLevel(0);
}
BENCHMARK(BM_SetMipLevel0To1)->Iterations(5)->Unit(benchmark::kMillisecond);

// The bare baseline: a new half-size surface for each picture, filled by the graph object.
void BM_ReducePixelAlphaHalving(benchmark::State& state) {
  Rig& rig = TheRig();
  std::vector<ISurface*> copies;
  for (auto _ : state) {
    state.PauseTiming();
    // Frees the previous pass's surfaces with the clock stopped. The first pass finds the list
    // empty.
    for (ISurface* s : copies) s->Release();
    copies.clear();
    state.ResumeTiming();
    for (murlengine::CGameTexture* t : rig.held) {
      ISurface* source = t->GetResourceSurface();
      ISurface* half = rig.factory->CreateSurface(kSide / 2, kSide / 2, 32);
      if (!half) state.SkipWithError("no surface");
      // Each target pixel covers a 2 × 2 block of the source, 1024 to 512 on both sides.
      rig.graph.ReducePixelAlpha(half, 0, 0, kSide / 2, kSide / 2, source, 0, 0, kSide, kSide);
      copies.push_back(half);
    }
  }
  // The loop releases only the copies of earlier passes, so those of the last pass are still held
  // here.
  for (ISurface* s : copies) s->Release();
}
BENCHMARK(BM_ReducePixelAlphaHalving)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
