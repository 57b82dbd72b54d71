// Loading a particle-effect text of 100 emitters with 20 keys in each key list, next to splitting
// the same bytes into tokens with the lexer alone, the floor under any reader of the text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine3d/core/error_queue.h"
#include "engine3d/model/token_file.h"
#include "engine3d/render/particles/particle_effect.h"
#include "support/engine3d/effect_text.h"

namespace {

const std::string& Text() {
  static const std::string text = omrtest::LargeEffect(100, 20).Bytes();
  return text;
}

void BM_TokenizeOnly(benchmark::State& state) {
  const std::string& text = Text();
  std::string token;
  murlengine::TokenKind kind;
  for (auto _ : state) {
    murlengine::CTokenFile tokens(text.data(), text.size());
    int64_t count = 0;
    while (tokens.NextToken(token, kind)) ++count;
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TokenizeOnly)->Unit(benchmark::kMillisecond);

void BM_LoadEffect(benchmark::State& state) {
  const std::string& text = Text();
  auto* effect = new murlengine::CParticleEffect("fx", "");
  for (auto _ : state) {
    if (!effect->LoadText(text.data(), text.size(), nullptr)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(effect->GetEmitterCount());
  }
  effect->Release();
  murlengine::FlushErrors();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadEffect)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
