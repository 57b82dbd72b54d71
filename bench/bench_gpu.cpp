// The graph engine on the host's OpenGL device (Mesa's software rasteriser when headless): a
// 1280 × 720 texture upload with its CPU-made mipmaps next to bare code making the same levels
// and uploading them through the GPU device, and a whole-frame capture at 1024 × 768. Figures
// in ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_texture.h"
#include "graphics/graphics_components.h"
#include "graphics/surface.h"
#include "platform/host/host_services.h"
#include "platform/win32only/resource.h"
#include "support/slk_writer.h"

namespace {

class ClearingListener : public IDXPlugin {
 public:
  IGraphEngine* engine = nullptr;
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  bool OnBeginFrame() override { return true; }
  bool OnDraw() override { return engine->ClearAll(0xFF336699, 1.0f); }
  bool OnDetach() override { return true; }
  bool IsDrawing() override { return true; }
};

// One headless window and engine for the whole run.
struct Rig {
  std::unique_ptr<platform::HostServices> host;
  std::unique_ptr<platform::Window> window;
  graphengined3d11::CGraphEngine* engine = nullptr;
  ClearingListener listener;

  Rig() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    graph::CreateGraph();
    omrtest::SlkWriter archive;
    archive.Add(0, {1, 2, 3, 4}, false);
    for (int id : {win32only::kSpriteShaderArchive, win32only::kTransformedSpriteShaderArchive})
      win32only::RegisterResourceData(win32only::ResourceKind::kShaderArchive, id, archive.Build());
    host = platform::CreateSDLHostServices();
    window = host->windows->CreateMainWindow();
    if (!window->Create({"bench", 1024, 768})) return;
    engine = new graphengined3d11::CGraphEngine(1024, 768, 1024, 768, window.get(), host->gpu.get(),
                                                nullptr, false);
    if (!engine->Initialize()) return;
    listener.engine = engine;
    engine->AddListener(&listener);
  }
};

Rig& TheRig() {
  static Rig* s_rig = new Rig;  // lives to the process end with the GL library
  return *s_rig;
}

ISurface* MakePicture(int32_t width, int32_t height) {
  ISurface* surface =
      surfacefactory::CSurface::Create(width, height, surfacefactory::SurfaceKind::kPixelAndAlpha);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = surface->GetPixelAddress(0, y);
    for (int32_t x = 0; x < width * 4; ++x) row[x] = uint8_t(x * 7 + y * 3);
  }
  return surface;
}

void BM_TextureUploadWithMips(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.engine || !rig.engine->IsInitialized()) return state.SkipWithError("no GL device");
  ISurface* picture = MakePicture(1280, 720);
  for (auto _ : state) {
    ITexture* texture = rig.engine->CreateTexture();
    if (!texture->Create(picture, true)) state.SkipWithError("upload failed");
    texture->Release();
    rig.engine->PurgeUnused();
  }
  picture->Release();
}
BENCHMARK(BM_TextureUploadWithMips)->Unit(benchmark::kMillisecond);

// The same work without the engine: each round makes the four smaller levels from the picture
// with a plain 2 × 2 box filter into new buffers, as the engine does, and hands all five straight
// to the device.
void BM_BareMipsAndUploadOfTheSameLevels(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.engine || !rig.engine->IsInitialized()) return state.SkipWithError("no GL device");
  const int32_t levels = graphengined3d11::ComputeMipLevelCount(1280, 720);
  ISurface* picture = MakePicture(1280, 720);
  platform::GpuDevice* gpu = rig.engine->Gpu();
  std::vector<platform::GpuLevel> data(static_cast<size_t>(levels));
  std::vector<std::unique_ptr<uint8_t[]>> made(static_cast<size_t>(levels));
  for (auto _ : state) {
    data[0] = {picture->GetPixelAddress(0, 0), picture->GetPitch()};
    for (int32_t i = 1; i < levels; ++i) {
      const int32_t w = 1280 >> i, h = 720 >> i, pitch = w * 4;
      made[size_t(i)].reset(new uint8_t[size_t(pitch) * size_t(h)]);
      const platform::GpuLevel& above = data[size_t(i) - 1];
      const uint8_t* source = static_cast<const uint8_t*>(above.data);
      uint8_t* out = made[size_t(i)].get();
      for (int32_t y = 0; y < h; ++y) {
        const uint8_t* top = source + size_t(y) * 2 * size_t(above.pitch);
        const uint8_t* bottom = top + above.pitch;
        uint8_t* row = out + size_t(y) * size_t(pitch);
        for (int32_t x = 0; x < w; ++x)
          for (int b = 0; b < 4; ++b)
            row[x * 4 + b] = uint8_t(
                (top[x * 8 + b] + top[x * 8 + 4 + b] + bottom[x * 8 + b] + bottom[x * 8 + 4 + b]) >>
                2);
      }
      data[size_t(i)] = {out, pitch};
    }
    platform::GpuId texture = gpu->CreateTexture(1280, 720, levels, data.data());
    if (!texture) state.SkipWithError("upload failed");
    gpu->Destroy(texture);
  }
  picture->Release();
}
BENCHMARK(BM_BareMipsAndUploadOfTheSameLevels)->Unit(benchmark::kMillisecond);

void BM_CaptureScreen(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.engine || !rig.engine->IsInitialized()) return state.SkipWithError("no GL device");
  ISurface* surface = MakePicture(1024, 768);
  for (auto _ : state)
    if (!rig.engine->CaptureScreen(surface)) state.SkipWithError("capture failed");
  surface->Release();
}
BENCHMARK(BM_CaptureScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
