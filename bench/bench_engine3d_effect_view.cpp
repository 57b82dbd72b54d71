// The effect view's frame: BuildFrame and the pass-4 Draw of 10 emitters x 1,000 billboard
// particles (keys evaluated once an emitter, every particle placed and its quad kept, the drawer's
// sort and its vertices written into the buffer, on a silent engine's plain memory), next to a
// floor: a bare loop that writes the same 10,000 quads' six vertices from the same birth values
// into a kept buffer, with no key evaluated and no sort, so it does less than the view must. Frames
// once the buffers have their size must not allocate: the count is reported and a frame that
// allocates fails the bench. Figures in µs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "allocation_counter.h"
#include "engine3d/core/instance.h"
#include "engine3d/core/instance_list.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/render/particles/particle_effect_view.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/write_vertex.h"
#include "support/bare_particle_quads.h"
#include "support/engine3d/instance_fakes.h"
#include "support/engine3d/loose_folder_manager.h"
#include "support/engine3d/texture_fakes.h"
#include "support/quiet_draw_engine.h"

namespace {

using murlengine::CParticleObjectView;
using murlengine::ModelVertex;

constexpr int kEmitters = 10, kPerEmitter = 1000;
constexpr float kFrame = 10.0f;

// An instance showing a fake effect of ten billboard emitters, and its built view.
struct Shown {
  omrtest::ScopedInstanceMakers makers;
  omrtest::LooseFolderManager folder;
  murlengine::CInstanceList list;
  omrtest::PictureTextureManager textures;
  benchrig::QuietDrawEngine engine;
  murlengine::CRenderer renderer;
  murlengine::CInstance* instance = nullptr;
  murlengine::CParticleEffectView* view = nullptr;
  math::Matrix4 identity;
  bool ready = false;

  Shown() {
    math::MatrixIdentity(identity);
    textures.Add("shown\\dot.tga", 2, 2, {255, 255, 255, 255});
    for (int i = 0; i < kEmitters; ++i) {
      murlengine::CEmitter e;
      e.m_name = "e" + std::to_string(i);
      e.m_textureFrames[0] = "dot";
      e.m_count = kPerEmitter;
      e.EditDetails().m_speed = {0.5f, 0.5f};
      e.EditDetails().m_startSize = {0.02f, 0.01f};
      e.EditDetails().m_endSize = {0.04f, 0.01f};
      e.EditDetails().m_startRotateZ = {0, 90};
      e.m_randomSeed = i + 1;
      e.EditKeys().m_positionKeys = {{0, murlengine::kKeyLinear, {float(i), 0, 0}}};
      makers.setup.emitters.push_back(e);
    }
    std::string path = murlengine::CResourceManager::MakeEffectPath("shown");
    for (char& c : path)
      if (c == '\\') c = '/';
    folder.Write(path, {'x'});
    list.m_asyncLoad = false;
    list.m_resources = folder.Get();
    instance = list.GetInstance(list.CreateInstance(nullptr));
    instance->m_type = 8;
    renderer.GetRenderConfig().m_renderLevel = 2;
    view = new murlengine::CParticleEffectView(&textures, folder.Get());
    ready = instance->Load("shown") && renderer.CreateShader(&engine) &&
            view->Build(instance->GetParticleEffect(), "shown", nullptr) &&
            view->CreateDeviceObjects(&engine) && Frame();
  }
  ~Shown() { view->Release(); }
  bool Frame() {
    return view->BuildFrame(instance, 1, kFrame, {0, 0, -10}, {0, 1, 0}, {1, 0, 0}, identity,
                            identity, 16, &engine);
  }
};

void BM_EffectViewFrame(benchmark::State& state) {
  Shown shown;
  if (!shown.ready || !shown.view->Draw(4, &shown.renderer, &shown.engine))
    return state.SkipWithError("view not ready");
  const uint64_t before = benchrig::AllocationCount();
  for (auto _ : state) {
    if (!shown.Frame()) return state.SkipWithError("frame failed");
    if (!shown.view->Draw(4, &shown.renderer, &shown.engine))
      return state.SkipWithError("draw failed");
  }
  const uint64_t allocations = benchrig::AllocationCount() - before;
  state.counters["allocations"] = double(allocations);
  state.SetItemsProcessed(int64_t(state.iterations()) * kEmitters * kPerEmitter);
  if (allocations != 0) state.SkipWithError("a frame allocated");
}
BENCHMARK(BM_EffectViewFrame)->Unit(benchmark::kMicrosecond);

// A floor, not a like-for-like baseline: the same quads from the same birth values, straight into
// a kept buffer (position by speed, a turn about the view axis, four corners on the camera's axes,
// six vertices), without the view's key evaluation and sort.
void BM_BareQuadsFloor(benchmark::State& state) {
  Shown shown;
  if (!shown.ready) return state.SkipWithError("view not ready");
  const size_t count = shown.view->GetParticleCount();
  std::vector<uint8_t> buffer(count * 6 * sizeof(ModelVertex));
  for (auto _ : state) {
    uint8_t* out = buffer.data();
    for (size_t n = 0; n < count; ++n)
      out = omrbench::WriteBareQuad(shown.view->GetParticle(n), kFrame, out);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
  state.SetLabel("floor: no keys, no sort");
}
BENCHMARK(BM_BareQuadsFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
