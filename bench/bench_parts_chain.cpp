// Part trees built by a script's SetParent calls through the PartsEngine table: a chain of N
// parts (SetParent(k + 1, k) for k = 1 .. N - 1), beside the bare baseline of the same parts made
// by a setter (SetZ) and linked by nothing but their controller's root, and beside the same
// SetParent calls making every part a child of part 1 (one level deep, one long child list);
// then one frame of the chain and the deletion of its parts, each beside the same for the flat
// tree. Per-part time is reported as a counter, so sizes 10 times apart compare at a glance.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "iface/library_table.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "parts/library/parts_engine_library.h"
#include "support/parts/fake_parts.h"

namespace {

int32_t Row(const char* name) {
  const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
  for (size_t i = 0; i < table.functions.size(); ++i)
    if (std::strcmp(table.functions[i].name, name) == 0) return int32_t(i);
  std::abort();
}

struct Engine {
  Engine() { partsengine::CreatePartsEngine(); }
  ~Engine() { partsengine::DeletePartsEngine(); }
  omrtest::FakePartsHost m_host;
};

enum class Shape { kChain, kFlat, kMadeOnly };

// What the script's loop does: SetParent(k + 1, k), SetParent(k + 1, 1) for the flat tree, or
// SetZ(k + 1, 1) for parts only made.
void Build(int32_t parts, Shape shape) {
  static const int32_t kSetParent = Row("SetParent");
  static const int32_t kSetZ = Row("SetZ");
  const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
  intptr_t slots[2];
  for (int32_t k = 1; k < parts; ++k) {
    slots[0] = hll::FromInt(k + 1);
    slots[1] = hll::FromInt(shape == Shape::kChain ? k : 1);
    table.Call(shape == Shape::kMadeOnly ? kSetZ : kSetParent, slots, nullptr);
  }
}

void SetFigures(benchmark::State& state, int32_t parts) {
  state.counters["parts"] = parts;
  state.counters["per_part"] = benchmark::Counter(
      double(parts), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BuildTree(benchmark::State& state, Shape shape) {
  const int32_t parts = int32_t(state.range(0));
  // Once untimed, so that no run pays for the first touch of the heap's pages.
  {
    Engine engine;
    Build(parts, shape);
  }
  for (auto _ : state) {
    state.PauseTiming();
    {
      Engine engine;
      state.ResumeTiming();
      Build(parts, shape);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  SetFigures(state, parts);
}

void BM_ChainBySetParent(benchmark::State& state) { BuildTree(state, Shape::kChain); }
BENCHMARK(BM_ChainBySetParent)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MadeBySetZ(benchmark::State& state) { BuildTree(state, Shape::kMadeOnly); }
BENCHMARK(BM_MadeBySetZ)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FlatBySetParent(benchmark::State& state) { BuildTree(state, Shape::kFlat); }
BENCHMARK(BM_FlatBySetParent)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One frame of the engine once the tree stands.
void Frame(benchmark::State& state, Shape shape) {
  const int32_t parts = int32_t(state.range(0));
  Engine engine;
  Build(parts, shape);
  for (auto _ : state) partsengine::GetPartsEngine()->Frame(16, false, false);
  SetFigures(state, parts);
}

void BM_ChainFrame(benchmark::State& state) { Frame(state, Shape::kChain); }
BENCHMARK(BM_ChainFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FlatFrame(benchmark::State& state) { Frame(state, Shape::kFlat); }
BENCHMARK(BM_FlatFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Deleting every part of the tree, as the script's DeleteParts of each number from the top.
void Delete(benchmark::State& state, Shape shape) {
  static const int32_t kDeleteParts = Row("DeleteParts");
  const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
  const int32_t parts = int32_t(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      Engine engine;
      Build(parts, shape);
      state.ResumeTiming();
      intptr_t slots[1];
      for (int32_t k = 1; k <= parts; ++k) {
        slots[0] = hll::FromInt(k);
        table.Call(kDeleteParts, slots, nullptr);
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  SetFigures(state, parts);
}

void BM_ChainDelete(benchmark::State& state) { Delete(state, Shape::kChain); }
BENCHMARK(BM_ChainDelete)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FlatDelete(benchmark::State& state) { Delete(state, Shape::kFlat); }
BENCHMARK(BM_FlatDelete)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
