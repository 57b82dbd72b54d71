// Billboard particles. The frame build of 1,000, 10,000 and 50,000 particles of one emitter
// (position, life, posture and quad of each, then the drawer's sort and the vertices written into
// its buffer, a silent engine's plain memory) next to a bare loop that writes the same six vertices
// a quad from the same birth values; and one batch of 10,000 quads drawn by the drawer on the
// headless engine (Mesa's software rasteriser) next to one draw of the same buffer with the same
// program begun by hand. Figures in µs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine3d/core/game_texture.h"
#include "engine3d/core/instance.h"
#include "engine3d/core/math3d.h"
#include "engine3d/render/particles/particle_effect.h"
#include "engine3d/render/particles/particle_object_view.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/write_vertex.h"
#include "graphics/draw_param_block.h"
#include "graphics/graph_engine/graph_engine.h"
#include "support/bare_particle_quads.h"
#include "support/engine3d/texture_fakes.h"
#include "support/gl_bench_rig.h"
#include "support/quiet_draw_engine.h"

namespace {

using murlengine::CParticleObjectView;
using murlengine::ModelVertex;

constexpr float kFrame = 10.0f;

// One emitter's particles set up from a seeded generator, with the instance that shows them.
struct Particles {
  omrtest::PictureTextureManager textures;
  murlengine::CParticleEffect* effect = new murlengine::CParticleEffect("fx", "");
  murlengine::CInstance* instance = new murlengine::CInstance(nullptr, nullptr);
  std::vector<std::unique_ptr<CParticleObjectView>> views;
  murlengine::ParticleFrame in;
  bool ready = true;

  explicit Particles(int count, float spread) {
    textures.Add("fx\\dot.tga", 2, 2, {255, 255, 255, 255});
    effect->InsertEmitter(0);
    murlengine::CEmitter& e = *effect->GetEmitter(0);
    e.m_textureFrames[0] = "dot";
    e.m_count = count;
    e.EditDetails().m_speed = {spread, spread};
    e.EditDetails().m_startSize = {0.02f, 0.01f};
    e.EditDetails().m_endSize = {0.04f, 0.01f};
    e.EditDetails().m_startRotateZ = {0, 90};
    math::CMRand rand;
    rand.Seed(7);
    for (int j = 0; j < count; ++j) {
      views.push_back(std::make_unique<CParticleObjectView>());
      views.back()->SetTextureManager(&textures);
      ready = ready && views.back()->Setup(effect, 0, j, count, rand, nullptr);
    }
    in.frame = kFrame;
    in.SetInstance(instance);
    in.cameraUp = {0, 1, 0};
    in.cameraRight = {1, 0, 0};
    in.cameraForward = {0, 0, 1};
    math::MatrixIdentity(in.view);
    math::MatrixIdentity(in.projection);
  }
  ~Particles() {
    views.clear();
    instance->Release();
    effect->Release();
  }
  // Positions, life and quads of every particle, then sort, buffer and fill.
  bool Build(murlengine::CParticleBillboardDrawer& drawer, IGraphEngine* engine) {
    in.drawer = &drawer;
    drawer.Clear();
    const math::Quaternion still{0, 0, 0, 1};
    for (auto& view : views)
      if (!view->UpdatePosition(in, {}, still) || !view->BuildFrame(in)) return false;
    drawer.Sort();
    return drawer.CreateBuffers(engine) && drawer.Fill();
  }
};

void BM_ParticleFrameBuild(benchmark::State& state) {
  Particles particles(int(state.range(0)), 0.5f);
  benchrig::QuietDrawEngine engine;
  murlengine::CParticleBillboardDrawer drawer;
  if (!particles.ready || !particles.Build(drawer, &engine))
    return state.SkipWithError("particles not ready");
  for (auto _ : state) {
    if (!particles.Build(drawer, &engine)) return state.SkipWithError("build failed");
    benchmark::DoNotOptimize(drawer.GetVertexBuffer());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ParticleFrameBuild)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The same quads from the same birth values, straight into a kept buffer: position by speed, a
// turn about the view axis, four corners on the camera's axes, six vertices.
void BM_BareQuadLoop(benchmark::State& state) {
  Particles particles(int(state.range(0)), 0.5f);
  std::vector<uint8_t> buffer(particles.views.size() * 6 * sizeof(ModelVertex));
  for (auto _ : state) {
    uint8_t* out = buffer.data();
    for (const auto& view : particles.views) out = omrbench::WriteBareQuad(*view, kFrame, out);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BareQuadLoop)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

/* ===== one batch on the headless engine ===== */

constexpr int kQuads = 10000;

// 10,000 small quads spread over the view, built and filled once.
struct Batch {
  Particles particles{kQuads, 3.0f};
  murlengine::CRenderer renderer;
  murlengine::CParticleBillboardDrawer drawer;
  bool ready = false;

  explicit Batch(IGraphEngine* engine) {
    renderer.GetRenderConfig().m_renderLevel = 2;
    renderer.GetRenderParam().m_lighting = 0;
    ready = particles.ready && renderer.CreateShader(engine);
    for (auto& view : particles.views)
      ready = ready && view->GetBillboard().CreateDeviceObjects(engine);
    ready = ready && particles.Build(drawer, engine) && drawer.GetBillboards().size() == kQuads;
  }
};

void BM_DrawerOneBatch(benchmark::State& state) {
  benchrig::GlRig& rig = benchrig::TheGlRig();
  if (!rig.engine) return state.SkipWithError("no GL device");
  Batch batch(rig.engine);
  if (!batch.ready) return state.SkipWithError("batch not ready");
  for (auto _ : state) {
    rig.engine->SetBackBufferTarget();
    const bool ok = batch.drawer.Draw(&batch.renderer, rig.engine);
    batch.renderer.EndShader();
    rig.engine->Gpu()->Present(false);
    if (!ok) return state.SkipWithError("draw failed");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
}
BENCHMARK(BM_DrawerOneBatch)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The drawer's buffer drawn by hand: the states and the model program set once, one list draw.
void BM_BareBufferDraw(benchmark::State& state) {
  benchrig::GlRig& rig = benchrig::TheGlRig();
  if (!rig.engine) return state.SkipWithError("no GL device");
  Batch batch(rig.engine);
  if (!batch.ready) return state.SkipWithError("batch not ready");
  IVertexBuffer* buffer = batch.drawer.GetVertexBuffer();
  ITexture* texture = nullptr;
  {
    // The device texture the billboards share comes from the engine's cache.
    murlengine::CGameTexture* game =
        batch.particles.textures.GetTexture("fx\\dot.tga", "", murlengine::SizeWarning::kOff);
    texture = rig.engine->GetCachedTexture(game->GetSurface().get(), true);
    game->Release();
  }
  for (auto _ : state) {
    rig.engine->SetBackBufferTarget();
    rig.engine->SetDepthTest(true);
    rig.engine->SetDepthWrite(false);
    rig.engine->SetRasterizerState(0);
    rig.engine->SetBlendMode(3);
    CDrawParam draw;
    draw.m_lighting = false;
    draw.m_textures[CDrawParam::kDiffuse] = texture;
    draw.m_clamp[CDrawParam::kDiffuse] = true;
    const bool ok = buffer->Bind() && batch.renderer.BeginDraw(&draw) &&
                    buffer->DrawTriangleList(0, kQuads * 2);
    batch.renderer.EndShader();
    rig.engine->SetRasterizerState(2);
    rig.engine->Gpu()->Present(false);
    if (!ok) return state.SkipWithError("draw failed");
  }
  if (texture) texture->Release();
  state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
}
BENCHMARK(BM_BareBufferDraw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
