// PartsEngine calls through the library's table beside the same engine calls made directly: a
// million calls of GetAlpha (107) and of SetPosition (80) per iteration, cycling over 100 parts.
// The table adds the slot reading, the row lookup and the handler call; both sides find the
// part the same way.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "iface/library_slots.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "parts/library/parts_engine_library.h"
#include "support/parts/fake_parts.h"

namespace {

// Measures what calling the engine by function number costs over reaching the part directly. The
// direct loops look the part up and touch its model themselves; the table loops pack the same
// arguments into slots and call PartsEngineDispatch. An Engine must be alive throughout, as both
// routes work on the one global parts engine it creates.
constexpr int64_t kCalls = 1000000;
constexpr int32_t kParts = 100;

// The engine is created after m_host is built and deleted before m_host is destroyed. Each part
// number is requested once here, ahead of the timed loops.
struct Engine {
  Engine() {
    partsengine::CreatePartsEngine();
    for (int32_t n = 1; n <= kParts; ++n) List().Get(n);
  }
  ~Engine() { partsengine::DeletePartsEngine(); }
  static partsengine::CGUIComponentList& List() {
    return partsengine::GetPartsEngine()->GetMainScene().GetStack().GetList();
  }
  omrtest::FakePartsHost m_host;
};

void BM_DirectGetAlpha(benchmark::State& state) {
  Engine engine;
  int64_t sum = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < kCalls; ++i) {
      // Part numbers start at 1: call 99 takes part 100 and call 100 returns to part 1.
      partsengine::CGUIComponent* part = Engine::List().Get(int32_t(i % kParts) + 1);
      sum += part ? part->GetModel().m_alpha : 0;
    }
    benchmark::DoNotOptimize(sum);
  }
  // With a million calls per iteration, a time of 1 ms means 1 ns per call.
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DirectGetAlpha)->Unit(benchmark::kMillisecond);

void BM_TableGetAlpha(benchmark::State& state) {
  Engine engine;
  int64_t sum = 0;
  intptr_t slots[1];
  intptr_t result = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < kCalls; ++i) {
      slots[0] = hll::FromInt(int32_t(i % kParts) + 1);
      partsengine::PartsEngineDispatch(107, slots, &result);
      sum += hll::Int(&result, 0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_TableGetAlpha)->Unit(benchmark::kMillisecond);

void BM_DirectSetPosition(benchmark::State& state) {
  Engine engine;
  for (auto _ : state) {
    for (int64_t i = 0; i < kCalls; ++i) {
      partsengine::CGUIComponent* part = Engine::List().Get(int32_t(i % kParts) + 1);
      if (!part) continue;
      partsengine::CGUIModel& model = part->GetModel();
      // A part comes round every 100 calls, so its x moves on by 100 modulo 1024 and the equality
      // test below does not skip it on later visits within an iteration.
      const float x = float(i & 1023), y = float(i & 511);
      if (model.m_x == x && model.m_y == y) continue;
      model.m_x = x, model.m_y = y;
      model.m_changed = true;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DirectSetPosition)->Unit(benchmark::kMillisecond);

void BM_TableSetPosition(benchmark::State& state) {
  Engine engine;
  intptr_t slots[3];
  for (auto _ : state) {
    for (int64_t i = 0; i < kCalls; ++i) {
      // The slots follow argument order: part number, x, y. Floats go through FromFloat because
      // the slots are integers.
      slots[0] = hll::FromInt(int32_t(i % kParts) + 1);
      slots[1] = hll::FromFloat(float(i & 1023));
      slots[2] = hll::FromFloat(float(i & 511));
      partsengine::PartsEngineDispatch(80, slots, nullptr);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_TableSetPosition)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
