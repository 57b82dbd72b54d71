// The graph engine on the host's OpenGL device (Mesa's software rasteriser when headless): a
// 1280 × 720 texture upload with its CPU-made mipmaps next to a bare upload of the same levels
// through the GPU device, and a whole-frame capture at 1024 × 768. Figures in ms.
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

// The same five levels, made once, handed straight to the device.
void BM_BareUploadOfTheSameLevels(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.engine || !rig.engine->IsInitialized()) return state.SkipWithError("no GL device");
  int32_t levels = graphengined3d11::ComputeMipLevelCount(1280, 720);
  std::vector<ISurface*> chain{MakePicture(1280, 720)};
  for (int32_t i = 1; i < levels; ++i) {
    chain.push_back(MakePicture(1280 >> i, 720 >> i));
    graphengined3d11::DownsampleBox(chain[size_t(i)], chain[size_t(i) - 1]);
  }
  std::vector<platform::GpuLevel> data;
  for (ISurface* level : chain) data.push_back({level->GetPixelAddress(0, 0), level->GetPitch()});
  platform::GpuDevice* gpu = rig.engine->Gpu();
  for (auto _ : state) {
    platform::GpuId texture = gpu->CreateTexture(1280, 720, levels, data.data());
    if (!texture) state.SkipWithError("upload failed");
    gpu->Destroy(texture);
  }
  for (ISurface* level : chain) level->Release();
}
BENCHMARK(BM_BareUploadOfTheSameLevels)->Unit(benchmark::kMillisecond);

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
