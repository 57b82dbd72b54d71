// MurlEngine instance calls through the library table (the scale getter 24 and the position
// setter 15), a million each, beside the same calls made directly on the instance the library
// finds: the table's own cost per call (target 2x at most).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine3d/core/instance.h"
#include "engine3d/core/murl_app.h"
#include "engine3d/library/murl_table.h"
#include "iface/library_slots.h"
#include "support/engine3d/plugin_rig.h"
#include "support/message_capture.h"

namespace {

constexpr int64_t kCalls = 1000000;

// A library with plug-in 0 holding instance 0.
struct Rig {
  Rig() {
    murlengine::InitLibrary(&rig.m_supplier);
    if (murlengine::CreatePlugin() != 0) std::abort();
    murlengine::CQuarlModel& model = murlengine::GetApp()->GetPlugin(0)->Engine().Model();
    if (model.m_instances.CreateInstance(model.GetDetection()) != 0) std::abort();
  }
  ~Rig() { murlengine::DeleteLibrary(); }

  omrtest::MessageCapture boxes;
  omrtest::PluginRig rig;
};

// What a direct caller does: find the plug-in's instance, then call it.
murlengine::CInstance* Find(int32_t plugin, int32_t instance) {
  murlengine::CApp* app = murlengine::GetApp();
  murlengine::CPlugin* p = app ? app->GetPlugin(plugin) : nullptr;
  return p ? p->Engine().Model().m_instances.GetInstance(instance) : nullptr;
}

void BM_ScaleThroughTable(benchmark::State& state) {
  Rig rig;
  intptr_t arguments[2] = {hll::FromInt(0), hll::FromInt(0)};
  intptr_t cell = 0;
  for (auto _ : state) {
    murlengine::MurlEngineDispatch(24, arguments, &cell);
    benchmark::DoNotOptimize(cell);
  }
}
BENCHMARK(BM_ScaleThroughTable)->Iterations(kCalls);

void BM_ScaleDirect(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    murlengine::CInstance* instance = Find(0, 0);
    float scale = instance ? instance->m_scale.x : 1.0f;
    benchmark::DoNotOptimize(scale);
  }
}
BENCHMARK(BM_ScaleDirect)->Iterations(kCalls);

// The position changes every call, so each one stores it.
void BM_PositionThroughTable(benchmark::State& state) {
  Rig rig;
  intptr_t arguments[5] = {hll::FromInt(0), hll::FromInt(0), 0, hll::FromFloat(2.0f),
                           hll::FromFloat(-3.0f)};
  intptr_t cell = 0;
  int64_t n = 0;
  for (auto _ : state) {
    arguments[2] = hll::FromFloat(float(++n & 1));
    murlengine::MurlEngineDispatch(15, arguments, &cell);
    benchmark::DoNotOptimize(cell);
  }
}
BENCHMARK(BM_PositionThroughTable)->Iterations(kCalls);

void BM_PositionDirect(benchmark::State& state) {
  Rig rig;
  int64_t n = 0;
  for (auto _ : state) {
    murlengine::CInstance* instance = Find(0, 0);
    if (instance) instance->SetPosition(float(++n & 1), 2.0f, -3.0f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PositionDirect)->Iterations(kCalls);

}  // namespace

BENCHMARK_MAIN();
