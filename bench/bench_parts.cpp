// The parts engine: one frame of 10,000 plain parts in one controller with none, 5 % or all of
// them changing each frame, beside the same parts updated through their views only and the bare
// baseline of their low-level objects updated directly (drawing states re-applied a frame as a
// counter); saving and loading the state of that scene beside plain
// zlib on the same image (the packed size is reported as a counter).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "allocation_counter.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/ll_parts.h"
#include "parts/core/state_packing.h"
#include "platform/compression.h"
#include "support/parts/fake_parts.h"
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

// The parts' sprites count the drawing states pushed to them (no sprite engine draws).
void UseCountingSprites(partsengine::CGUIEngine& engine) {
  engine.GetFactory().RegisterSpriteMaker([](int32_t type, partsengine::CLLPartsFactory*) {
    return static_cast<partsengine::CSprite*>(new omrtest::FakeSprite(type));
  });
}

int64_t CountPushes(partsengine::CGUIComponentList& list) {
  int64_t pushes = 0;
  for (int n = 1; n <= kParts; ++n)
    if (auto* sprite = dynamic_cast<omrtest::FakeSprite*>(list.Find(n)->GetLLParts()->GetSprite(1)))
      pushes += sprite->m_pushes;
  return pushes;
}

// What a script's setter does to the first share of the parts.
void Change(partsengine::CGUIComponentList& list, int changing, int step) {
  for (int n = 1; n <= changing; ++n) {
    partsengine::CGUIModel& model = list.Find(n)->GetModel();
    model.m_x = float(step + n);
    model.m_changed = true;
  }
}

// The whole frame: controllers, the plain parts views (clipper, parent state, sounds, sprite
// clocks) and their low-level objects.
void BM_PartsFrame(benchmark::State& state) {
  partsengine::CGUIEngine engine;
  UseCountingSprites(engine);
  Fill(engine);
  auto& list = engine.GetMainScene().GetStack().GetList();
  const int changing = int(state.range(0)) * kParts / 100;
  engine.Frame(16, false, false);  // the first push of every part
  const int64_t before = CountPushes(list);
  const uint64_t allocationsBefore = benchrig::AllocationCount();
  int step = 0;
  for (auto _ : state) {
    Change(list, changing, step++);
    engine.Frame(16, false, false);
  }
  const uint64_t allocations = benchrig::AllocationCount() - allocationsBefore;
  state.counters["reapplies_per_frame"] =
      double(CountPushes(list) - before) / double(std::max<int64_t>(state.iterations(), 1));
  state.counters["allocations"] = double(allocations);
  state.SetLabel(std::to_string(state.range(0)) + " % changing");
  if (allocations != 0) state.SkipWithError("a frame allocated");
}
BENCHMARK(BM_PartsFrame)->Arg(0)->Arg(5)->Arg(100)->Unit(benchmark::kMillisecond);

// The same parts updated one by one, without the controllers' frame: through their views
// (views = true), or the low-level objects directly (the bare baseline: each sprite's clock
// advanced as the view advances it, then the low-level update). Changed flags are cleared as the
// controller clears them. Both are floors, not the same work as the frame: no tree walk, sort,
// input, focus or draw numbers.
void UpdateBare(partsengine::CGUIComponent& part) {
  partsengine::CLLParts* parts = part.GetLLParts();
  for (int32_t slot = 1; slot < partsengine::CLLParts::kStateCount; ++slot)
    if (partsengine::CSprite* sprite = parts->GetSprite(slot)) sprite->Update(16);
  parts->Update(false, false, part);
}

void PartsOneByOne(benchmark::State& state, bool views) {
  partsengine::CGUIEngine engine;
  UseCountingSprites(engine);
  Fill(engine);
  auto& list = engine.GetMainScene().GetStack().GetList();
  std::vector<partsengine::CGUIComponent*> parts;
  for (int n = 1; n <= kParts; ++n) parts.push_back(list.Find(n));
  const int changing = int(state.range(0)) * kParts / 100;
  engine.Frame(16, false, false);
  const int64_t before = CountPushes(list);
  int step = 0;
  for (auto _ : state) {
    Change(list, changing, step++);
    for (partsengine::CGUIComponent* part : parts) {
      if (views)
        part->GetView()->Update(16, false, false);
      else
        UpdateBare(*part);
      part->GetModel().m_changed = false;
      part->GetLLParts()->ClearChanged();
    }
  }
  state.counters["reapplies_per_frame"] =
      double(CountPushes(list) - before) / double(std::max<int64_t>(state.iterations(), 1));
  state.SetLabel(std::to_string(state.range(0)) + " % changing, floor");
}

void BM_PartsViews(benchmark::State& state) { PartsOneByOne(state, true); }
BENCHMARK(BM_PartsViews)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_PartsFrameBare(benchmark::State& state) { PartsOneByOne(state, false); }
BENCHMARK(BM_PartsFrameBare)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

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
