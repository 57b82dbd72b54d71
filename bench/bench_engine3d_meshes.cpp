// A model's opaque pass on the headless engine (Mesa's software rasteriser): the 1,000 meshes of
// one polygon object (one texture) collected, sorted and drawn in pass 0, next to 1,000 bare
// indexed draws of the same quads through the GPU device with one program bound. The model
// pass also reports the shaders the engine made while measured (its variant cache compiles once,
// in the untimed first frame). Figures in µs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_object.h"
#include "engine3d/render/draw_instance.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/surface_texture.h"
#include "graphics/graph_engine/graph_engine.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/texture_fakes.h"
#include "support/gl_bench_rig.h"

namespace {

// Draws one set of quads through the engine's mesh list and then by plain device calls, so that
// the difference is the engine's own cost per mesh. A spec is turned into model bytes, loaded as
// data, made into an object and given buffers; the bare benchmark reads its vertices and indices
// back out of that object's mesh list. Both benchmarks use the one shared GL rig but build their
// own Model, and must check its ready flag before drawing. Each timed frame ends with a Present.
constexpr int kMeshes = 1000;

// kMeshes quads side by side in x, each its own model object of material 0, so each its own
// mesh; every one has the same texture.
omrtest::PolSpec ManyQuads() {
  omrtest::PolSpec spec;
  spec.materials = {omrtest::PolMaterial{"mat", 0, {omrtest::PolTexture{}}, {}, {}, {}}};
  for (int i = 0; i < kMeshes; ++i) {
    omrtest::PolObject quad = omrtest::QuadObject("quad" + std::to_string(i) + "(nolighting)");
    // The shift runs from -20 to 19 and then repeats: quads 0 and 40 both move by -20, so 25 quads
    // lie on each of the 40 places.
    for (omrtest::PolVertex& v : quad.vertices) v.position[0] += float(i % 40) - 20.0f;
    quad.colours = {0xFFFFFFFFu};
    spec.objects.push_back(quad);
  }
  return spec;
}

// The model made, buffered with its device texture, placed in front of a camera and prepared.
struct Model {
  omrtest::PictureTextureManager pictures;
  murlengine::CSurfaceTextureManager surfaces;
  murlengine::CRenderer renderer;
  murlengine::CPolyData* data = nullptr;
  murlengine::CPolyObject* object = nullptr;
  bool ready = false;

  explicit Model(graphengined3d11::CGraphEngine* engine) {
    pictures.Add("m\\tex.png", 16, 16, {255, 0, 0, 255});
    const std::vector<uint8_t> pol = omrtest::MakePol(ManyQuads());
    data = new murlengine::CPolyData("m", &pictures, nullptr);
    if (!data->Load(pol.data(), pol.size(), nullptr, 0, "m\\m.pol", nullptr, nullptr, false))
      return;
    object = new murlengine::CPolyObject;
    renderer.GetRenderConfig().m_renderLevel = 2;
    // The steps run left to right and stop at the first failure: the object has to exist before
    // its buffers, and it registers with the surface manager before the textures are created.
    if (!object->Create(data, true, &surfaces) || !object->CreateBuffers(engine) ||
        !surfaces.CreateTextures(engine, false) || !renderer.CreateShader(engine))
      return;
    CRenderParam& render = renderer.GetRenderParam();
    // The eye is 5 above the origin looking down with z up, so the x-z plane faces the screen. The
    // projection is a plain scale without perspective: a point at y 0 is 5 away and gets depth 5 ×
    // 0.1 = 0.5.
    render.m_viewMatrix = murlengine::MatrixLookAtLH({0, 5, 0}, {0, 0, 0}, {0, 0, 1});
    render.m_projectionMatrix = murlengine::MatrixScaling({0.4f, 0.4f, 0.1f});
    math::Matrix4 identity;
    math::MatrixSetIdentity(identity);
    object->SetPlacement({0, 0, 0}, identity, {10, 10, 10});
    object->SetColours({1, 1, 1, 1}, {0, 0, 0, 0}, 1.0f, 0.0f);
    // The mesh count is part of being ready because quads merged into fewer meshes would make the
    // per-mesh comparison meaningless.
    ready = object->Update(render.m_viewMatrix, render.m_projectionMatrix, 16) &&
            object->IsReady() && object->GetMeshList().GetMeshes().size() == size_t(kMeshes);
    // Done once, outside the timed frames, since the placement and colours do not change
    // afterwards.
    object->PrepareDraw(false);
  }
  ~Model() {
    // The object was created from the data, so it is released first. Either pointer is still null
    // if the constructor stopped early.
    if (object) object->Release();
    if (data) data->Release();
  }
};

void BM_ModelPassZero(benchmark::State& state) {
  benchrig::GlRig& rig = benchrig::TheGlRig();
  if (!rig.engine) return state.SkipWithError("no GL device");
  Model model(rig.engine);
  if (!model.ready) return state.SkipWithError("model not ready");
  murlengine::CDrawInstanceList list;
  auto frame = [&] {
    list.Clear();
    model.object->CollectDrawInstances(list);
    list.Sort();
    rig.engine->SetBackBufferTarget();
    // The result is kept rather than returned at once, so the shader is ended and the frame
    // presented even when the pass fails.
    const bool ok = list.DrawPass(0, &model.renderer, rig.engine);
    model.renderer.EndShader();
    rig.engine->Gpu()->Present(false);
    return ok;
  };
  // The rig is shared, so its count may not start at zero and only differences are used. If it
  // goes from 5 to 7 in the first frame and stays at 7, the counters show 2 and 0.
  const int64_t before = rig.gpu->m_shadersMade;
  if (!frame()) return state.SkipWithError("draw failed");
  const int64_t firstFrame = rig.gpu->m_shadersMade - before;
  for (auto _ : state)
    if (!frame()) return state.SkipWithError("draw failed");
  state.counters["shaders_first_frame"] = double(firstFrame);
  state.counters["shaders_measured"] = double(rig.gpu->m_shadersMade - before - firstFrame);
}
BENCHMARK(BM_ModelPassZero)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

const char kVertexSource[] =
    "#version 330 core\n"
    "layout(location = 1) in vec3 position;\n"
    "layout(location = 6) in vec2 texcoord;\n"
    "layout(std140) uniform VSConstants { vec4 c[287]; };\n"
    "out vec2 uv;\n"
    "void main() {\n"
    "  uv = texcoord;\n"
    "  gl_Position = OMR_CLIP(vec4(position.x * 4.0 + c[1].x, position.z * 4.0, 0.5, 1.0));\n"
    "}\n";
const char kPixelSource[] =
    "#version 330 core\n"
    "in vec2 uv;\n"
    "uniform sampler2D tex0;\n"
    "out vec4 color;\n"
    "void main() { color = texture(tex0, uv); }\n";

// The model's own vertex and index buffers drawn mesh by mesh straight through the device: one
// program and texture bound once, the vertex constants written before every draw as the engine
// does.
void BM_BareIndexedDraws(benchmark::State& state) {
  benchrig::GlRig& rig = benchrig::TheGlRig();
  if (!rig.engine) return state.SkipWithError("no GL device");
  Model model(rig.engine);
  if (!model.ready) return state.SkipWithError("model not ready");
  platform::GpuDevice* gpu = rig.engine->Gpu();
  const murlengine::CWriteVertexList& written = model.object->GetMeshList().GetVertexList();
  // 88 bytes is the stride of one vertex and must match the stride given to BindVertexBuffer
  // below.
  std::vector<uint8_t> vertices(written.GetCount() * 88);
  if (!written.WriteVertices(vertices.data(), *model.data, {}))
    return state.SkipWithError("vertices not written");
  std::vector<uint16_t> indices(size_t(model.object->GetMeshList().IndexCount()));
  model.object->GetMeshList().WriteIndices16(indices.data());
  const int32_t codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // The sizes passed leave out the array's closing zero byte, hence the minus one.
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
  // Four red texels of 4 bytes each; the 8 in the level is the length of one row of two. The
  // model's picture is the same red.
  const uint8_t red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  platform::GpuLevel level{red, 8};
  platform::GpuId texture = gpu->CreateTexture(2, 2, 1, &level);
  platform::GpuId sampler = gpu->CreateSamplerState({});
  // 287 vectors of 4 floats make 4,592 bytes, the size of the block the vertex shader declares.
  std::vector<float> constants(287 * 4, 0.0f);
  platform::GpuId block =
      gpu->CreateBuffer(platform::GpuBufferKind::kConstant, platform::GpuUsage::kDefault,
                        int32_t(constants.size() * sizeof(float)), nullptr);
  // A zero id means the creation failed, so everything is checked once here and not in the timed
  // loop.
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
    for (int i = 0; i < kMeshes; ++i) {
      // This changes c[0], which the shader does not read, so the picture stays the same while
      // every draw still uploads the whole block, about 4.6 MB a frame.
      constants[0] = float(i);
      gpu->UpdateBuffer(block, constants.data());
      // Each quad owns six indices: mesh 2 starts at index 12 and the last one ends at 6,000. No
      // base vertex is passed, so the indices count from the start of the shared vertex buffer.
      if (!gpu->DrawIndexed(platform::GpuTopology::kTriangleList, i * 6, 6))
        return state.SkipWithError("draw failed");
    }
    gpu->Present(false);
  }
  for (platform::GpuId id : {vs, ps, layout, vb, ib, texture, sampler, block}) gpu->Destroy(id);
  // The bindings above went straight to the device, past the engine, which other benchmarks share,
  // so its render state is reset before it is used again.
  rig.engine->ResetRenderState();
}
BENCHMARK(BM_BareIndexedDraws)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
