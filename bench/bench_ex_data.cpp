// EX define data at growing sizes, ten times apart in one run: loading an activity text of
// 500 / 5,000 / 50,000 parts against making the same parts directly, and reading 1 / 10 / 100 MB
// of ordinary define-data text against one bare pass over the same bytes. Per-item time should
// stay flat as the size grows.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "data/ex_reader.h"
#include "parts/core/activity.h"
#include "platform/codepage.h"
#include "support/flood_names.h"
#include "support/parts/fake_parts.h"

namespace {

// An activity of n parts, one line "* pK" each; with chosen names, names that share the low 17
// bits of FNV-1a, the case a weak hash would make quadratic.
std::string ActivityText(int32_t parts, bool chosen = false) {
  std::string text = platform::Sys("アクティビティ") + std::string("\n");
  if (chosen) {
    for (const std::string& name : omrtest::LowBitCollisions(size_t(parts), 17))
      text += "* " + name + "\n";
    return text;
  }
  for (int32_t i = 0; i < parts; ++i) text += "* p" + std::to_string(i) + "\n";
  return text;
}

void BM_ActivityLoad(benchmark::State& state) {
  const int32_t parts = int32_t(state.range(0));
  const std::string text = ActivityText(parts, state.range(1) != 0);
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
// nodes in blocks of one definition each, every name new. With a #define, each array's
// expression uses it.
std::string DefineText(size_t bytes, bool withDefine = false) {
  std::string text = withDefine ? "#define SCALE = 4\n" : "";
  text.reserve(bytes + 256);
  int32_t block = 0;
  while (text.size() < bytes) {
    const std::string n = std::to_string(block++);
    text += "int_" + n + " = " + n + "\n";
    text += "str_" + n + " = \"text of " + n + "\"\n";
    text +=
        "arr_" + n + " = [1, 2.5, \"three\", (" + (withDefine ? "SCALE" : "4") + " * " + n + ")]\n";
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
  const std::string text = DefineText(size_t(state.range(0)) << 20, state.range(1) != 0);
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
  state.counters["define"] = double(state.range(1));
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

// One tree "t" whose root has the named children.
std::string TreeText(const std::vector<std::string>& names) {
  std::string text = "t\n";
  for (const std::string& name : names) text += "* " + name + "\n";
  return text;
}

void ReadTree(benchmark::State& state, const std::string& text, size_t children) {
  for (auto _ : state) {
    exfile::CEXReader* reader = new exfile::CEXReader();
    if (!reader->LoadText(text.data(), text.size())) state.SkipWithError("load failed");
    reader->Release();
  }
  state.counters["per_child"] =
      benchmark::Counter(double(children), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

// Children whose names share the low 17 bits of FNV-1a (every index slot up to 2^17 slots).
void BM_ExTreeChosenNames(benchmark::State& state) {
  const size_t children = size_t(state.range(0));
  ReadTree(state, TreeText(omrtest::LowBitCollisions(children, 17)), children);
}

// The baseline: as many children of ordinary names ("n<i>_abc", as long as the chosen ones).
void BM_ExTreeBaseline_OrdinaryNames(benchmark::State& state) {
  const size_t children = size_t(state.range(0));
  std::vector<std::string> names;
  for (size_t i = 0; i < children; ++i) names.push_back("n" + std::to_string(i) + "_abc");
  ReadTree(state, TreeText(names), children);
}

}  // namespace

// Up to the parts one activity may make; the second argument gives the parts names chosen to
// share a slot under an unkeyed hash.
BENCHMARK(BM_ActivityLoad)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActivityBaseline_MakeParts)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
// The second argument puts a #define in the text, so that the reader records and replaces it.
BENCHMARK(BM_ExTextRead)
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({1, 1})
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExTextBaseline_Scan)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ExTreeChosenNames)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExTreeBaseline_OrdinaryNames)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
