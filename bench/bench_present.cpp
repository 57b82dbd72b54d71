// Presents a second: the direct frame (client = view) and the scaled frame (render texture and
// quad) through the presentation object, next to the bare engine calls of a direct frame. The
// engine records its calls, so all three measure the presentation's own work on top of that.
#include <benchmark/benchmark.h>

#include "app/surface_updater.h"
#include "support/recording_graph_engine.h"

namespace {

struct Rig {
  explicit Rig(halm0::Size client) {
    updater.SetEngineMaker([this](const halm0::GraphEngineRequest&) {
      engine.AddRef();
      return static_cast<IGraphEngine*>(&engine);
    });
    updater.SetViewSize({1024, 768});
    updater.SetClientSize(client);
    updater.GetGraphEngine(nullptr, nullptr, false)->Release();
  }
  omrtest::RecordingGraphEngine engine;
  halm0::CSurfaceUpdater updater;
};

void BM_BareDirectFrame(benchmark::State& state) {
  omrtest::RecordingGraphEngine engine;
  for (auto _ : state) {
    engine.m_calls.clear();
    bool ok = engine.BeginFrame();
    engine.ResetRenderState();
    ok = ok && engine.SetBackBufferTarget() && engine.DrawListeners() && engine.EndFrame() &&
         engine.Present();
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_BareDirectFrame);

void PresentLoop(benchmark::State& state, halm0::Size client) {
  Rig rig(client);
  rig.updater.Present(nullptr, nullptr, 0, false);
  for (auto _ : state) {
    rig.engine.m_calls.clear();
    benchmark::DoNotOptimize(rig.updater.Present(nullptr, nullptr, 0, false));
  }
  state.counters["created"] = rig.engine.CreatedObjects();
}

void BM_PresentDirect(benchmark::State& state) { PresentLoop(state, {1024, 768}); }
BENCHMARK(BM_PresentDirect);

void BM_PresentScaled(benchmark::State& state) { PresentLoop(state, {1920, 1080}); }
BENCHMARK(BM_PresentScaled);

}  // namespace

BENCHMARK_MAIN();
