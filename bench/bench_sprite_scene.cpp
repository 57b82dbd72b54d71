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

#include "gl_sprite_scene_rig.h"
#include "sprite/dx_sprite.h"

namespace {

using namespace benchrig;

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
