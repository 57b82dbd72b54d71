// The main window's message pump on the null host: one call with nothing waiting, and 10,000
// queued mouse moves (time per message), beside a bare queue drained of the same messages.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/main_window.h"
#include "platform/host/host_services.h"
#include "platform/host/window_events.h"

namespace {

constexpr int kMoves = 10000;

struct PumpFixture {
  PumpFixture() {
    window.Attach(nullptr, &resetPending, &finalizers);
    window.UseHost(host.get());
    window.Create(nullptr, 1024, 768, "bench", "");
    while (window.GetPlatformWindow()->WaitMessage(0)) window.PumpMessages();
  }
  std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
  bool resetPending = false;
  halm0::CSetCallback finalizers;
  halm0::CMainWindow window;
};

void BM_PumpEmpty(benchmark::State& state) {
  PumpFixture f;
  for (auto _ : state) benchmark::DoNotOptimize(f.window.PumpMessages());
}
BENCHMARK(BM_PumpEmpty);

void BM_PumpMouseMoves(benchmark::State& state) {
  PumpFixture f;
  platform::Window& host = *f.window.GetPlatformWindow();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kMoves; ++i)
      host.PostMessage({platform::WM_MOUSEMOVE, 0, platform::MakeLParam(i & 1023, i & 511)});
    state.ResumeTiming();
    f.window.PumpMessages();
  }
  state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_PumpMouseMoves)->Unit(benchmark::kMicrosecond);

// Baseline: the same messages taken from a bare queue.
void BM_QueueMouseMoves(benchmark::State& state) {
  platform::WindowEventQueue queue;
  platform::WindowMessage message;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kMoves; ++i)
      queue.Post({platform::WM_MOUSEMOVE, 0, platform::MakeLParam(i & 1023, i & 511)});
    state.ResumeTiming();
    while (queue.Take(&message)) benchmark::DoNotOptimize(message);
  }
  state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_QueueMouseMoves)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
