// The parts engine: one frame of 10,000 plain parts in one controller with none, 5 % or all of
// them changing each frame; saving and loading the state of that scene beside plain zlib on
// the same image (the packed size is reported as a counter).
#include <benchmark/benchmark.h>

#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/state_packing.h"
#include "platform/compression.h"
#include "support/parts/int_array.h"

namespace {

constexpr int kParts = 10000;

void Fill(partsengine::CGUIEngine& engine) {
  auto& list = engine.GetMainScene().GetStack().GetList();
  for (int n = 1; n <= kParts; ++n) {
    partsengine::CGUIModel& model = list.Get(n)->GetModel();
    model.m_x = float(n % 97), model.m_y = float(n % 89), model.m_z = n % 13;
  }
}

void BM_PartsFrame(benchmark::State& state) {
  partsengine::CGUIEngine engine;
  Fill(engine);
  auto& list = engine.GetMainScene().GetStack().GetList();
  const int changing = int(state.range(0)) * kParts / 100;
  int step = 0;
  for (auto _ : state) {
    for (int n = 1; n <= changing; ++n) list.Find(n)->GetModel().m_x = float(step + n);
    ++step;
    engine.Frame(16, false, false);
  }
  state.SetLabel(std::to_string(state.range(0)) + " % changing");
}
BENCHMARK(BM_PartsFrame)->Arg(0)->Arg(5)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PartsSave(benchmark::State& state) {
  partsengine::CGUIEngine engine;
  Fill(engine);
  omrtest::IntArray array;
  for (auto _ : state) benchmark::DoNotOptimize(engine.SaveState(&array));
  state.counters["packed_bytes"] = double(array.m_values.size() * 4);
  std::vector<uint8_t> image;
  partsengine::UnpackFileImage(&array, image);
  state.counters["image_bytes"] = double(image.size());
}
BENCHMARK(BM_PartsSave)->Unit(benchmark::kMillisecond);

void BM_PartsLoad(benchmark::State& state) {
  partsengine::CGUIEngine engine;
  Fill(engine);
  omrtest::IntArray array;
  engine.SaveState(&array);
  partsengine::CGUIEngine target;
  for (auto _ : state) benchmark::DoNotOptimize(target.LoadState(&array));
}
BENCHMARK(BM_PartsLoad)->Unit(benchmark::kMillisecond);

// The baseline: zlib alone over the same image, both ways.
void BM_PlainZlibSameImage(benchmark::State& state) {
  partsengine::CGUIEngine engine;
  Fill(engine);
  omrtest::IntArray array;
  engine.SaveState(&array);
  std::vector<uint8_t> image;
  partsengine::UnpackFileImage(&array, image);
  auto* compressor = static_cast<ICompressor*>(CreateZlibObject(kGuidZlibCompressorDefault));
  IDecompressor* inflater = CreateZlibDecompressor();
  std::vector<uint8_t> back(image.size());
  size_t packed = 0;
  for (auto _ : state) {
    IMemory* stream = compressor->Compress(image.data(), image.size());
    packed = size_t(stream->GetSize());
    benchmark::DoNotOptimize(
        inflater->Decompress(back.data(), back.size(), stream->GetPtr(), packed));
    stream->Release();
  }
  state.counters["packed_bytes"] = double(packed);
  compressor->Release();
  inflater->Release();
}
BENCHMARK(BM_PlainZlibSameImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
