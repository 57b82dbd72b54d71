// What the menu strip adds to a present, on SDL's offscreen driver: the main window's present
// (strip band cleared, the ImGui bar drawn, swap) with the strip unchanged since the last frame
// (the player's usual frame) and with the pointer moving over it each frame (the bar rebuilt).
// Beside them a floor, not a like-for-like baseline: a bare swap of a GL context on a tool
// window of the same size, the part of any present the strip cannot take away; the strip's own
// cost is a case's time above the floor.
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
  const bool moving = state.range(0) != 0;
  int32_t x = 0;
  for (auto _ : state) {
    if (moving) {
      platform::HostEvent event;
      event.kind = platform::HostEventKind::kMouseMove;
      event.x = 200 + (x++ & 63);
      event.y = 10;
      window->InjectEvent(event);
    }
    window->PresentFrame(platform::ClientContent::kDrawn);
  }
}
// 0: the strip unchanged; 1: the pointer moving over it.
BENCHMARK(BM_PresentWithStrip)
    ->ArgName("pointer_moving")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// The floor: a tool window (no strip) with the GPU device's context, swapped as it is.
void BM_SwapFloor(benchmark::State& state) {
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
BENCHMARK(BM_SwapFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
