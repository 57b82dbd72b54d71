// The screen capture into a script array (SystemService's CaptureScreenToArray) on a 1024 × 768
// view at scales 1 and 2, next to a bare copy of the same pixels as the baseline. The graph
// engine is a fake that fills the surface, so the figures are the CPU side: surfaces, the
// bilinear reduction and the copy into the array.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "services/system_service/system_service.h"
#include "support/fake_system_services.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

void BM_CaptureScreenToArray(benchmark::State& state) {
  omrtest::FakeSupplier supplier;
  omrtest::FakeSystem system;
  omrtest::FakeSystemServices services;
  services.AnswerAll(system);
  systemservice::CreateSystemService(&supplier);
  systemservice::CApp* app = systemservice::GetSystemService();
  omrtest::FakeArray array = omrtest::FakeArray::Ints({});
  const int32_t scale = int32_t(state.range(0));
  for (auto _ : state) {
    bool ok = app->CaptureScreenToArray(&array, scale);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(array.IntValues().data());
  }
  systemservice::DestroySystemService();
}
BENCHMARK(BM_CaptureScreenToArray)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Baseline: a frame's pixels copied once into an int array of the same size.
void BM_BareCopy(benchmark::State& state) {
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 7);
  std::vector<int> out(size_t(kWidth) * kHeight);
  for (auto _ : state) {
    std::memcpy(out.data(), pixels.data(), pixels.size());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BareCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
