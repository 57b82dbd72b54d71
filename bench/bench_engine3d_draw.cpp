// The 3-D frame's draw list and model draws. Sorting 5,000 drawables (64 textures, a third
// translucent) next to a stable sort of 5,000 plain 64-bit keys; 5,000 one-triangle draws begun
// through the renderer on the headless engine (Mesa's software rasteriser) next to the same
// draws through the GPU device with one program bound. Figures in µs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine3d/render/draw_instance.h"
#include "engine3d/render/renderer.h"
#include "graphics/draw_param_block.h"
#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "graphics/graphics_components.h"
#include "graphics/murl_shader_param.h"
#include "graphics/render_config.h"
#include "graphics/render_param_block.h"
#include "graphics/surface.h"
#include "platform/host/host_services.h"
#include "platform/win32only/resource.h"
#include "support/engine3d/fake_drawables.h"
#include "support/slk_writer.h"

namespace {

constexpr int kItems = 5000;
constexpr int kDraws = 5000;

/* ===== sorting ===== */

struct Frame {
  std::vector<std::unique_ptr<omrtest::FakeDrawable>> drawables;
  char textures[64] = {};

  Frame() {
    std::mt19937 random(11);
    for (int i = 0; i < kItems; ++i) {
      const bool translucent = i % 3 == 2;
      const void* lightMap = random() % 4 == 0 ? &textures[random() % 64] : nullptr;
      drawables.push_back(std::make_unique<omrtest::FakeDrawable>(
          "", translucent, float(random() % 2000) * 0.25f, lightMap, &textures[random() % 64]));
    }
  }
};

void BM_SortDrawList(benchmark::State& state) {
  Frame frame;
  murlengine::CDrawInstanceList list;
  for (auto _ : state) {
    list.Clear();
    for (auto& d : frame.drawables) list.Add(d.get());
    list.Sort();
    benchmark::DoNotOptimize(list.At(0));
  }
}
BENCHMARK(BM_SortDrawList)->Unit(benchmark::kMicrosecond);

void BM_StableSortPlainKeys(benchmark::State& state) {
  std::mt19937_64 random(11);
  std::vector<uint64_t> keys(kItems), work;
  for (uint64_t& k : keys) k = random();
  for (auto _ : state) {
    work = keys;
    std::stable_sort(work.begin(), work.end());
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_StableSortPlainKeys)->Unit(benchmark::kMicrosecond);

/* ===== draws ===== */

struct ModelVertex {
  float position[3], normal[3], tangent[3];
  uint8_t color0[4], color1[4];
  float uv0[2], uv1[2], uv2[2];
  uint8_t indices[4];
  float weights[4];
};
static_assert(sizeof(ModelVertex) == 88);

// One headless 64 x 48 window and engine for the whole run, a red texture and one triangle.
struct Rig {
  std::unique_ptr<platform::HostServices> host;
  std::unique_ptr<platform::Window> window;
  graphengined3d11::CGraphEngine* engine = nullptr;
  ITexture* texture = nullptr;
  IVertexBuffer* triangle = nullptr;
  ModelVertex vertices[3] = {};

  Rig() {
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
    engine = new graphengined3d11::CGraphEngine(64, 48, 64, 48, window.get(), host->gpu.get(),
                                                nullptr, false);
    if (!engine->Initialize()) return;
    ISurface* red =
        surfacefactory::CSurface::Create(2, 2, surfacefactory::SurfaceKind::kPixelAndAlpha);
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 2; ++x) std::memcpy(red->GetPixelAddress(x, y), "\xFF\0\0\xFF", 4);
    texture = engine->CreateTexture();
    texture->Create(red, false);
    red->Release();
    const float corners[3][2] = {{-0.5f, -0.5f}, {0.0f, 0.6f}, {0.5f, -0.5f}};
    for (int i = 0; i < 3; ++i) {
      vertices[i].position[0] = corners[i][0];
      vertices[i].position[1] = corners[i][1];
      vertices[i].position[2] = 0.5f;
      vertices[i].normal[2] = -1;
      vertices[i].uv0[0] = corners[i][0] + 0.5f;
      vertices[i].uv0[1] = 0.5f - corners[i][1];
    }
    const int32_t codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    triangle = engine->CreateVertexBuffer();
    triangle->CreateStatic(3, codes, 10, vertices);
  }
  bool Ready() const { return engine && engine->IsInitialized() && triangle; }
};

Rig& TheRig() {
  static Rig* s_rig = new Rig;  // lives to the process end with the GL library
  return *s_rig;
}

// Runs draw() kDraws times in one frame on the back buffer; false when a draw failed. One
// untimed frame first, so that compiling and linking the program and the rasteriser's own
// set-up stay out of the figures.
template <class DrawOne>
void RunFrames(benchmark::State& state, Rig& rig, DrawOne drawOne) {
  auto frame = [&] {
    rig.engine->SetBackBufferTarget();
    rig.engine->SetRasterizerState(0);
    rig.triangle->Bind();
    for (int i = 0; i < kDraws; ++i)
      if (!drawOne() || !rig.triangle->DrawTriangleList(0, 1)) return false;
    rig.engine->EndShader();
    rig.engine->Gpu()->Present(false);
    return true;
  };
  if (!frame()) return state.SkipWithError("draw failed");
  for (auto _ : state)
    if (!frame()) return state.SkipWithError("draw failed");
  rig.engine->SetRasterizerState(2);
}

void BM_RendererDraws(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.Ready()) return state.SkipWithError("no GL device");
  murlengine::CRenderer renderer;
  renderer.GetRenderConfig().m_renderLevel = 2;
  renderer.CreateShader(rig.engine);
  RunFrames(state, rig, [&] {
    CDrawParam draw;
    draw.m_lighting = false;
    draw.m_textures[CDrawParam::kDiffuse] = rig.texture;
    return renderer.BeginDraw(&draw);
  });
}
BENCHMARK(BM_RendererDraws)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same draws begun on the engine directly with a variant worked out once: what the renderer
// adds per draw is the difference to the figure above.
void BM_EngineModelShaderDraws(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.Ready()) return state.SkipWithError("no GL device");
  CRenderParam render;
  CRenderConfig config;
  config.m_renderLevel = 2;
  CDrawParam draw;
  draw.m_lighting = false;
  draw.m_textures[CDrawParam::kDiffuse] = rig.texture;
  murlengine::CShaderParam variant;
  variant.Setup(&draw, &render, &config, true);
  RunFrames(state, rig, [&] {
    return rig.engine->BeginModelShader(&render, &draw, &variant) &&
           rig.texture->SetToStage(0, 1, 0, false);
  });
}
BENCHMARK(BM_EngineModelShaderDraws)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

const char kVertexSource[] =
    "#version 330 core\n"
    "layout(location = 1) in vec3 position;\n"
    "layout(location = 6) in vec2 texcoord;\n"
    "layout(std140) uniform VSConstants { vec4 c[287]; };\n"
    "out vec2 uv;\n"
    "void main() {\n"
    "  uv = texcoord;\n"
    "  gl_Position = OMR_CLIP(vec4(position + c[1].xyz, 1.0));\n"
    "}\n";
const char kPixelSource[] =
    "#version 330 core\n"
    "in vec2 uv;\n"
    "uniform sampler2D tex0;\n"
    "out vec4 color;\n"
    "void main() { color = texture(tex0, uv); }\n";

// The same triangle and texture straight through the device: one program, bound once.
// The program reads a constant block of the model vertex constants' size (287 registers); with
// state.range(0) set it is written before every draw, as the engine does, else once.
void BM_BareDeviceDraws(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.Ready()) return state.SkipWithError("no GL device");
  platform::GpuDevice* gpu = rig.engine->Gpu();
  const int32_t codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  platform::GpuId vs = gpu->CreateShader(platform::GpuStage::kVertex, kVertexSource,
                                         int32_t(sizeof(kVertexSource) - 1));
  platform::GpuId ps = gpu->CreateShader(platform::GpuStage::kPixel, kPixelSource,
                                         int32_t(sizeof(kPixelSource) - 1));
  platform::GpuId layout = gpu->CreateInputLayout(codes, 10);
  platform::GpuId buffer =
      gpu->CreateBuffer(platform::GpuBufferKind::kVertex, platform::GpuUsage::kImmutable,
                        int32_t(sizeof(rig.vertices)), rig.vertices);
  const uint8_t red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  platform::GpuLevel level{red, 8};
  platform::GpuId texture = gpu->CreateTexture(2, 2, 1, &level);
  platform::GpuId sampler = gpu->CreateSamplerState({});
  platform::GpuId raster = gpu->CreateRasterState({platform::GpuCull::kNone});
  std::vector<float> constants(287 * 4, 0.0f);
  platform::GpuId block =
      gpu->CreateBuffer(platform::GpuBufferKind::kConstant, platform::GpuUsage::kDefault,
                        int32_t(constants.size() * sizeof(float)), nullptr);
  const bool upload = state.range(0) != 0;
  if (!vs || !ps || !layout || !buffer || !texture || !sampler || !raster || !block)
    return state.SkipWithError("device objects failed");
  for (auto _ : state) {
    rig.engine->SetBackBufferTarget();
    gpu->BindShader(platform::GpuStage::kVertex, vs);
    gpu->BindShader(platform::GpuStage::kPixel, ps);
    gpu->BindInputLayout(layout);
    gpu->BindVertexBuffer(buffer, int32_t(sizeof(ModelVertex)));
    gpu->BindRasterState(raster);
    gpu->BindConstantBuffer(platform::GpuStage::kVertex, block);
    for (int i = 0; i < kDraws; ++i) {
      if (upload || i == 0) {
        constants[0] = float(i);
        gpu->UpdateBuffer(block, constants.data());
      }
      gpu->BindTexture(0, texture);
      gpu->BindSampler(0, sampler);
      if (!gpu->Draw(platform::GpuTopology::kTriangleList, 0, 3))
        return state.SkipWithError("draw failed");
    }
    gpu->Present(false);
  }
  for (platform::GpuId id : {vs, ps, layout, buffer, texture, sampler, raster, block})
    gpu->Destroy(id);
  rig.engine->ResetRenderState();
}
BENCHMARK(BM_BareDeviceDraws)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
