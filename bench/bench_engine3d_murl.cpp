// MurlEngine calls through the library's table, as the VM makes them (the table held, the entry
// looked up by position), beside the same reads made directly on the engines: a million calls
// of GetDrawMode (229) and of IsSuspended (312) per iteration, cycling over 8 plug-ins with one
// number in 9 that names no plug-in. Both sides run the same plug-in check; the table adds the
// slot reading, the entry lookup and the handler call (target: 2x at most). Likewise for an
// instance: a million calls of GetInstanceScaleX (24) and of SetInstancePos (15) on instance 0
// of plug-in 0, beside the same instance calls made directly after the same lookup.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "engine3d/core/instance.h"
#include "engine3d/core/murl_app.h"
#include "engine3d/library/murl_table.h"
#include "iface/library_slots.h"
#include "support/engine3d/fake_quarl_view.h"
#include "support/engine3d/plugin_rig.h"
#include "support/message_capture.h"

namespace {

constexpr int64_t kCalls = 1000000;
constexpr int32_t kPlugins = 8;
constexpr int32_t kNumbers = kPlugins + 1;  // the last one is no plug-in

// The engine of a live plug-in, as every function's plug-in check finds it.
murlengine::CQuarlEngine* Engine(int32_t number) {
  murlengine::CPlugin* plugin = murlengine::GetApp()->GetPlugin(number);
  return plugin ? &plugin->Engine() : nullptr;
}

struct Rig {
  Rig() {
    murlengine::InitLibrary(&rig.m_supplier);
    for (int32_t p = 0; p < kPlugins; ++p) {
      if (murlengine::CreatePlugin() != p) std::abort();
      // Every other plug-in draws; every third is suspended.
      if (p % 2 == 0 && !murlengine::SetDrawMode(p, 1)) std::abort();
      if (p % 3 == 0 && !murlengine::GetApp()->GetPlugin(p)->Engine().Suspend()) std::abort();
    }
    murlengine::CQuarlModel& model = Engine(0)->Model();
    if (model.m_instances.CreateInstance(model.GetDetection()) != 0) std::abort();
  }
  ~Rig() { murlengine::DeleteLibrary(); }

  omrtest::MessageCapture boxes;
  omrtest::ScopedFakeView view;
  omrtest::PluginRig rig;
};

void BM_DirectGetDrawMode(benchmark::State& state) {
  Rig rig;
  int64_t sum = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < kCalls; ++i) {
      murlengine::CQuarlEngine* engine = Engine(int32_t(i % kNumbers));
      sum += engine ? engine->GetDrawMode() : -1;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DirectGetDrawMode)->Unit(benchmark::kMillisecond);

void BM_TableGetDrawMode(benchmark::State& state) {
  Rig rig;
  const hll::LibraryTable& table = murlengine::MurlEngineLibrary();
  int64_t sum = 0;
  intptr_t slots[1];
  intptr_t result = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < kCalls; ++i) {
      slots[0] = hll::FromInt(int32_t(i % kNumbers));
      table.Call(229, slots, &result);
      sum += hll::Int(&result, 0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_TableGetDrawMode)->Unit(benchmark::kMillisecond);

void BM_DirectIsSuspended(benchmark::State& state) {
  Rig rig;
  int64_t sum = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < kCalls; ++i) {
      murlengine::CQuarlEngine* engine = Engine(int32_t(i % kNumbers));
      sum += engine && engine->m_suspended ? 1 : 0;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DirectIsSuspended)->Unit(benchmark::kMillisecond);

void BM_TableIsSuspended(benchmark::State& state) {
  Rig rig;
  const hll::LibraryTable& table = murlengine::MurlEngineLibrary();
  int64_t sum = 0;
  intptr_t slots[1];
  intptr_t result = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < kCalls; ++i) {
      slots[0] = hll::FromInt(int32_t(i % kNumbers));
      table.Call(312, slots, &result);
      sum += hll::Int(&result, 0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_TableIsSuspended)->Unit(benchmark::kMillisecond);

// The instance of a live plug-in, as every instance function's checks find it.
murlengine::CInstance* Instance(int32_t plugin, int32_t instance) {
  murlengine::CQuarlEngine* engine = Engine(plugin);
  return engine ? engine->Model().m_instances.GetInstance(instance) : nullptr;
}

void BM_DirectGetInstanceScaleX(benchmark::State& state) {
  Rig rig;
  float sum = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < kCalls; ++i) {
      murlengine::CInstance* instance = Instance(0, 0);
      sum += instance ? instance->m_scale.x : 1.0f;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DirectGetInstanceScaleX)->Unit(benchmark::kMillisecond);

void BM_TableGetInstanceScaleX(benchmark::State& state) {
  Rig rig;
  const hll::LibraryTable& table = murlengine::MurlEngineLibrary();
  float sum = 0;
  intptr_t slots[2] = {hll::FromInt(0), hll::FromInt(0)};
  intptr_t result = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < kCalls; ++i) {
      table.Call(24, slots, &result);
      sum += hll::Float(&result, 0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_TableGetInstanceScaleX)->Unit(benchmark::kMillisecond);

// The x coordinate changes every call, so each call stores the position under its lock.
void BM_DirectSetInstancePos(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    for (int64_t i = 0; i < kCalls; ++i) {
      murlengine::CInstance* instance = Instance(0, 0);
      if (instance) instance->SetPosition(float(i & 1), 2.0f, -3.0f);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DirectSetInstancePos)->Unit(benchmark::kMillisecond);

void BM_TableSetInstancePos(benchmark::State& state) {
  Rig rig;
  const hll::LibraryTable& table = murlengine::MurlEngineLibrary();
  intptr_t slots[5] = {hll::FromInt(0), hll::FromInt(0), 0, hll::FromFloat(2.0f),
                       hll::FromFloat(-3.0f)};
  intptr_t result = 0;
  int64_t sum = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < kCalls; ++i) {
      slots[2] = hll::FromFloat(float(i & 1));
      table.Call(15, slots, &result);
      sum += hll::Int(&result, 0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_TableSetInstancePos)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
