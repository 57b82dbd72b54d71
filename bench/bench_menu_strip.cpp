// What the menu strip adds to a present, on SDL's offscreen driver. Every case draws the same
// picture each frame: the GPU device clears its 1024 x 768 back buffer and presents it (the blit
// into the window and the swap). With the strip, the device sits on the main window, whose
// present clears the strip's band and draws the ImGui bar before the swap; the strip is either
// unchanged since the last frame (the player's usual frame) or has the pointer moving over it
// (the bar rebuilt). The baseline is the same present without a strip: a window without one whose
// drawable has the main window's size (the client and the strip's band), the same device calls
// and the same swap. The strip's cost is a case's time above the baseline's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/codepage.h"
#include "platform/host/host_services.h"
#include "platform/host/menu.h"
#include "platform/host/menu_strip.h"

namespace {

constexpr int32_t kWidth = 1024, kHeight = 768;

platform::WindowParams Params(int32_t height) {
  platform::WindowParams params;
  params.title = "bench";
  params.clientWidth = kWidth;
  params.clientHeight = height;
  return params;
}

// One frame of the picture: the window's messages taken (input reaches the strip then), the back
// buffer cleared (a colour a frame) and presented.
void DrawAndPresent(platform::Window& window, platform::GpuDevice& gpu, int64_t frame) {
  platform::WindowMessage message;
  while (window.PeekMessage(&message)) {
  }
  const float colour[4] = {float(frame & 255) / 255.0f, 0.25f, 0.5f, 1.0f};
  gpu.ClearColor(colour);
  gpu.Present(false);
}

void BM_PresentWithStrip(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto host = platform::CreateSDLHostServices();
  std::unique_ptr<platform::Window> window = host->windows->CreateMainWindow();
  std::unique_ptr<platform::GpuDevice> gpu = platform::CreateOpenGLDevice();
  if (!window->Create(Params(kHeight)) || !window->GLContext() ||
      !gpu->OpenDevice(*window, kWidth, kHeight, 1)) {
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
  int64_t frame = 0;
  for (int i = 0; i < 3; ++i)
    DrawAndPresent(*window, *gpu, frame++);  // the font is built at the first
  for (auto _ : state) {
    if (moving) {
      platform::HostEvent event;
      event.kind = platform::HostEventKind::kMouseMove;
      event.x = int32_t(200 + (frame & 63));
      event.y = 10 - platform::kMenuStripHeight;  // client pixels: the strip lies above 0
      window->InjectEvent(event);
    }
    DrawAndPresent(*window, *gpu, frame++);
  }
  gpu->CloseDevice();
  gpu->Detach();
}
// 0: the strip unchanged; 1: the pointer moving over it.
BENCHMARK(BM_PresentWithStrip)
    ->ArgName("pointer_moving")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// The baseline: the same picture and swap on a window of the same drawable without a strip.
void BM_PresentWithoutStrip(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto host = platform::CreateSDLHostServices();
  std::unique_ptr<platform::Window> window = host->toolWindows->CreateToolWindow();
  std::unique_ptr<platform::GpuDevice> gpu = platform::CreateOpenGLDevice();
  if (!window->Create(Params(kHeight + platform::kMenuStripHeight)) ||
      !gpu->OpenDevice(*window, kWidth, kHeight, 1)) {
    state.SkipWithError("no GL window");
    return;
  }
  int64_t frame = 0;
  for (int i = 0; i < 3; ++i) DrawAndPresent(*window, *gpu, frame++);
  for (auto _ : state) DrawAndPresent(*window, *gpu, frame++);
  gpu->CloseDevice();
  gpu->Detach();
}
BENCHMARK(BM_PresentWithoutStrip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
