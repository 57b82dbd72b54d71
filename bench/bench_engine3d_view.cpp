// The scene view on the headless engine (Mesa's software rasteriser): one frame's build and draw
// of 200 instances of a 1,000-triangle model, next to the same 200 indexed draws issued straight
// through the GPU device with one program bound: squeezed to a few pixels by a trivial program,
// placed where the view put them (same pixels, trivial program), and with the view's own program,
// states, buffers and textures (the engine's work alone left out); and the colour histogram of a
// 1280 x 720 view. Figures in µs (frames) and ms (histogram); device calls per frame as counters.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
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
// Every frame starts from cleared colour and depth, as a game's does: what the depth test lets
// through must not depend on the bench that ran before.
constexpr uint32_t kFrameClear = 0xFF000000u;

// Mesa's software rasteriser allocates and frees its vertex outputs on every draw; with the
// model program's outputs they pass glibc's mmap and trim thresholds, and the memory goes back
// to the kernel and faults in again, draw after draw, or not, depending on what ran before (a
// frame measured 450 ms on its own and 40 ms with the thresholds fixed). Fixed thresholds keep
// the figures about the engine and the same whatever the order.
benchrig::GlRig& Rig() {
  static const bool s_fixed =
      mallopt(M_MMAP_THRESHOLD, 32 << 20) != 0 && mallopt(M_TRIM_THRESHOLD, 256 << 20) != 0;
  (void)s_fixed;
  return benchrig::TheGlRig();
}

// The device calls of each kind per measured frame, as counters.
void CountCalls(benchmark::State& state, const benchrig::CountingGpuDevice::Calls& before,
                const benchrig::CountingGpuDevice::Calls& after) {
  const double frames = double(state.iterations());
  state.counters["draws"] = double(after.draws - before.draws) / frames;
  state.counters["uploads"] = double(after.bufferUploads - before.bufferUploads) / frames;
  state.counters["made"] = double(after.objectsMade - before.objectsMade) / frames;
  state.counters["targets"] = double(after.targetSwitches - before.targetSwitches) / frames;
  state.counters["clears"] = double(after.clears - before.clears) / frames;
  state.counters["reads"] = double(after.reads - before.reads) / frames;
  state.counters["binds"] = double(after.binds - before.binds) / frames;
}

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
  benchrig::GlRig& rig = Rig();
  if (!rig.engine) return state.SkipWithError("no GL device");
  Scene scene(rig.engine, 64, 48);
  if (!scene.ready) return state.SkipWithError("scene not ready");
  // The build and the draw (with the present that waits for the rasteriser) timed apart.
  std::chrono::steady_clock::duration build{}, draw{};
  const benchrig::CountingGpuDevice::Calls before = rig.gpu->m_calls;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    rig.engine->SetBackBufferTarget();
    rig.engine->ClearAll(kFrameClear, 1.0f);
    if (!scene.engine->BuildView()) return state.SkipWithError("build failed");
    const auto built = std::chrono::steady_clock::now();
    if (!scene.engine->DrawView()) return state.SkipWithError("draw failed");
    rig.engine->Gpu()->Present(false);
    build += built - start;
    draw += std::chrono::steady_clock::now() - built;
  }
  CountCalls(state, before, rig.gpu->m_calls);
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
// The engine's own placement: the world x view x projection columns in registers 8-11.
const char kPlacedVertexSource[] =
    "#version 330 core\n"
    "layout(location = 1) in vec3 position;\n"
    "layout(location = 6) in vec2 texcoord;\n"
    "layout(std140) uniform VSConstants { vec4 c[287]; };\n"
    "out vec2 uv;\n"
    "void main() {\n"
    "  uv = texcoord;\n"
    "  gl_Position = OMR_CLIP(vec4(position, 1.0) * mat4(c[8], c[9], c[10], c[11]));\n"
    "}\n";
const char kPixelSource[] =
    "#version 330 core\n"
    "in vec2 uv;\n"
    "uniform sampler2D tex0;\n"
    "out vec4 color;\n"
    "void main() { color = texture(tex0, uv); }\n";

constexpr int32_t kVertexConstantBytes = 287 * 16;
constexpr int32_t kPixelConstantBytes = 12 * 16;

// What the bare loop replays of the view's frame: its vertex constants, one block per draw, and
// optionally its program with the pixel constants it drew with.
struct Replay {
  std::vector<std::vector<uint8_t>> vertexBlocks;
  std::vector<uint8_t> pixelBlock;
  benchrig::CountingGpuDevice::Bound bound;  // the view's program and states
  bool states = false;                       // binds the view's states and sampler as well
  bool eachDraw = false;  // the view's layout, and each draw's own vertices, indices, texture
  std::vector<benchrig::CountingGpuDevice::Bound> each;
};

// The model's own vertices and indices, drawn kInstances times straight through the device: one
// program and texture bound once, the vertex constants written before every draw as the engine
// does. Without a replay the model is squeezed to a few pixels by the instance's offset alone;
// with one, each draw is placed where the view put it (the view's own constants), so the loop
// covers the same pixels, with a trivial program or with the view's.
void BareIndexedDraws(benchmark::State& state, const Replay* replay) {
  const std::vector<std::vector<uint8_t>>* blocks = replay ? &replay->vertexBlocks : nullptr;
  const bool viewProgram = replay && replay->bound.shaders[0] && replay->bound.shaders[1];
  benchrig::GlRig& rig = Rig();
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
  const char* vertexSource = blocks ? kPlacedVertexSource : kVertexSource;
  const size_t vertexBytes = blocks ? sizeof(kPlacedVertexSource) : sizeof(kVertexSource);
  // With the view's program its recorded shaders are bound, not the loop's trivial ones.
  platform::GpuId vs = viewProgram ? replay->bound.shaders[0]
                                   : gpu->CreateShader(platform::GpuStage::kVertex, vertexSource,
                                                       int32_t(vertexBytes - 1));
  platform::GpuId ps = viewProgram ? replay->bound.shaders[1]
                                   : gpu->CreateShader(platform::GpuStage::kPixel, kPixelSource,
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
  std::vector<float> constants(kVertexConstantBytes / 4, 0.0f);
  platform::GpuId block =
      gpu->CreateBuffer(platform::GpuBufferKind::kConstant, platform::GpuUsage::kDefault,
                        kVertexConstantBytes, nullptr);
  platform::GpuId pixelBlock =
      viewProgram
          ? gpu->CreateBuffer(platform::GpuBufferKind::kConstant, platform::GpuUsage::kDefault,
                              kPixelConstantBytes, replay->pixelBlock.data())
          : 0;
  if (!vs || !ps || !layout || !vb || !ib || !texture || !sampler || !block ||
      (viewProgram && !pixelBlock))
    return state.SkipWithError("device objects failed");
  const benchrig::CountingGpuDevice::Calls before = rig.gpu->m_calls;
  for (auto _ : state) {
    rig.engine->SetBackBufferTarget();
    rig.engine->ClearAll(kFrameClear, 1.0f);
    gpu->BindShader(platform::GpuStage::kVertex, vs);
    gpu->BindShader(platform::GpuStage::kPixel, ps);
    gpu->BindInputLayout(layout);
    gpu->BindVertexBuffer(vb, 88);
    gpu->BindIndexBuffer(ib, false);
    gpu->BindConstantBuffer(platform::GpuStage::kVertex, block);
    if (pixelBlock) gpu->BindConstantBuffer(platform::GpuStage::kPixel, pixelBlock);
    gpu->BindTexture(0, texture);
    gpu->BindSampler(0, sampler);
    if (replay && replay->states) {
      gpu->BindDepthState(replay->bound.depth);
      gpu->BindBlendState(replay->bound.blend);
      gpu->BindRasterState(replay->bound.raster);
      gpu->BindSampler(0, replay->bound.sampler0);
      gpu->BindTexture(0, replay->bound.texture0);
    }
    if (replay && replay->eachDraw) gpu->BindInputLayout(replay->bound.layout);
    for (int i = 0; i < kInstances; ++i) {
      constants[4] = float(i % 20) * 0.1f - 1.0f;
      if (replay && replay->eachDraw) {
        const auto& b = replay->each[replay->each.size() - kInstances + size_t(i)];
        gpu->BindVertexBuffer(b.vertices, b.stride);
        gpu->BindIndexBuffer(b.indices, b.indices32);
        gpu->BindTexture(0, b.texture0);
      }
      gpu->UpdateBuffer(block,
                        blocks ? (*blocks)[size_t(i)].data() : (const void*)constants.data());
      if (!gpu->DrawIndexed(platform::GpuTopology::kTriangleList, 0, kTriangles * 3))
        return state.SkipWithError("draw failed");
    }
    gpu->Present(false);
  }
  CountCalls(state, before, rig.gpu->m_calls);
  for (platform::GpuId id : {layout, vb, ib, texture, sampler, block}) gpu->Destroy(id);
  if (viewProgram)
    gpu->Destroy(pixelBlock);  // the program is the view's
  else
    for (platform::GpuId id : {vs, ps}) gpu->Destroy(id);
  rig.engine->ResetRenderState();
}

void BM_BareIndexedDraws(benchmark::State& state) { BareIndexedDraws(state, nullptr); }
BENCHMARK(BM_BareIndexedDraws)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The view's frame at 64 x 48 recorded for a replay. The engine writes a constant block only
// when it changed, so a frame from elsewhere goes first: the recorded frame then writes all of
// its blocks.
bool RecordView(benchrig::GlRig& rig, std::unique_ptr<Scene>& scene, Replay& replay) {
  scene = std::make_unique<Scene>(rig.engine, 64, 48);
  if (!scene->ready) return false;
  murlengine::CCamera& camera = scene->engine->Model().m_camera;
  const auto frame = [&rig, &scene] {
    rig.engine->SetBackBufferTarget();
    rig.engine->ClearAll(kFrameClear, 1.0f);
    return scene->engine->BuildView() && scene->engine->DrawView();
  };
  camera.SetPosition({0, 0, -31});
  if (!frame()) return false;
  camera.SetPosition({0, 0, -30});
  std::unordered_map<int32_t, std::vector<std::vector<uint8_t>>> kept;
  kept[kVertexConstantBytes];
  kept[kPixelConstantBytes];
  rig.gpu->m_capture = &kept;
  const bool drawn = frame();
  rig.gpu->m_capture = nullptr;
  if (!drawn || kept[kVertexConstantBytes].size() != size_t(kInstances) ||
      kept[kPixelConstantBytes].size() != 1)
    return false;
  replay.vertexBlocks = std::move(kept[kVertexConstantBytes]);
  replay.pixelBlock = kept[kPixelConstantBytes][0];
  replay.bound = rig.gpu->m_drawn;
  replay.each = rig.gpu->m_drawnEach;
  rig.gpu->m_drawnEach.clear();
  return true;
}

// The bare loop fed the view's vertex constants: the same pixels with a trivial program.
void BM_BareIndexedDrawsViewPlaced(benchmark::State& state) {
  benchrig::GlRig& rig = Rig();
  if (!rig.engine) return state.SkipWithError("no GL device");
  std::unique_ptr<Scene> scene;
  Replay replay;
  if (!RecordView(rig, scene, replay)) return state.SkipWithError("view not recorded");
  scene.reset();
  replay.bound = {};
  BareIndexedDraws(state, &replay);
}
BENCHMARK(BM_BareIndexedDrawsViewPlaced)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The bare loop with the view's own program and constants: the same pixels and shading, only
// the engine's per-draw work left out.
void BM_BareIndexedDrawsViewProgram(benchmark::State& state) {
  benchrig::GlRig& rig = Rig();
  if (!rig.engine) return state.SkipWithError("no GL device");
  std::unique_ptr<Scene> scene;
  Replay replay;
  if (!RecordView(rig, scene, replay)) return state.SkipWithError("view not recorded");
  if (!replay.bound.shaders[0] || !replay.bound.shaders[1])
    return state.SkipWithError("no program bound at the draws");
  replay.states = replay.eachDraw = state.range(0) != 0;
  BareIndexedDraws(state, &replay);
}
// 0: the loop's own states (no depth test, no culling) and one texture; 1: the view's depth,
// blend, raster and sampler states, and each draw's own vertices, indices and texture.
BENCHMARK(BM_BareIndexedDrawsViewProgram)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

void BM_ColourHistogram1280x720(benchmark::State& state) {
  benchrig::GlRig& rig = Rig();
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
