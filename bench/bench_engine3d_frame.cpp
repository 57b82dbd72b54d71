// The 3-D library's frame: the model update and view build of 1,000 playing instances in one
// plug-in, beside the same 1,000 spread over 8 plug-ins of 125 (the per-plug-in cost; target
// 1.2x at most); and the save and load of the 1,000-instance scene state, beside writing the
// same bytes with the image writer alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/murl_app.h"
#include "platform/file_image.h"
#include "support/engine3d/plugin_rig.h"
#include "support/message_capture.h"

namespace {

constexpr int kInstances = 1000;

// A library with the plug-ins given, drawing, holding kInstances playing instances between them.
struct Rig {
  explicit Rig(int plugins) {
    murlengine::InitLibrary(&rig.m_supplier);
    for (int p = 0; p < plugins; ++p) {
      if (murlengine::CreatePlugin() != p) std::abort();
      murlengine::SetDrawMode(p, 1);
      murlengine::CQuarlModel& model = Plugin(p)->Engine().Model();
      for (int i = 0; i < kInstances / plugins; ++i) {
        const int32_t n = model.m_instances.CreateInstance(model.GetDetection());
        murlengine::CInstance& instance = *model.m_instances.GetInstance(n);
        instance.m_motionState.m_mode = 2;
        instance.m_motionState.m_end = instance.m_motionState.m_loopEnd = 60;
      }
    }
  }
  ~Rig() { murlengine::DeleteLibrary(); }
  murlengine::CPlugin* Plugin(int p) { return murlengine::GetApp()->GetPlugin(p); }
  // One frame 16 ms after the last: the update the script drives, then every plug-in's build.
  void Frame() {
    rig.m_system.m_time += 16;
    if (!murlengine::GetApp()->Update()) std::abort();
    for (murlengine::CPlugin* plugin : murlengine::GetApp()->Plugins())
      if (!plugin->Build()) std::abort();
  }

  omrtest::MessageCapture boxes;
  omrtest::PluginRig rig;
};

void BM_FrameOnePlugin(benchmark::State& state) {
  Rig rig(1);
  for (auto _ : state) rig.Frame();
  state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_FrameOnePlugin)->Unit(benchmark::kMicrosecond);

void BM_FrameEightPlugins(benchmark::State& state) {
  Rig rig(8);
  for (auto _ : state) rig.Frame();
  state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_FrameEightPlugins)->Unit(benchmark::kMicrosecond);

// The scene of the rig's plug-in 0, as saved.
std::vector<uint8_t> SavedScene(Rig&) {
  fileimage::CFileImageMaker out;
  if (!murlengine::SavePluginState(0, out)) std::abort();
  return out.GetImage();
}

void BM_SceneStateSave(benchmark::State& state) {
  Rig rig(1);
  for (auto _ : state) {
    fileimage::CFileImageMaker out;
    if (!murlengine::SavePluginState(0, out)) std::abort();
    benchmark::DoNotOptimize(out.GetImage().data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(SavedScene(rig).size()));
}
BENCHMARK(BM_SceneStateSave)->Unit(benchmark::kMicrosecond);

// The baseline: the same bytes written 32 bits at a time by the writer, with no scene behind.
void BM_SceneStateSaveBare(benchmark::State& state) {
  Rig rig(1);
  const std::vector<uint8_t> image = SavedScene(rig);
  std::vector<int32_t> words(image.size() / 4);
  std::memcpy(words.data(), image.data(), words.size() * 4);
  for (auto _ : state) {
    fileimage::CFileImageMaker out;
    for (int32_t word : words) out.WriteInt(word);
    out.WriteBytes(image.data() + words.size() * 4, int64_t(image.size() % 4));
    benchmark::DoNotOptimize(out.GetImage().data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(image.size()));
}
BENCHMARK(BM_SceneStateSaveBare)->Unit(benchmark::kMicrosecond);

// Loaded over the same plug-in: its instances are reused, as a game's reload does.
void BM_SceneStateLoad(benchmark::State& state) {
  Rig rig(1);
  const std::vector<uint8_t> image = SavedScene(rig);
  for (auto _ : state) {
    fileimage::CFileImageAnalyser in(image.data(), image.size());
    if (!murlengine::LoadPluginState(0, in)) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(image.size()));
}
BENCHMARK(BM_SceneStateLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
