// Activities made from define-data text through the PartsEngine table: N parts without a type
// section (each becomes a push button) beside the bare baseline of N plain parts (type 10), each
// loaded into a fresh engine. Reported per part: the time, and the heap the loaded activity holds
// (glibc's count of bytes in use, before and after), so sizes 10 times apart compare at a glance,
// and the page faults the load took: a size run once meets fresh pages where a size run many
// times reuses the ones its last round freed, which shows as a higher time per part.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "iface/library_table.h"
#include "parts/core/parts_component.h"
#include "parts/library/parts_engine_library.h"
#include "parts_bench_engine.h"
#include "platform/codepage.h"
#include "platform/string_wrapper.h"
#include "support/parts/fake_parts.h"

namespace {

using partsbench::Engine;
using partsbench::Row;

// The activity text: one top part per line pair, typed (plain parts) or without a type section.
std::string ActivityText(int32_t parts, bool typed) {
  std::string text = std::string(platform::Sys("アクティビティ")) + "\r\n";
  for (int32_t k = 0; k < parts; ++k) {
    text += "*\tp" + std::to_string(k) + "\r\n";
    text += std::string("*\t*\t") + platform::Sys("閉じている = 0") + "\r\n";
    if (typed) {
      text += std::string("*\t*\t") + platform::Sys("種類別情報") + "\r\n";
      text += std::string("*\t*\t*\t") + platform::Sys("パーツタイプ = 10") + "\r\n";
    }
  }
  return text;
}

long MinorFaults() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void Load(benchmark::State& state, bool typed) {
  static const int32_t kLoad = Row("CreateActivityFromText");
  const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
  const int32_t parts = int32_t(state.range(0));
  const std::string text = ActivityText(parts, typed);
  double heldPerPart = 0, faultsPerPart = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Engine engine;
      common::CStringWrapper name("act"), body(text);
      intptr_t slots[2] = {hll::FromPointer<IString>(&name), hll::FromPointer<IString>(&body)};
      intptr_t result = 0;
      const size_t before = HeapInUse();
      const long faults = MinorFaults();
      state.ResumeTiming();
      table.Call(kLoad, slots, &result);
      state.PauseTiming();
      faultsPerPart = double(MinorFaults() - faults) / parts;
      if (hll::Int(&result, 0) != 1) state.SkipWithError("the activity was refused");
      heldPerPart = double(HeapInUse() - before) / parts;
    }
    state.ResumeTiming();
  }
  state.counters["parts"] = parts;
  state.counters["held_bytes_per_part"] = heldPerPart;
  state.counters["page_faults_per_part"] = faultsPerPart;
  state.counters["per_part"] = benchmark::Counter(
      double(parts), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ActivityPlainParts(benchmark::State& state) { Load(state, true); }
BENCHMARK(BM_ActivityPlainParts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ActivityUntypedParts(benchmark::State& state) { Load(state, false); }
BENCHMARK(BM_ActivityUntypedParts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
