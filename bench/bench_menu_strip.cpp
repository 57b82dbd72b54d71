// What the menu strip adds to a present, on SDL's offscreen driver: the main window's present
// (strip band cleared, the ImGui bar drawn, swap) beside a bare swap of a GL context on a window
// of the same size.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/codepage.h"
#include "platform/host/host_services.h"
#include "platform/host/menu.h"

namespace {

platform::WindowParams Params() {
  platform::WindowParams params;
  params.title = "bench";
  params.clientWidth = 1024;
  params.clientHeight = 768;
  return params;
}

void BM_PresentWithStrip(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto host = platform::CreateSDLHostServices();
  std::unique_ptr<platform::Window> window = host->windows->CreateMainWindow();
  if (!window->Create(Params()) || !window->GLContext()) {
    state.SkipWithError("no GL window");
    return;
  }
  platform::MenuItem popup;
  popup.kind = platform::MenuItem::Kind::kPopup;
  popup.text = platform::Sys("ｼｽﾃﾑ(S)");
  platform::MenuItem help = popup;
  help.text = platform::Sys("ﾍﾙﾌﾟ(H)");
  window->SetMenuBar({popup, help});
  for (auto _ : state) window->PresentFrame(platform::ClientContent::kDrawn);
}
BENCHMARK(BM_PresentWithStrip)->Unit(benchmark::kMicrosecond);

// Baseline: a tool window (no strip) with the GPU device's context, swapped as it is.
void BM_BareSwap(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto host = platform::CreateSDLHostServices();
  std::unique_ptr<platform::Window> window = host->toolWindows->CreateToolWindow();
  std::unique_ptr<platform::GpuDevice> gpu = platform::CreateOpenGLDevice();
  if (!window->Create(Params()) || !gpu->Attach(*window)) {
    state.SkipWithError("no GL window");
    return;
  }
  for (auto _ : state) gpu->Swap();
  gpu->Detach();
}
BENCHMARK(BM_BareSwap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
