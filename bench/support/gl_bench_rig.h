// One headless 64 x 48 window and graph engine for a whole bench run (Mesa's software rasteriser
// when no GPU is there), its GPU device counted so that benches can report shader compiles.
#pragma once

#include <cstdlib>
#include <memory>

#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "graphics/graphics_components.h"
#include "platform/host/host_services.h"
#include "platform/win32only/resource.h"
#include "support/counting_gpu_device.h"
#include "support/slk_writer.h"

namespace benchrig {

struct GlRig {
  std::unique_ptr<platform::HostServices> host;
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<CountingGpuDevice> gpu;
  graphengined3d11::CGraphEngine* engine = nullptr;  // null when no device could be made

  GlRig() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    graph::CreateGraph();
    surfacefactory::CreateSurfaceFactory();
    omrtest::SlkWriter archive;
    archive.Add(0, {1, 2, 3, 4}, false);
    for (int id : {win32only::kSpriteShaderArchive, win32only::kTransformedSpriteShaderArchive})
      win32only::RegisterResourceData(win32only::ResourceKind::kShaderArchive, id, archive.Build());
    graphengined3d11::RegisterBuiltInShaderResources();
    host = platform::CreateSDLHostServices();
    window = host->windows->CreateMainWindow();
    if (!window->Create({"bench", 64, 48})) return;
    gpu = std::make_unique<CountingGpuDevice>(host->gpu.get());
    engine =
        new graphengined3d11::CGraphEngine(64, 48, 64, 48, window.get(), gpu.get(), nullptr, false);
    if (!engine->Initialize()) engine = nullptr;
  }
};

// Lives to the process end with the GL library.
inline GlRig& TheGlRig() {
  static GlRig* s_rig = new GlRig;
  return *s_rig;
}

}  // namespace benchrig
