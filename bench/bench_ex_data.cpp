// EX define data at growing sizes, ten times apart in one run: loading an activity text of
// 500 / 5,000 / 50,000 parts against making the same parts directly, and reading 1 / 10 / 100 MB
// of ordinary define-data text against one bare pass over the same bytes. Per-item time should
// stay flat as the size grows.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "data/ex_reader.h"
#include "parts/core/activity.h"
#include "platform/codepage.h"
#include "support/parts/fake_parts.h"

namespace {

// An activity of n parts, one line "* pK" each, as the slow case was written.
std::string ActivityText(int32_t parts) {
  std::string text = platform::Sys("アクティビティ") + std::string("\n");
  for (int32_t i = 0; i < parts; ++i) text += "* p" + std::to_string(i) + "\n";
  return text;
}

void BM_ActivityLoad(benchmark::State& state) {
  const int32_t parts = int32_t(state.range(0));
  const std::string text = ActivityText(parts);
  for (auto _ : state) {
    omrtest::PartsWorld world;
    partsengine::CActivityData activity;
    if (!activity.LoadFromImage(text.data(), text.size(), world.m_list))
      state.SkipWithError("load failed");
  }
  state.counters["parts"] = double(parts);
  state.counters["per_part"] = benchmark::Counter(
      double(parts), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The bare baseline: the same parts made in a fresh world under automatic numbers, as the
// activity reader makes them.
void BM_ActivityBaseline_MakeParts(benchmark::State& state) {
  const int32_t parts = int32_t(state.range(0));
  for (auto _ : state) {
    omrtest::PartsWorld world;
    for (int32_t i = 1; i <= parts; ++i)
      benchmark::DoNotOptimize(world.Get(world.m_list->GetAutomaticNumbers().Allocate()));
  }
  state.counters["parts"] = double(parts);
  state.counters["per_part"] = benchmark::Counter(
      double(parts), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Ordinary define data of about `bytes` bytes: integers, strings, arrays, table rows and tree
// nodes in blocks of one definition each, every name new.
std::string DefineText(size_t bytes) {
  std::string text;
  text.reserve(bytes + 256);
  int32_t block = 0;
  while (text.size() < bytes) {
    const std::string n = std::to_string(block++);
    text += "int_" + n + " = " + n + "\n";
    text += "str_" + n + " = \"text of " + n + "\"\n";
    text += "arr_" + n + " = [1, 2.5, \"three\", (4 * " + n + ")]\n";
    text += "tbl_" + n + "(key int id, string name, float rate = 1.5)\n{\n";
    for (int r = 0; r < 4; ++r) text += "  " + std::to_string(r) + ", \"row\", ;\n";
    text += "}\n";
    text += "tree_" + n + "\n* node\n** leaf_a = 1\n** leaf_b = \"b\"\n* other = 2.0\n";
  }
  return text;
}

size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void BM_ExTextRead(benchmark::State& state) {
  const std::string text = DefineText(size_t(state.range(0)) << 20);
  size_t held = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    exfile::CEXReader* reader = new exfile::CEXReader();
    if (!reader->LoadText(text.data(), text.size())) state.SkipWithError("load failed");
    held = HeapInUse() - before;
    reader->Release();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["MB"] = double(state.range(0));
  // What the loaded set holds, per byte of text.
  state.counters["held_per_byte"] = double(held) / double(text.size());
}

// The bare baseline: one pass over the same bytes that looks at each of them.
void BM_ExTextBaseline_Scan(benchmark::State& state) {
  const std::string text = DefineText(size_t(state.range(0)) << 20);
  for (auto _ : state) {
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["MB"] = double(state.range(0));
}

}  // namespace

// Up to the parts one activity may make.
BENCHMARK(BM_ActivityLoad)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActivityBaseline_MakeParts)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExTextRead)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExTextBaseline_Scan)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
