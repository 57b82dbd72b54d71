// The ADV stores: a 1,000-entry log of three lines read out line by line through the library
// (functions 8 and 9, beside a 500-entry log to show the read-out is linear), saved and loaded;
// 499 scenes of 20 messages saved and loaded; each beside copying the same bytes into a vector,
// one at a time and in one block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "adv/adv_components.h"
#include "adv/vartisel_adv_engine.h"
#include "iface/library_slots.h"
#include "support/adv/adv_image_writer.h"
#include "support/adv/fake_vm.h"

namespace {

constexpr int kGetLogLineCount = 8;
constexpr int kGetLogLine = 9;

// A fresh engine whose log holds the entries, three lines of about 40 bytes each.
void FillLog(int entries) {
  vartisel::CreateVartiselADVEngine();
  vartisel::CADVLogList& log = vartisel::GetVartiselADVEngine()->Log();
  for (int e = 0; e < entries; ++e) {
    for (int line = 0; line < 3; ++line) {
      if (line > 0) log.NewLine();
      log.AddText(("message " + std::to_string(e) + " line " + std::to_string(line) +
                   " of the adventure's text")
                      .c_str(),
                  e);
    }
  }
}

std::vector<int> SavedLog() {
  omrtest::FakeVMArray array(10);
  vartisel::GetVartiselADVEngine()->Log().Save(&array);
  return array.m_ints;
}

void BM_LogReadOut(benchmark::State& state) {
  const int entries = int(state.range(0));
  FillLog(entries);
  common::CStringWrapper text;
  size_t bytes = 0;
  for (auto _ : state) {
    for (int e = 0; e < entries; ++e) {
      intptr_t count = 0;
      intptr_t entry[1] = {hll::FromInt(e)};
      vartisel::VartiselADVEngineDispatch(kGetLogLineCount, entry, &count);
      for (int line = 0; line < hll::Int(&count, 0); ++line) {
        intptr_t slots[3] = {hll::FromInt(e), hll::FromInt(line), hll::FromPointer<IString>(&text)};
        vartisel::VartiselADVEngineDispatch(kGetLogLine, slots, nullptr);
        bytes += text.Text().size();
      }
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(int64_t(state.iterations()) * entries);
  vartisel::DeleteVartiselADVEngine();
}
BENCHMARK(BM_LogReadOut)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_LogSave(benchmark::State& state) {
  FillLog(1000);
  omrtest::FakeVMArray array(10);
  for (auto _ : state)
    benchmark::DoNotOptimize(vartisel::GetVartiselADVEngine()->Log().Save(&array));
  state.counters["ints"] = double(array.m_ints.size());
  vartisel::DeleteVartiselADVEngine();
}
BENCHMARK(BM_LogSave)->Unit(benchmark::kMicrosecond);

void BM_LogLoad(benchmark::State& state) {
  FillLog(1000);
  auto array = omrtest::FakeVMArray::Ints(SavedLog());
  for (auto _ : state)
    benchmark::DoNotOptimize(vartisel::GetVartiselADVEngine()->Log().Load(array.get()));
  vartisel::DeleteVartiselADVEngine();
}
BENCHMARK(BM_LogLoad)->Unit(benchmark::kMicrosecond);

// The baselines: the saved log's bytes copied into a vector one at a time, and in one block.
void BM_LogCopyBaseline(benchmark::State& state) {
  FillLog(1000);
  const std::vector<int> saved = SavedLog();
  const auto* bytes = reinterpret_cast<const uint8_t*>(saved.data());
  const size_t size = saved.size() * 4;
  for (auto _ : state) {
    std::vector<uint8_t> copy;
    for (size_t i = 0; i < size; ++i) copy.push_back(bytes[i]);
    benchmark::DoNotOptimize(copy.data());
  }
  vartisel::DeleteVartiselADVEngine();
}
BENCHMARK(BM_LogCopyBaseline)->Unit(benchmark::kMicrosecond);

void BM_LogBlockCopyBaseline(benchmark::State& state) {
  FillLog(1000);
  const std::vector<int> saved = SavedLog();
  for (auto _ : state) {
    std::vector<int> copy(saved.begin(), saved.end());
    benchmark::DoNotOptimize(copy.data());
  }
  vartisel::DeleteVartiselADVEngine();
}
BENCHMARK(BM_LogBlockCopyBaseline)->Unit(benchmark::kMicrosecond);

// 499 scenes of 20 messages of two elements each.
std::vector<int> SceneImage() {
  omrtest::AdsImage image;
  for (int s = 0; s < 499; ++s) {
    omrtest::AdsScene& scene = image.scenes.emplace_back();
    scene.id = s;
    scene.name = "scene " + std::to_string(s);
    for (int m = 0; m < 20; ++m) {
      omrtest::AdsMessage& message = scene.messages.emplace_back();
      for (int e = 0; e < 2; ++e) {
        omrtest::AdsElement& element = message.elements.emplace_back();
        element.text = "element text of message " + std::to_string(m);
        element.head[0] = m, element.values[0] = e;
      }
    }
    scene.firstList = {1, 2, 3};
  }
  return image.Values();
}

void BM_ScenesSave(benchmark::State& state) {
  vartisel::CADVSceneKeeper scenes;
  auto image = omrtest::FakeVMArray::Ints(SceneImage());
  scenes.Load(image.get());
  omrtest::FakeVMArray array(10);
  for (auto _ : state) benchmark::DoNotOptimize(scenes.Save(&array));
  state.counters["ints"] = double(array.m_ints.size());
}
BENCHMARK(BM_ScenesSave)->Unit(benchmark::kMillisecond);

void BM_ScenesLoad(benchmark::State& state) {
  vartisel::CADVSceneKeeper scenes;
  auto image = omrtest::FakeVMArray::Ints(SceneImage());
  for (auto _ : state) benchmark::DoNotOptimize(scenes.Load(image.get()));
}
BENCHMARK(BM_ScenesLoad)->Unit(benchmark::kMillisecond);

// The baselines: the image's values copied into a vector one at a time, and in one block.
void BM_ScenesCopyBaseline(benchmark::State& state) {
  const std::vector<int> image = SceneImage();
  for (auto _ : state) {
    std::vector<int> copy;
    for (int value : image) copy.push_back(value);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_ScenesCopyBaseline)->Unit(benchmark::kMillisecond);

void BM_ScenesBlockCopyBaseline(benchmark::State& state) {
  const std::vector<int> image = SceneImage();
  for (auto _ : state) {
    std::vector<int> copy(image.begin(), image.end());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_ScenesBlockCopyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
