// The scene view on the headless engine (Mesa's software rasteriser): one frame's build and draw
// of 200 instances of a 1,000-triangle model, next to the same 200 indexed draws issued straight
// through the GPU device with one program bound; and the colour histogram of a 1280 x 720 view.
// Figures in µs (frames) and ms (histogram).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/quarl_engine.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_object.h"
#include "engine3d/render/surface_texture.h"
#include "graphics/graph_engine/graph_engine.h"
#include "support/engine3d/loose_folder_manager.h"
#include "support/engine3d/plugin_rig.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/texture_fakes.h"
#include "support/gl_bench_rig.h"
#include "support/picture_writers.h"

namespace {

constexpr int kInstances = 200;
constexpr int kTriangles = 1000;

// One object of kTriangles faces with the first coordinate set only, unlit.
std::vector<uint8_t> ModelBytes() {
  omrtest::PolSpec spec = omrtest::LargePol(kTriangles);
  omrtest::PolObject& object = spec.objects[0];
  object.name = "big(nolighting)";
  object.coords2.clear();
  object.coords3.clear();
  return omrtest::MakePol(spec);
}

// A plug-in engine over a loose folder holding the model, with kInstances instances of it on a
// grid in front of the camera, drawing at mode 2 into the viewport given.
struct Scene {
  omrtest::PluginRig rig;
  thread::CWorkerThreadManager worker;
  omrtest::LooseFolderManager folder;
  std::unique_ptr<murlengine::CQuarlEngine> engine;
  bool ready = false;

  Scene(IGraphEngine* graph, int32_t width, int32_t height) {
    worker.Start();
    folder.Write("big/big.pol", ModelBytes());
    folder.Write("big/tex.png", omrtest::BuildPng(2, 2, 2, 8, std::vector<uint8_t>(12, 200)));
    engine = std::make_unique<murlengine::CQuarlEngine>(&worker);
    if (!engine->Init(&rig.m_supplier, graph, folder.Get())) return;
    murlengine::CQuarlModel& scene = engine->Model();
    scene.SetAsyncLoad(false);
    engine->m_asyncLoad = false;
    scene.m_viewport = {0, 0, width, height};
    scene.m_projection.Set(1.0f, width, height, 100.0f, 60.0f);
    scene.m_camera.SetPosition({0, 0, -30});
    for (int i = 0; i < kInstances; ++i) {
      murlengine::CInstance* instance =
          scene.m_instances.GetInstance(scene.m_instances.CreateInstance(scene.GetDetection()));
      instance->m_type = 1;
      if (!instance->Load("big")) return;
      instance->SetPosition(float(i % 20) - 10.0f, float(i / 20) - 5.0f, 0.0f);
    }
    engine->SetDrawMode(2);
    ready = engine->View() && engine->BuildView() && engine->DrawView();
  }
  ~Scene() {
    engine.reset();
    worker.Stop();
  }
};

void BM_ViewBuildAndDraw(benchmark::State& state) {
  benchrig::GlRig& rig = benchrig::TheGlRig();
  if (!rig.engine) return state.SkipWithError("no GL device");
  Scene scene(rig.engine, 64, 48);
  if (!scene.ready) return state.SkipWithError("scene not ready");
  // The build and the draw (with the present that waits for the rasteriser) timed apart.
  std::chrono::steady_clock::duration build{}, draw{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    rig.engine->SetBackBufferTarget();
    if (!scene.engine->BuildView()) return state.SkipWithError("build failed");
    const auto built = std::chrono::steady_clock::now();
    if (!scene.engine->DrawView()) return state.SkipWithError("draw failed");
    rig.engine->Gpu()->Present(false);
    build += built - start;
    draw += std::chrono::steady_clock::now() - built;
  }
  const double frames = double(state.iterations());
  state.counters["build_us"] = std::chrono::duration<double, std::micro>(build).count() / frames;
  state.counters["draw_us"] = std::chrono::duration<double, std::micro>(draw).count() / frames;
}
BENCHMARK(BM_ViewBuildAndDraw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

const char kVertexSource[] =
    "#version 330 core\n"
    "layout(location = 1) in vec3 position;\n"
    "layout(location = 6) in vec2 texcoord;\n"
    "layout(std140) uniform VSConstants { vec4 c[287]; };\n"
    "out vec2 uv;\n"
    "void main() {\n"
    "  uv = texcoord;\n"
    "  gl_Position = OMR_CLIP(vec4(position.x * 0.002 + c[1].x, position.y * 0.002, 0.5, 1.0));\n"
    "}\n";
const char kPixelSource[] =
    "#version 330 core\n"
    "in vec2 uv;\n"
    "uniform sampler2D tex0;\n"
    "out vec4 color;\n"
    "void main() { color = texture(tex0, uv); }\n";

// The model's own vertices and indices, drawn kInstances times straight through the device: one
// program and texture bound once, the vertex constants written before every draw as the engine
// does.
void BM_BareIndexedDraws(benchmark::State& state) {
  benchrig::GlRig& rig = benchrig::TheGlRig();
  if (!rig.engine) return state.SkipWithError("no GL device");
  omrtest::PictureTextureManager pictures;
  pictures.Add("big\\tex.png", 2, 2, {200, 200, 200, 255});
  const std::vector<uint8_t> pol = ModelBytes();
  auto* data = new murlengine::CPolyData("big", &pictures, nullptr);
  murlengine::CSurfaceTextureManager surfaces;
  auto* object = new murlengine::CPolyObject;
  const bool made =
      data->Load(pol.data(), pol.size(), nullptr, 0, "big\\big.pol", nullptr, nullptr, false) &&
      object->Create(data, true, &surfaces);
  std::vector<uint8_t> vertices;
  std::vector<uint16_t> indices;
  if (made) {
    const murlengine::CWriteVertexList& written = object->GetMeshList().GetVertexList();
    vertices.resize(written.GetCount() * 88);
    indices.resize(size_t(object->GetMeshList().IndexCount()));
    if (!written.WriteVertices(vertices.data(), *data, {})) vertices.clear();
    object->GetMeshList().WriteIndices16(indices.data());
  }
  object->Release();
  data->Release();
  if (vertices.empty() || indices.size() != size_t(kTriangles) * 3)
    return state.SkipWithError("model not written");
  platform::GpuDevice* gpu = rig.engine->Gpu();
  const int32_t codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  platform::GpuId vs = gpu->CreateShader(platform::GpuStage::kVertex, kVertexSource,
                                         int32_t(sizeof(kVertexSource) - 1));
  platform::GpuId ps = gpu->CreateShader(platform::GpuStage::kPixel, kPixelSource,
                                         int32_t(sizeof(kPixelSource) - 1));
  platform::GpuId layout = gpu->CreateInputLayout(codes, 10);
  platform::GpuId vb =
      gpu->CreateBuffer(platform::GpuBufferKind::kVertex, platform::GpuUsage::kImmutable,
                        int32_t(vertices.size()), vertices.data());
  platform::GpuId ib =
      gpu->CreateBuffer(platform::GpuBufferKind::kIndex, platform::GpuUsage::kImmutable,
                        int32_t(indices.size() * sizeof(uint16_t)), indices.data());
  const uint8_t grey[16] = {200, 200, 200, 255, 200, 200, 200, 255,
                            200, 200, 200, 255, 200, 200, 200, 255};
  platform::GpuLevel level{grey, 8};
  platform::GpuId texture = gpu->CreateTexture(2, 2, 1, &level);
  platform::GpuId sampler = gpu->CreateSamplerState({});
  std::vector<float> constants(287 * 4, 0.0f);
  platform::GpuId block =
      gpu->CreateBuffer(platform::GpuBufferKind::kConstant, platform::GpuUsage::kDefault,
                        int32_t(constants.size() * sizeof(float)), nullptr);
  if (!vs || !ps || !layout || !vb || !ib || !texture || !sampler || !block)
    return state.SkipWithError("device objects failed");
  for (auto _ : state) {
    rig.engine->SetBackBufferTarget();
    gpu->BindShader(platform::GpuStage::kVertex, vs);
    gpu->BindShader(platform::GpuStage::kPixel, ps);
    gpu->BindInputLayout(layout);
    gpu->BindVertexBuffer(vb, 88);
    gpu->BindIndexBuffer(ib, false);
    gpu->BindConstantBuffer(platform::GpuStage::kVertex, block);
    gpu->BindTexture(0, texture);
    gpu->BindSampler(0, sampler);
    for (int i = 0; i < kInstances; ++i) {
      constants[4] = float(i % 20) * 0.1f - 1.0f;
      gpu->UpdateBuffer(block, constants.data());
      if (!gpu->DrawIndexed(platform::GpuTopology::kTriangleList, 0, kTriangles * 3))
        return state.SkipWithError("draw failed");
    }
    gpu->Present(false);
  }
  for (platform::GpuId id : {vs, ps, layout, vb, ib, texture, sampler, block}) gpu->Destroy(id);
  rig.engine->ResetRenderState();
}
BENCHMARK(BM_BareIndexedDraws)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ColourHistogram1280x720(benchmark::State& state) {
  benchrig::GlRig& rig = benchrig::TheGlRig();
  if (!rig.engine) return state.SkipWithError("no GL device");
  Scene scene(rig.engine, 1280, 720);
  if (!scene.ready) return state.SkipWithError("scene not ready");
  std::array<int32_t, 256> table{};
  for (auto _ : state)
    if (!scene.engine->View()->GetColourHistogram(table))
      return state.SkipWithError("histogram failed");
}
BENCHMARK(BM_ColourHistogram1280x720)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
