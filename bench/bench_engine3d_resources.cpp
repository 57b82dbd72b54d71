// The 3-D resource manager's picture path: 200 distinct 256 × 256 PNG pictures taken from the
// archive through GetSurface next to reading and decoding the same entries bare, a cache hit, and
// a purge of 1,000 release candidates.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine3d/core/resource_manager.h"
#include "engine3d/core/vqr_loader.h"
#include "graphics/decode_cg.h"
#include "graphics/graph.h"
#include "graphics/graphics_components.h"
#include "platform/path_resolver.h"
#include "support/engine3d/vqr_writer.h"
#include "support/picture_writers.h"
#include "support/temp_home.h"

namespace {

constexpr int kPictures = 200;
constexpr int kSide = 256;
constexpr int kCandidates = 1000;

std::string PictureName(int i) { return "tex\\picture" + std::to_string(i) + ".png"; }

// A picture with soft noise, so that it packs about as game pictures do.
std::vector<uint8_t> Picture(uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> samples(size_t(kSide) * kSide * 4);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t((i / 4 % kSide) + rng() % 16);
  return omrtest::BuildPng(kSide, kSide, 6, 8, samples);
}

struct Rig {
  omrtest::TempDir dir;
  std::string base;
  graph::CGraph graph;
  std::unique_ptr<murlengine::CResourceManager> manager;
  murlengine::CVQRLoader loader;
  IDecodeCG2* decoder = nullptr;

  Rig() {
    surfacefactory::CreateSurfaceFactory();
    omrtest::VqrArchive archive;
    for (int i = 0; i < kPictures; ++i)
      archive.entries.push_back(omrtest::VqrEntry::Stored(PictureName(i), Picture(uint32_t(i))));
    std::filesystem::create_directories(dir.Path() / "Data");
    const auto file = dir.Path() / "Data" / "3DData.qzr";
    if (!omrtest::SaveVqr(file, omrtest::MakeVqr(archive))) std::abort();
    base = platform::HostToGamePath(dir.Path().string());
    ISurfaceFactory* factory = surfacefactory::GetSurfaceFactory();
    manager = std::make_unique<murlengine::CResourceManager>(factory, &graph,
                                                             new decodecg::CDecodeCG, nullptr);
    factory->Release();
    if (!manager->Init(base, base + "\\DebugData\\01_First\\3D")) std::abort();
    if (!loader.Open(platform::HostToGamePath(file.string()))) std::abort();
    decoder = new decodecg::CDecodeCG;
  }
};

Rig& TheRig() {
  static Rig rig;
  return rig;
}

void BM_GetSurface200Pictures(benchmark::State& state) {
  Rig& rig = TheRig();
  // Each round starts from an empty cache; the pictures of the last round stay cached until then.
  for (auto _ : state) {
    rig.manager->ClearCaches();
    for (int i = 0; i < kPictures; ++i) {
      murlengine::CResourceSurface* s = rig.manager->GetSurface(PictureName(i));
      if (!s) state.SkipWithError("picture not made");
      benchmark::DoNotOptimize(s->GetPixelAddress(0, 0));
      s->Release();
    }
  }
  rig.manager->ClearCaches();
}
BENCHMARK(BM_GetSurface200Pictures)->Iterations(10)->Unit(benchmark::kMillisecond);

// The bare baseline: the same entries read from the archive and decoded. The pictures are kept
// until all 200 are made, as the cache keeps them, so that both sides touch as much new memory.
void BM_ReadAndDecode200Pictures(benchmark::State& state) {
  Rig& rig = TheRig();
  std::vector<ISurface*> pictures;
  pictures.reserve(kPictures);
  for (auto _ : state) {
    for (ISurface* s : pictures) s->Release();
    pictures.clear();
    for (int i = 0; i < kPictures; ++i) {
      IMemory* bytes = rig.loader.Read(PictureName(i));
      if (!bytes) state.SkipWithError("entry not read");
      ISurface* s =
          rig.decoder->Decode(static_cast<const uint8_t*>(bytes->GetPtr()), bytes->GetSize());
      if (!s) state.SkipWithError("picture not decoded");
      benchmark::DoNotOptimize(s->GetPixelAddress(0, 0));
      pictures.push_back(s);
      bytes->Release();
    }
  }
  for (ISurface* s : pictures) s->Release();
}
BENCHMARK(BM_ReadAndDecode200Pictures)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_GetSurfaceCacheHit(benchmark::State& state) {
  Rig& rig = TheRig();
  murlengine::CResourceSurface* held = rig.manager->GetSurface(PictureName(0));
  for (auto _ : state) {
    murlengine::CResourceSurface* s = rig.manager->GetSurface(PictureName(0));
    benchmark::DoNotOptimize(s);
    s->Release();
  }
  held->Release();
  rig.manager->ClearCaches();
}
BENCHMARK(BM_GetSurfaceCacheHit)->Unit(benchmark::kNanosecond);

class CBenchResource : public murlengine::CCachedResource {
 public:
  using CCachedResource::CCachedResource;
};

void BM_Purge1000Candidates(benchmark::State& state) {
  murlengine::CResourceCacheManager<CBenchResource> cache;
  std::vector<std::string> names;
  for (int i = 0; i < kCandidates; ++i) names.push_back("chr\\model" + std::to_string(i));
  for (auto _ : state) {
    state.PauseTiming();
    for (const std::string& name : names) {
      auto* object = new CBenchResource(name, &cache);
      cache.Add(name, object);
      object->Release();  // down to the cache's reference: a candidate
    }
    state.ResumeTiming();
    if (cache.Purge() != size_t(kCandidates)) state.SkipWithError("not all purged");
  }
}
BENCHMARK(BM_Purge1000Candidates)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
