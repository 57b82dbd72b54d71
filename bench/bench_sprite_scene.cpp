// A scene of 1,000 and 5,000 sprites over eight 32 × 32 textures, in runs of 25 sprites of equal
// state, on the host's OpenGL device (Mesa's software rasteriser when headless): the sprite
// engine's frame (scene build and one draw per batch of equal state) next to the same quads drawn
// straight through the GPU device with one buffer, one program, the same textures and one draw
// per run, as many draws as the engine's batches (a run's texture differs from the next one's).
// Each frame ends by reading the back buffer, so the figures include the rasteriser's work.
// Figures in ms per frame, with the draws a frame takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "platform/host/host_services.h"
#include "sprite/counting_gpu_device.h"
#include "sprite/dx_sprite.h"
#include "sprite/sprite_rig.h"
#include "support/zpk_writer.h"

namespace {

constexpr int32_t kViewW = 1024, kViewH = 768;
constexpr int32_t kSize = 32, kTextures = 8, kRun = 25;

// The picture of texture t: a solid colour with a soft alpha edge.
std::vector<uint8_t> Picture(int t) {
  std::vector<uint8_t> rgba;
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x)
      rgba.insert(rgba.end(), {uint8_t(t * 30), uint8_t(255 - t * 20), uint8_t(x * 8),
                               uint8_t(x == 0 || y == 0 ? 128 : 255)});
  return rgba;
}

// Sprite i's place: a grid over the view, a little offset each pass so that sprites overlap.
void Place(int32_t i, int32_t* x, int32_t* y) {
  const int32_t columns = kViewW / kSize, rows = kViewH / kSize;
  const int32_t cell = i % (columns * rows), pass = i / (columns * rows);
  *x = (cell % columns) * kSize + pass * 3 % kSize;
  *y = (cell / columns) * kSize + pass * 5 % kSize;
}

// The sprite rig's main system answering a real graph engine on a counting GL device.
class Rig : public omrtest::SpriteRig {
 public:
  Rig() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    graphengined3d11::RegisterBuiltInShaderResources();
    m_host = platform::CreateSDLHostServices();
    m_window = m_host->windows->CreateMainWindow();
    if (!m_window->Create({"bench", kViewW, kViewH})) return;
    m_gpu = std::make_unique<omrtest::CountingGpuDevice>(std::move(m_host->gpu));
    engine = new graphengined3d11::CGraphEngine(kViewW, kViewH, kViewW, kViewH, m_window.get(),
                                                m_gpu.get(), nullptr, false);
    if (!engine->Initialize()) return;
    omrtest::ZpkWriter archive;
    for (int t = 0; t < kTextures; ++t)
      archive.Add("t" + std::to_string(t) + ".qnt", omrtest::Qnt(kSize, kSize, Picture(t)));
    m_cg.WriteArchive(archive);
    ready = Start() && Engine().SetRenderMode(1);
    m_pixels.resize(size_t(kViewW) * kViewH * 4);
  }
  ~Rig() override {
    tarvolin::DeleteTeskEngine();  // its listener goes before the engine
    if (engine) engine->Release();
  }
  void* GetInterface(const GUID& guid) override {
    if (guid == kGuidGraphEngine) {
      if (!engine) return nullptr;
      engine->AddRef();
      return static_cast<IGraphEngine*>(engine);
    }
    return SpriteRig::GetInterface(guid);
  }

  // n sprites numbered 1..n; run r = (i / kRun) at z r with texture r % 8.
  bool MakeScene(int32_t n) {
    for (int32_t number = 1; number <= m_made; ++number) tarvolin::DeleteSprite(number);
    m_made = n;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t run = i / kRun;
      if (!tarvolin::SetSpriteCG(i + 1, "t" + std::to_string(run % kTextures))) return false;
      tarvolin::CSprite* sprite = Model().Current().Find(i + 1);
      int32_t x, y;
      Place(i, &x, &y);
      sprite->m_x = float(x);
      sprite->m_y = float(y);
      sprite->m_z = run;
    }
    return true;
  }
  platform::GpuDevice* Gpu() { return m_gpu.get(); }
  omrtest::CountingGpuDevice& Counting() { return *m_gpu; }
  // Waits for the frame by reading it back.
  bool Finish() { return m_gpu->ReadBackBuffer(m_pixels.data(), kViewW * 4); }

  graphengined3d11::CGraphEngine* engine = nullptr;
  bool ready = false;

 private:
  std::unique_ptr<platform::HostServices> m_host;
  std::unique_ptr<platform::Window> m_window;
  std::unique_ptr<omrtest::CountingGpuDevice> m_gpu;
  std::vector<uint8_t> m_pixels;
  int32_t m_made = 0;
};

Rig& TheRig() {
  static Rig* s_rig = new Rig;  // lives to the process end with the GL library
  return *s_rig;
}

void BM_SpriteEngineFrame(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ready) return state.SkipWithError("no GL device");
  if (!rig.MakeScene(int32_t(state.range(0)))) return state.SkipWithError("no scene");
  int draws = 0;
  for (auto _ : state) {
    rig.Counting().ResetCounts();
    const bool ok = rig.Engine().UpdateFrame() && rig.engine->BeginFrame() &&
                    rig.engine->SetBackBufferTarget() && rig.engine->ClearAll(0, 1.0f) &&
                    rig.engine->DrawListeners() && rig.engine->EndFrame() && rig.Finish();
    if (!ok) return state.SkipWithError("frame failed");
    draws = rig.Counting().m_draws;
  }
  state.counters["draws"] = draws;
}
BENCHMARK(BM_SpriteEngineFrame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same quads and textures through the device alone: one dynamic buffer written whole each
// frame, the engine's sprite program (bound once, so the rasteriser runs the same shader), a
// draw per run of 25 quads with the run's texture.
void BM_BareDeviceDrawPerRun(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ready) return state.SkipWithError("no GL device");
  platform::GpuDevice* gpu = rig.Gpu();
  const int32_t n = int32_t(state.range(0));
  std::vector<tarvolin::SpriteVertex> vertices;
  for (int32_t i = 0; i < n; ++i) {
    int32_t x, y;
    Place(i, &x, &y);
    const float l = 2.0f * float(x) / kViewW - 1, r = 2.0f * float(x + kSize) / kViewW - 1;
    const float t = 1 - 2.0f * float(y) / kViewH, b = 1 - 2.0f * float(y + kSize) / kViewH;
    const tarvolin::SpriteVertex lt{l, t, 0.5f, 0, 0, 1, 0}, rt{r, t, 0.5f, 1, 0, 1, 0},
        lb{l, b, 0.5f, 0, 1, 1, 0}, rb{r, b, 0.5f, 1, 1, 1, 0};
    vertices.insert(vertices.end(), {lt, rt, lb, lb, rt, rb});
  }
  const int32_t bytes = int32_t(vertices.size() * sizeof(tarvolin::SpriteVertex));
  std::vector<platform::GpuId> textures;
  for (int t = 0; t < kTextures; ++t) {
    const std::vector<uint8_t> picture = Picture(t);
    const platform::GpuLevel level{picture.data(), kSize * 4};
    textures.push_back(gpu->CreateTexture(kSize, kSize, 1, &level));
  }
  const platform::GpuId buffer = gpu->CreateBuffer(platform::GpuBufferKind::kVertex,
                                                   platform::GpuUsage::kDynamic, bytes, nullptr);
  const platform::GpuId layout = gpu->CreateInputLayout(tarvolin::kSpriteVertexCodes, 3);
  const platform::GpuId raster = gpu->CreateRasterState({platform::GpuCull::kNone, true, false});
  const platform::GpuId depth = gpu->CreateDepthState({false, false});
  const platform::GpuId sampler = gpu->CreateSamplerState({true, 1, true});
  const float black[4] = {0, 0, 0, 0};
  int draws = 0;
  for (auto _ : state) {
    rig.Counting().ResetCounts();
    bool ok = gpu->SetTarget(0) && gpu->ClearColor(black) && gpu->ClearDepth();
    void* mapped = ok ? gpu->MapBuffer(buffer) : nullptr;
    if (mapped) std::memcpy(mapped, vertices.data(), size_t(bytes));
    ok = mapped && gpu->UnmapBuffer(buffer) &&
         rig.engine->SetSpriteShader(1, false, 0, true, 0xFFFFFFFF, 0, false, false, 0, 0, 0, 0, 0,
                                     0, kViewW, kViewH) &&
         gpu->BindInputLayout(layout) && gpu->BindRasterState(raster) &&
         gpu->BindDepthState(depth) && gpu->BindSampler(0, sampler) &&
         gpu->BindVertexBuffer(buffer, int32_t(sizeof(tarvolin::SpriteVertex)));
    for (int32_t start = 0; ok && start < n; start += kRun) {
      const int32_t count = std::min(kRun, n - start);
      ok = gpu->BindTexture(0, textures[size_t(start / kRun % kTextures)]) &&
           gpu->Draw(platform::GpuTopology::kTriangleList, start * 6, count * 6);
    }
    gpu->BindTexture(0, 0);
    if (!ok || !rig.Finish()) return state.SkipWithError("bare frame failed");
    draws = rig.Counting().m_draws;
  }
  state.counters["draws"] = draws;
  for (platform::GpuId id : {buffer, layout, raster, depth, sampler}) gpu->Destroy(id);
  for (platform::GpuId id : textures) gpu->Destroy(id);
}
BENCHMARK(BM_BareDeviceDrawPerRun)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
