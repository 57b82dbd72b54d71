// Reading a FLAT file of 100 graphic layers × 300 frames with 50 pictures, next to the bare work
// inside it: zlib inflating the same packed timeline and the picture decoder decoding the same
// 50 pictures. The read should stay within 1.5 times that sum. Also a FLAT engine Load of a name
// among 500 cached FLATs (the purge walks them all on every load).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/zpk_factory.h"
#include "graphics/decode_cg.h"
#include "graphics/graphics_components.h"
#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/flat/flat_engine.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "support/cg_fixtures.h"
#include "support/fake_main_system.h"
#include "support/flat_writer.h"
#include "support/parts/fake_parts.h"
#include "support/temp_home.h"

namespace {

using namespace omrtest;

constexpr int kLayers = 100, kFrames = 300, kPictures = 50, kPictureSize = 128;

// The main system with the picture decoder, for the whole run.
struct Host {
  FakePartsHost host;
  Host() {
    surfacefactory::CreateSurfaceFactory();
    decodecg::CreateDecodeCG();
    host.m_decoder = decodecg::GetDecodeCG();
  }
};

Host& TheHost() {
  static Host s_host;
  return s_host;
}

struct Input {
  std::vector<FlatBytes> pictures;  // QNT files
  FlatBytes timeLine, packed;       // the root timeline, and its stored form
  FlatBytes file;

  Input() {
    std::mt19937 rng(3);
    for (int i = 0; i < kPictures; ++i) {
      std::vector<uint8_t> rgba(size_t(kPictureSize) * kPictureSize * 4);
      for (size_t p = 0; p < rgba.size(); ++p) rgba[p] = uint8_t((p / 4) % 200 + rng() % 8);
      pictures.push_back(Qnt(kPictureSize, kPictureSize, rgba));
    }
    std::vector<FlatLayer> layers;
    for (int l = 0; l < kLayers; ++l) {
      FlatLayer layer("layer" + std::to_string(l), "pic" + std::to_string(l % kPictures) + ".qnt");
      layer.keys.resize(kFrames);
      for (int f = 0; f < kFrames; ++f) {
        layer.keys[size_t(f)].x = float(f * 2 + l), layer.keys[size_t(f)].y = float(l);
        layer.keys[size_t(f)].rotateZ = float(f % 360), layer.keys[size_t(f)].alpha = 255 - f % 50;
      }
      layers.push_back(std::move(layer));
    }
    FlatFile flat;
    flat.root = layers;
    for (int i = 0; i < kPictures; ++i)
      flat.library.emplace_back("pic" + std::to_string(i) + ".qnt", kFlatImage,
                                FlatImageData(pictures[size_t(i)], 1, flat.header.version));
    file = flat.Build();
    timeLine = FlatTimeLine(layers, flat.header.version);
    packed = FlatPack(timeLine);
  }
};

const Input& TheInput() {
  static Input s_input;
  return s_input;
}

void BM_FlatRead(benchmark::State& state) {
  TheHost();
  const Input& input = TheInput();
  for (auto _ : state) {
    auto* data = new partsengine::CFlatData();
    if (!data->Read(input.file.data(), int64_t(input.file.size()))) state.SkipWithError("read");
    benchmark::DoNotOptimize(data->GetRootTimeLine());
    data->Release();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.file.size()));
}

// The bare work: one inflate of the timeline into its own buffer and 50 picture decodes.
void BM_InflateAndDecodeAlone(benchmark::State& state) {
  TheHost();
  const Input& input = TheInput();
  IDecodeCG2* decoder = decodecg::GetDecodeCG();
  for (auto _ : state) {
    std::vector<uint8_t> out(input.timeLine.size());
    uLongf size = uLongf(out.size());
    if (uncompress(out.data(), &size, input.packed.data() + 4, uLong(input.packed.size() - 4)) !=
        Z_OK)
      state.SkipWithError("inflate");
    benchmark::DoNotOptimize(out.data());
    for (const auto& picture : input.pictures) {
      ICGSurface* surface = decoder->Decode(picture.data(), int32_t(picture.size()));
      if (!surface) state.SkipWithError("decode");
      surface->Release();
    }
  }
  decoder->Release();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.file.size()));
}

// Load of one name while 500 FLATs are cached and held.
void BM_FlatLoadAmong500Cached(benchmark::State& state) {
  Host& host = TheHost();
  TempDir dir;
  const std::string oldBase = filesystem::GetProcessBaseFolder();
  filesystem::SetProcessBaseFolder(platform::HostToGamePath(dir.Path().string()));
  FakeMainSystem::Ini ini;
  FakeMainSystem debug;
  debug.m_debugMode = true;
  auto* archives = new zpkfactory::CZPKFactory();
  host.host.m_archives = archives, host.host.m_ini = &ini, host.host.m_debugMode = &debug;
  const FlatBytes small = FlatFile().Build();
  for (int i = 0; i < 500; ++i)
    WriteGameFile(dir.Path(), "DebugData/01_First/Flat/f" + std::to_string(i) + ".flat", small);
  {
    partsengine::CFlatEngine engine;
    if (!engine.Init()) state.SkipWithError("init");
    std::vector<partsengine::CFlatData*> held;
    for (int i = 0; i < 500; ++i) held.push_back(engine.Load("F" + std::to_string(i) + ".flat"));
    for (auto _ : state) {
      partsengine::CFlatData* data = engine.Load("f250.flat");
      benchmark::DoNotOptimize(data);
      data->Release();
    }
    state.counters["cached"] = double(engine.GetCachedCount());
    for (auto* data : held) data->Release();
  }
  archives->Release();
  host.host.m_archives = nullptr, host.host.m_ini = nullptr, host.host.m_debugMode = nullptr;
  filesystem::SetProcessBaseFolder(oldBase);
}

BENCHMARK(BM_FlatRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateAndDecodeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatLoadAmong500Cached)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
