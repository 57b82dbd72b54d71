// Part trees built by a script's SetParent calls through the PartsEngine table: a chain of N
// parts (SetParent(k + 1, k) for k = 1 .. N - 1), beside the bare baseline of the same parts made
// by a setter (SetZ) and linked by nothing but their controller's root, and beside the same
// SetParent calls making every part a child of part 1 (one level deep, one long child list);
// then one frame of the chain and the deletion of its parts, each beside the same for the flat
// tree; the chain built bottom-up (part 1 deepest) deleted leaf first by the script and by the
// engine's end, beside the flat tree's. Then a part's child list on its own (appending new numbers,
// taking them out from the front and from the back) and the reload of a saved chain, flat tree and
// made-only parts, each beside the bare baseline of the same numbers pushed into a plain vector.
// The made-only parts again with numbers 20,753 apart (each in a block of numbers of its own):
// made, one frame and reloaded, beside the same for numbers next to each other. Last, the chain
// reloaded from a state whose deepest part lists the top part once a part.
// Per-part time is reported as a counter, so sizes 10 times apart compare at a glance.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "iface/library_table.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/gui_model.h"
#include "parts/core/parts_component.h"
#include "parts/library/parts_engine_library.h"
#include "parts_bench_engine.h"
#include "support/parts/fake_parts.h"
#include "support/parts/int_array.h"

namespace {

using partsbench::Engine;
using partsbench::Row;

enum class Shape { kChain, kFlat, kMadeOnly, kChainUp, kSparse };

// Numbers of sparse parts lie this far apart, from 100 on.
constexpr int32_t kSparseStep = 20753;

// What the script's loop does: SetParent(k + 1, k), SetParent(k + 1, 1) for the flat tree,
// SetZ(k + 1, 1) for parts only made, SetParent(k, k + 1) for the chain built bottom-up (part 1
// deepest, so deleting in number order takes a leaf each time), or SetZ(100 + 20,753 k, 1) for
// sparse parts.
void Build(int32_t parts, Shape shape) {
  static const int32_t kSetParent = Row("SetParent");
  static const int32_t kSetZ = Row("SetZ");
  const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
  intptr_t slots[2];
  for (int32_t k = 1; k < parts; ++k) {
    slots[0] = hll::FromInt(shape == Shape::kChainUp  ? k
                            : shape == Shape::kSparse ? 100 + kSparseStep * k
                                                      : k + 1);
    slots[1] = hll::FromInt(shape == Shape::kChain ? k : shape == Shape::kChainUp ? k + 1 : 1);
    const bool made = shape == Shape::kMadeOnly || shape == Shape::kSparse;
    table.Call(made ? kSetZ : kSetParent, slots, nullptr);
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

void BM_SparseBySetZ(benchmark::State& state) { BuildTree(state, Shape::kSparse); }
BENCHMARK(BM_SparseBySetZ)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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

void BM_MadeFrame(benchmark::State& state) { Frame(state, Shape::kMadeOnly); }
BENCHMARK(BM_MadeFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SparseFrame(benchmark::State& state) { Frame(state, Shape::kSparse); }
BENCHMARK(BM_SparseFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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

void BM_ChainUpDelete(benchmark::State& state) { Delete(state, Shape::kChainUp); }
BENCHMARK(BM_ChainUpDelete)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The engine deleted with every part in it, as the end of a run deletes it.
void Teardown(benchmark::State& state, Shape shape) {
  const int32_t parts = int32_t(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<Engine> engine;
    engine.emplace();
    Build(parts, shape);
    state.ResumeTiming();
    engine.reset();
  }
  SetFigures(state, parts);
}

void BM_ChainUpTeardown(benchmark::State& state) { Teardown(state, Shape::kChainUp); }
BENCHMARK(BM_ChainUpTeardown)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FlatTeardown(benchmark::State& state) { Teardown(state, Shape::kFlat); }
BENCHMARK(BM_FlatTeardown)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/* ===== one child list ===== */

// The bare baseline: the same numbers pushed into a plain vector, reserved nothing.
void BM_NumbersIntoVector(benchmark::State& state) {
  const int32_t parts = int32_t(state.range(0));
  for (auto _ : state) {
    std::vector<int32_t> numbers;
    for (int32_t k = 1; k <= parts; ++k) numbers.push_back(k);
    benchmark::DoNotOptimize(numbers.data());
  }
  SetFigures(state, parts);
}
BENCHMARK(BM_NumbersIntoVector)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

enum class Removal { kNone, kFromFront, kFromBack };

// A model's list built by appending new numbers, then (untimed or timed) emptied again.
void ChildList(benchmark::State& state, Removal removal) {
  const int32_t parts = int32_t(state.range(0));
  for (auto _ : state) {
    partsengine::CGUIModel model;
    if (removal != Removal::kNone) state.PauseTiming();
    for (int32_t k = 1; k <= parts; ++k) model.AppendChild(k);
    if (removal != Removal::kNone) state.ResumeTiming();
    if (removal == Removal::kFromFront)
      for (int32_t k = 1; k <= parts; ++k) model.RemoveChild(k);
    if (removal == Removal::kFromBack)
      for (int32_t k = parts; k >= 1; --k) model.RemoveChild(k);
    benchmark::DoNotOptimize(model.m_children.size());
    state.PauseTiming();  // the model's release is not the list's work
    model = partsengine::CGUIModel();
    state.ResumeTiming();
  }
  SetFigures(state, parts);
}

void BM_ChildListAppend(benchmark::State& state) { ChildList(state, Removal::kNone); }
BENCHMARK(BM_ChildListAppend)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ChildListRemoveFront(benchmark::State& state) { ChildList(state, Removal::kFromFront); }
BENCHMARK(BM_ChildListRemoveFront)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

void BM_ChildListRemoveBack(benchmark::State& state) { ChildList(state, Removal::kFromBack); }
BENCHMARK(BM_ChildListRemoveBack)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

/* ===== reload ===== */

// The engine's saved state of the tree, loaded back: every part read, then the tree relinked
// from the main root.
void Reload(benchmark::State& state, Shape shape) {
  const int32_t parts = int32_t(state.range(0));
  Engine engine;
  Build(parts, shape);
  omrtest::IntArray saved;
  if (!partsengine::GetPartsEngine()->SaveState(&saved)) std::abort();
  for (auto _ : state)
    if (!partsengine::GetPartsEngine()->LoadState(&saved)) std::abort();
  SetFigures(state, parts);
}

void BM_ChainReload(benchmark::State& state) { Reload(state, Shape::kChain); }
BENCHMARK(BM_ChainReload)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FlatReload(benchmark::State& state) { Reload(state, Shape::kFlat); }
BENCHMARK(BM_FlatReload)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MadeReload(benchmark::State& state) { Reload(state, Shape::kMadeOnly); }
BENCHMARK(BM_MadeReload)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SparseReload(benchmark::State& state) { Reload(state, Shape::kSparse); }
BENCHMARK(BM_SparseReload)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The chain's state with its deepest part's stored list naming the top part once a part, as a
// hostile save may hold it: the relink passes over every entry (one debug line a load), beside
// BM_ChainReload, the same chain with that list empty.
void BM_ChainReloadLeafListsTop(benchmark::State& state) {
  const int32_t parts = int32_t(state.range(0));
  Engine engine;
  Build(parts, Shape::kChain);
  auto& list = partsengine::GetPartsEngine()->GetMainScene().GetStack().GetList();
  list.Find(parts)->GetModel().m_children = std::vector<int32_t>(size_t(parts), 1);
  omrtest::IntArray saved;
  if (!partsengine::GetPartsEngine()->SaveState(&saved)) std::abort();
  for (auto _ : state)
    if (!partsengine::GetPartsEngine()->LoadState(&saved)) std::abort();
  SetFigures(state, parts);
}
BENCHMARK(BM_ChainReloadLeafListsTop)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
