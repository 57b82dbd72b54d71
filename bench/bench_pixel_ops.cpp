// Every IGraph operation on 1024 × 1024 surfaces, in MB/s of destination pixels, with the scalar
// path (Init (false)) and the processor's vector paths (Init (true)) side by side. The
// destination has no alpha, so the operations with vector paths take them.
#include <benchmark/benchmark.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "graphics/graph.h"
#include "graphics/surface_factory.h"

namespace {

// Builds a table of named graph operations and registers two benchmarks for each while static
// objects are initialised, before main starts the library. Each benchmark goes through Run, which
// makes its own CGraph in scalar or vector mode and calls the operation repeatedly. All of them
// share one pair of surfaces, so the destination keeps whatever earlier operations wrote into it.
constexpr int kSize = 1024;

using Op = std::function<void(IGraph&, ISurface* dst, ISurface* src)>;

// Holds one reference to each surface and releases it at the end. The factory is released straight
// after creating them, so the surfaces are used without it.
struct Surfaces {
  Surfaces() {
    auto* factory = new surfacefactory::CSurfaceFactory();
    dst = factory->CreatePixelSurface(kSize, kSize, 32);
    src = factory->CreateSurface(kSize, kSize, 32);
    factory->Release();
    // The fixed seed gives the same starting bytes in each process, so runs can be compared.
    std::mt19937 rng(1);
    for (int y = 0; y < kSize; ++y) {
      // The address is asked for row by row, so the fill does not depend on rows being adjacent in
      // memory. Each row takes 1024 × 4 = 4,096 bytes, which fits the 32-bit depth asked for
      // above.
      uint8_t* s = src->GetPixelAddress(0, y);
      uint8_t* d = dst->GetPixelAddress(0, y);
      for (int i = 0; i < kSize * 4; ++i) {
        s[i] = uint8_t(rng());
        d[i] = uint8_t(rng());
      }
    }
  }
  ~Surfaces() {
    dst->Release();
    src->Release();
  }
  ISurface* dst;
  ISurface* src;
};

void Run(benchmark::State& state, const Op& op, bool vector) {
  // Built by the first benchmark that runs, before its timed loop, and kept until the process
  // exits.
  static Surfaces surfaces;
  graph::CGraph graph;
  graph.Init(vector);
  for (auto _ : state) {
    op(graph, surfaces.dst, surfaces.src);
    benchmark::ClobberMemory();
  }
  // Each iteration counts as 1024 × 1024 × 4 = 4,194,304 bytes whatever the operation; for the two
  // reducing ones, which get a 512 × 512 destination, that is the size of their source.
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}

std::vector<std::pair<std::string, Op>> Operations() {
  using S = ISurface*;
  // As constants, n and f can be used inside the lambdas without being captured. The stretches
  // read 700 × 700 pixels to fill 1024 × 1024, a factor of about 1.46; the bilinear one starts at
  // 0.5 and so still ends inside the source.
  constexpr int n = kSize;
  constexpr float f = float(kSize);
  return {
      {"CopyPixel", [](IGraph& g, S d, S s) { g.CopyPixel(d, 0, 0, s, 0, 0, n, n); }},
      {"CopyAlpha", [](IGraph& g, S d, S s) { g.CopyAlpha(d, 0, 0, s, 0, 0, n, n); }},
      {"BlendPixelRate",
       [](IGraph& g, S d, S s) { g.BlendPixelRate(d, 0, 0, s, 0, 0, n, n, 100); }},
      {"AddPixel", [](IGraph& g, S d, S s) { g.AddPixel(d, 0, 0, s, 0, 0, n, n); }},
      {"AlphaBlendPixel", [](IGraph& g, S d, S s) { g.AlphaBlendPixel(d, 0, 0, s, 0, 0, n, n); }},
      {"ColorByAlpha",
       [](IGraph& g, S d, S s) { g.ColorByAlpha(d, 0, 0, s, 0, 0, n, n, 10, 20, 30); }},
      {"AlphaBlendPixelMaxAlpha",
       [](IGraph& g, S d, S s) { g.AlphaBlendPixelMaxAlpha(d, 0, 0, s, 0, 0, n, n); }},
      {"MultiplyPixel", [](IGraph& g, S d, S s) { g.MultiplyPixel(d, 0, 0, s, 0, 0, n, n); }},
      {"FillPixel", [](IGraph& g, S d, S) { g.FillPixel(d, 0, 0, n, n, 1, 2, 3); }},
      {"FillAlpha", [](IGraph& g, S d, S) { g.FillAlpha(d, 0, 0, n, n, 4); }},
      {"FillPixelRate", [](IGraph& g, S d, S) { g.FillPixelRate(d, 0, 0, n, n, 1, 2, 3, 100); }},
      {"StretchPixel",
       [](IGraph& g, S d, S s) { g.StretchPixel(d, 0, 0, n, n, s, 0, 0, 700, 700); }},
      {"ReducePixel",
       [](IGraph& g, S d, S s) { g.ReducePixel(d, 0, 0, n / 2, n / 2, s, 0, 0, n, n); }},
      {"ReducePixelAlpha",
       [](IGraph& g, S d, S s) { g.ReducePixelAlpha(d, 0, 0, n / 2, n / 2, s, 0, 0, n, n); }},
      {"CopyPixelMirrorX", [](IGraph& g, S d, S s) { g.CopyPixelMirrorX(d, 0, 0, s, 0, 0, n, n); }},
      {"CopyPixelMirrorY", [](IGraph& g, S d, S s) { g.CopyPixelMirrorY(d, 0, 0, s, 0, 0, n, n); }},
      {"CopyAlphaMirrorX", [](IGraph& g, S d, S s) { g.CopyAlphaMirrorX(d, 0, 0, s, 0, 0, n, n); }},
      {"CopyAlphaMirrorY", [](IGraph& g, S d, S s) { g.CopyAlphaMirrorY(d, 0, 0, s, 0, 0, n, n); }},
      {"BlurPixelX", [](IGraph& g, S d, S s) { g.BlurPixelX(d, 0, 0, s, 0, 0, n, n, 4); }},
      {"BlurPixelY", [](IGraph& g, S d, S s) { g.BlurPixelY(d, 0, 0, s, 0, 0, n, n, 4); }},
      {"CopyPixelAlpha", [](IGraph& g, S d, S s) { g.CopyPixelAlpha(d, 0, 0, s, 0, 0, n, n); }},
      {"CopyAlphaOnly", [](IGraph& g, S d, S s) { g.CopyAlphaOnly(d, 0, 0, s, 0, 0, n, n); }},
      {"FillPixelAlpha", [](IGraph& g, S d, S) { g.FillPixelAlpha(d, 0, 0, n, n, 1, 2, 3, 4); }},
      {"StretchPixelAlpha",
       [](IGraph& g, S d, S s) { g.StretchPixelAlpha(d, 0, 0, n, n, s, 0, 0, 700, 700); }},
      {"StretchBilinear",
       [](IGraph& g, S d, S s) { g.StretchBilinear(d, 0, 0, f, f, s, 0.5f, 0.5f, 700, 700); }},
  };
}

// Registered at start-up: one scalar and one vector benchmark per operation, next to each other.
const bool g_registered = [] {
  for (const auto& [name, op] : Operations()) {
    // The capture copies the operation, because the list is a temporary that is gone after this
    // loop while the benchmark runs later, from main. An entry such as CopyPixel becomes
    // CopyPixel/scalar and CopyPixel/vector.
    benchmark::RegisterBenchmark((name + "/scalar").c_str(),
                                 [op = op](benchmark::State& s) { Run(s, op, false); });
    benchmark::RegisterBenchmark((name + "/vector").c_str(),
                                 [op = op](benchmark::State& s) { Run(s, op, true); });
  }
  // The value itself carries no information; initialising the constant is what makes the
  // registration run.
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
