// Texture atlases: a model of 200 quads, each with a 16 × 16 picture of its own, drawn in pass 0
// on the headless engine (Mesa's software rasteriser) packed into one atlas next to the same
// model left apart (one coordinate of each quad at exactly 1.0, which keeps it out of atlases:
// 200 texture switches); and the model's load with its atlas next to the load without. Figures
// in µs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_object.h"
#include "engine3d/render/draw_instance.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/surface_texture.h"
#include "graphics/graph.h"
#include "graphics/surface_factory.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/texture_fakes.h"
#include "support/gl_bench_rig.h"

namespace {

// One count sizes the quads, the materials and the pictures alike. The grid in Quads takes 20 to a
// row, so 200 fills ten rows, and the picture colours rely on the index staying below 256.
constexpr int kMeshes = 200;

std::string PictureName(int i) { return "t" + std::to_string(i) + ".png"; }

// kMeshes quads in a 20 × 10 grid, quad i of material i showing picture i.
omrtest::PolSpec Quads(bool apart) {
  omrtest::PolSpec spec;
  for (int i = 0; i < kMeshes; ++i) {
    spec.materials.push_back(
        omrtest::PolMaterial{"mat", 0, {omrtest::PolTexture{PictureName(i)}}, {}, {}, {}});
    omrtest::PolObject quad = omrtest::QuadObject("quad" + std::to_string(i) + "(nolighting)", i);
    for (omrtest::PolVertex& v : quad.vertices) {
      // Quad 37 stands in column 17 of row 1, so it moves by 2 * 17 - 20 = 14 in x and by 2 * 1 -
      // 10 = -8 in z.
      v.position[0] += float(2 * (i % 20)) - 20.0f;
      v.position[2] += float(2 * (i / 20)) - 10.0f;
    }
    // One coordinate of one vertex is the sole difference between the two models; geometry,
    // materials and pictures stay equal, so the figures compare.
    if (apart) quad.coords1[1].first = 1.0f;
    quad.colours = {0xFFFFFFFFu};
    spec.objects.push_back(quad);
  }
  return spec;
}

struct Pictures {
  omrtest::PictureTextureManager manager;
  surfacefactory::CSurfaceFactory* factory = new surfacefactory::CSurfaceFactory;
  graph::CGraph graph;
  Pictures() {
    // The key carries the folder "m" that LoadModel also passes. Bytes wrap at 256: picture 40
    // gets 40, 215, 280 - 256 = 24 and 255. The first byte alone keeps all the pictures different.
    for (int i = 0; i < kMeshes; ++i)
      manager.Add("m\\" + PictureName(i), 16, 16,
                  {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 255});
  }
};

// Built on the first call and kept until the process ends, so every load shares one set of
// pictures, one factory and one graph.
Pictures& ThePictures() {
  static Pictures* s_pictures = new Pictures;
  return *s_pictures;
}

// The caller owns the returned model and must Release it; a failed load releases it here and gives
// null.
murlengine::CPolyData* LoadModel(const std::vector<uint8_t>& pol) {
  Pictures& pictures = ThePictures();
  auto* data = new murlengine::CPolyData("m", &pictures.manager, nullptr);
  if (data->Load(pol.data(), pol.size(), nullptr, 0, "m\\m.pol", pictures.factory, &pictures.graph,
                 false))
    return data;
  data->Release();
  return nullptr;
}

/* ===== pass 0 ===== */

void DrawModel(benchmark::State& state, bool apart) {
  benchrig::GlRig& rig = benchrig::TheGlRig();
  if (!rig.engine) return state.SkipWithError("no GL device");
  murlengine::CPolyData* data = LoadModel(omrtest::MakePol(Quads(apart)));
  if (!data) return state.SkipWithError("load failed");
  murlengine::CSurfaceTextureManager surfaces;
  murlengine::CRenderer renderer;
  renderer.GetRenderConfig().m_renderLevel = 2;
  auto* object = new murlengine::CPolyObject;
  CRenderParam& render = renderer.GetRenderParam();
  // The eye looks straight down the y axis, so the up vector has to be z; y would be parallel to
  // the view.
  render.m_viewMatrix = murlengine::MatrixLookAtLH({0, 5, 0}, {0, 0, 0}, {0, 0, 1});
  // A plain scaling gives no perspective. The origin lies 5 in front of the eye, which becomes
  // depth 5 * 0.1 = 0.5, inside the 0 to 1 range.
  render.m_projectionMatrix = murlengine::MatrixScaling({0.4f, 0.4f, 0.1f});
  math::Matrix4 identity;
  math::MatrixSetIdentity(identity);
  object->SetPlacement({0, 0, 0}, identity, {4, 4, 4});
  object->SetColours({1, 1, 1, 1}, {0, 0, 0, 0}, 1.0f, 0.0f);
  // The order matters: Create receives the surface manager before CreateTextures runs on it, and
  // the first failing step stops the rest.
  const bool ready =
      object->Create(data, true, &surfaces) && object->CreateBuffers(rig.engine) &&
      surfaces.CreateTextures(rig.engine, false) && renderer.CreateShader(rig.engine) &&
      object->Update(render.m_viewMatrix, render.m_projectionMatrix, 16) && object->IsReady();
  object->PrepareDraw(false);
  murlengine::CDrawInstanceList list;
  // The list is emptied first because it outlives the frame. The shader is ended and the frame
  // presented even when the pass fails, and the result is returned afterwards.
  auto frame = [&] {
    list.Clear();
    object->CollectDrawInstances(list);
    list.Sort();
    rig.engine->SetBackBufferTarget();
    const bool ok = list.DrawPass(0, &renderer, rig.engine);
    renderer.EndShader();
    rig.engine->Gpu()->Present(false);
    return ok;
  };
  // This first frame is drawn outside the timing, so one-time costs of drawing stay out of the
  // figure.
  if (!ready || !frame()) {
    state.SkipWithError("model not drawn");
  } else {
    for (auto _ : state)
      if (!frame()) {
        state.SkipWithError("draw failed");
        break;
      }
    state.counters["materials"] = double(data->GetMaterials().GetCount());
  }
  // Reached after a failed set-up or draw as well, so both are released on each path from here.
  object->Release();
  data->Release();
}

void BM_PassZeroCombined(benchmark::State& state) { DrawModel(state, false); }
BENCHMARK(BM_PassZeroCombined)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_PassZeroApart(benchmark::State& state) { DrawModel(state, true); }
BENCHMARK(BM_PassZeroApart)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

/* ===== loads ===== */

void LoadLoop(benchmark::State& state, bool apart) {
  const std::vector<uint8_t> pol = omrtest::MakePol(Quads(apart));
  size_t materials = 0;
  for (auto _ : state) {
    murlengine::CPolyData* data = LoadModel(pol);
    if (!data) return state.SkipWithError("load failed");
    materials = data->GetMaterials().GetCount();
    // The release is part of the timed work, and it keeps a single model alive at a time; the
    // material count has to be read before it.
    data->Release();
  }
  state.counters["materials"] = double(materials);
}

void BM_LoadWithAtlas(benchmark::State& state) { LoadLoop(state, false); }
BENCHMARK(BM_LoadWithAtlas)->Unit(benchmark::kMicrosecond);

void BM_LoadApart(benchmark::State& state) { LoadLoop(state, true); }
BENCHMARK(BM_LoadApart)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
