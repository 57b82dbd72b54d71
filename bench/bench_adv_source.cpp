// The ADV source reader on a generated 1 MB scene file: tokenized, parsed, and every function's
// conditions listed and expanded with all outcomes true; beside it, as the baseline, the EX text
// analyser reading 1 MB of define-data text into a fresh set. Both report bytes per second.
#include <benchmark/benchmark.h>

#include <string>

#include "adv/adv_syntax.h"
#include "data/ex_text_analyser.h"
#include "support/adv/qev_writer.h"

namespace {

constexpr size_t kSize = 1 << 20;

// Values, strings, arrays and small tables, until the text reaches the size.
std::string DefineDataText(size_t bytes) {
  std::string out;
  for (int n = 0; out.size() < bytes; ++n) {
    const std::string i = std::to_string(n);
    out += "value" + i + " = " + std::to_string(n * 7 % 1000) + "\n";
    out += "name" + i + " = \"scene text " + i + "\"\n";
    out += "list" + i + " = [1, 2, 3, " + i + "]\n";
    out +=
        "table" + i + "(key int id, string text, float rate) { 1, \"a\", 0.5; 2, \"b\", 1.5; }\n";
  }
  return out;
}

void BM_AdvSource(benchmark::State& state) {
  const std::string source = omrtest::GenerateQevSource(kSize);
  size_t lines = 0;
  for (auto _ : state) {
    advengine::CFuncFile file;
    if (!file.Parse(source.data(), source.data() + source.size())) {
      state.SkipWithError("the generated source does not parse");
      return;
    }
    for (auto& [name, function] : file.m_functions) {
      function->ListConditions();
      advengine::CToken failing;
      function->Expand(omrtest::AllOutcomes(function->m_conditions.size(), true), failing);
      lines += function->m_lines.size();
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_AdvSource)->Unit(benchmark::kMillisecond);

void BM_ExTextBaseline(benchmark::State& state) {
  const std::string text = DefineDataText(kSize);
  for (auto _ : state) {
    exfile::CDebugOutputWrapper errors;
    exfile::CEXTextAnalyser analyser(errors);
    exfile::CDefineDataFactory set;
    if (!analyser.AnalyzeText(text.data(), text.size(), set)) {
      state.SkipWithError("the define-data text does not read");
      return;
    }
    benchmark::DoNotOptimize(set);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ExTextBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
