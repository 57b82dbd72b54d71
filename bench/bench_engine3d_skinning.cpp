// One skinning frame of 100 motion objects of 60 bones: each state advances, the motion gives its
// pose at the frame, the skeleton composes its skin matrices, the motion object writes its
// palette (offset x bone) and bounding sphere, and the graph engine's palette fill turns the 60
// matrices into dual quaternions. The baseline is a plain loop producing the same palettes from
// the same poses with 4 x 4 products (rotation and translation matrices, parent products, offset
// first). A counting operator new checks that no frame after the first allocates. Then 100
// skinned models of about 2,000 vertices drawn on the headless engine (Mesa's software
// rasteriser) next to the same models drawn as static polygon objects. Figures in µs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "engine3d/core/math3d.h"
#include "engine3d/model/face_pack.h"
#include "engine3d/model/motion_data.h"
#include "engine3d/model/motion_object.h"
#include "engine3d/model/motion_state.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_object.h"
#include "engine3d/model/skeleton.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/surface_texture.h"
#include "graphics/draw_param_block.h"
#include "graphics/graph_engine/graph_engine.h"
#include "graphics/graph_engine/graph_engine_shader_constants.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "graphics/graphics_components.h"
#include "platform/host/host_services.h"
#include "platform/win32only/resource.h"
#include "support/engine3d/mot_writer.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/recording_effect_engine.h"
#include "support/engine3d/static_buffers.h"
#include "support/engine3d/texture_fakes.h"
#include "support/slk_writer.h"

namespace {

constexpr int kObjects = 100;
constexpr int kBones = 60;
constexpr int kChain = 6;  // the motion's bones in chains of 6
constexpr int kFrames = 40;

class StaticEngine : public omrtest::RecordingEffectEngine {
 public:
  IVertexBuffer* CreateVertexBuffer() override {
    ++m_liveObjects;
    return new omrtest::StaticVertexBuffer(*this);
  }
  IIndexBuffer* CreateIndexBuffer() override {
    ++m_liveObjects;
    return new omrtest::StaticIndexBuffer(*this);
  }
};

// A quad on bone 0 of a model with the motion's 60 bones (ids and parents alike).
omrtest::PolSpec Model() {
  omrtest::PolSpec spec;
  spec.materials = {omrtest::PolMaterial{}};
  omrtest::PolObject quad = omrtest::QuadObject("quad");
  for (omrtest::PolVertex& v : quad.vertices) v.weights = {{100, 1.0f}};
  spec.objects = {quad};
  for (int32_t b = 0; b < kBones; ++b) {
    omrtest::PolBone bone;
    bone.name = "b" + std::to_string(b);
    bone.id = 100 + b;
    bone.parentId = b % kChain != 0 ? 100 + b - 1 : -1;
    bone.position[1] = -10.0f * float(b % kChain);
    spec.bones.push_back(bone);
  }
  return spec;
}

struct Scene {
  omrtest::AnyNameTextureManager textures;
  murlengine::CSurfaceTextureManager surfaces;
  StaticEngine engine;
  murlengine::CPolyData* model = nullptr;
  murlengine::CMotionData* motion = nullptr;
  std::vector<int32_t> parents;
  std::vector<math::Matrix4> offsets;
  murlengine::CMatrixIndexList allBones;  // palette slot i -> bone i
  std::vector<float> registers = std::vector<float>(8 * graphengine::kBonePaletteBones);

  struct Object {
    murlengine::CMotionState state;
    murlengine::CSkeleton skeleton;
    murlengine::CMotionObject* object = nullptr;
    std::vector<murlengine::CSQT> pose;
    std::vector<math::Matrix4> bones;
    // The baseline's own.
    std::vector<math::Matrix4> world, palette;
  };
  std::vector<std::unique_ptr<Object>> objects;

  Scene() {
    const std::vector<uint8_t> pol = omrtest::MakePol(Model());
    model = new murlengine::CPolyData("m", &textures, nullptr);
    model->Load(pol.data(), pol.size(), nullptr, 0, "m\\m.pol", nullptr, nullptr, false);
    const std::vector<uint8_t> mot =
        omrtest::MakeMot(omrtest::ChainMotion(kBones, kFrames, kChain));
    motion = new murlengine::CMotionData("m/walk", nullptr);
    motion->Load(mot.data(), mot.size(), nullptr, 0);
    for (const murlengine::CPolyBone& bone : model->GetBones()) {
      parents.push_back(bone.m_parent);
      math::Matrix4 rotation, m;
      math::MatrixFromQuaternion(bone.m_pose.m_rotation, rotation);
      offsets.push_back(murlengine::MatrixMultiply(
          m, murlengine::MatrixTranslation(bone.m_pose.m_translation), rotation));
    }
    for (int32_t b = 0; b < kBones; ++b) allBones.m_indices.push_back(b);
    for (int i = 0; i < kObjects; ++i) {
      auto o = std::make_unique<Object>();
      o->state.m_mode = 2;
      o->state.m_frame = float(i % kFrames);
      o->state.m_end = float(kFrames - 1);
      o->state.m_loopEnd = float(kFrames - 1);
      o->skeleton.Create(model, nullptr);
      o->object = new murlengine::CMotionObject;
      o->object->Create(model, false, &surfaces);
      o->object->CreateBuffers(&engine);
      o->object->SetOffsetMatrices(offsets);
      o->object->SetPlacement({float(i), 0, 0}, {0, 90, 0}, {1, 1, 1});
      o->object->SetSwitches({0, 1, 0}, 0);
      objects.push_back(std::move(o));
    }
  }
  ~Scene() {
    for (auto& o : objects) o->object->Release();
    motion->Release();
    model->Release();
  }

  void Frame() {
    math::Matrix4 identity;
    math::MatrixSetIdentity(identity);
    for (auto& o : objects) {
      o->state.Advance(16, 30.0f);
      motion->GetPose(o->state.m_frame, o->pose);
      o->skeleton.Update(0.016f, o->pose);
      o->skeleton.GetSkinMatrices(o->bones);
      o->object->Update(o->bones, identity, identity, 16, 0.1f, 3);
      o->object->PrepareDraw();
      CDrawParam draw;
      draw.m_matrixList = o->object->GetMeshList().GetMeshes()[0]->m_matrixList;
      draw.m_matrixIndexList = &allBones;
      graphengine::FillBonePalette(draw, registers.data());
      benchmark::DoNotOptimize(registers.data());
    }
    benchmark::ClobberMemory();
  }

  // The same palettes from the same states' poses: each bone's local matrix (rotation, then
  // translation) times its parent's, then the offset first.
  void BaselineFrame() {
    for (auto& o : objects) {
      o->state.Advance(16, 30.0f);
      motion->GetPose(o->state.m_frame, o->pose);
      o->world.resize(size_t(kBones));
      o->palette.resize(size_t(kBones));
      for (size_t b = 0; b < size_t(kBones); ++b) {
        math::Matrix4 local;
        math::MatrixFromQuaternion(o->pose[b].m_rotation, local);
        local.m[3][0] = o->pose[b].m_translation.x;
        local.m[3][1] = o->pose[b].m_translation.y;
        local.m[3][2] = o->pose[b].m_translation.z;
        const int32_t parent = parents[b];
        if (parent < 0)
          o->world[b] = local;
        else
          murlengine::MatrixMultiply(o->world[b], local, o->world[size_t(parent)]);
        murlengine::MatrixMultiply(o->palette[b], offsets[b], o->world[b]);
      }
      benchmark::DoNotOptimize(o->palette.data());
    }
    benchmark::ClobberMemory();
  }
};

void CountAllocations(benchmark::State& state, Scene& scene, void (Scene::*frame)()) {
  (scene.*frame)();  // the first frame sizes the pose and matrix arrays
  const uint64_t before = benchrig::AllocationCount();
  for (auto _ : state) (scene.*frame)();
  const uint64_t allocations = benchrig::AllocationCount() - before;
  state.counters["allocations"] = double(allocations);
  if (allocations != 0) state.SkipWithError("a frame allocated");
}

void BM_MotionObjectsSkinning(benchmark::State& state) {
  Scene scene;
  CountAllocations(state, scene, &Scene::Frame);
}
BENCHMARK(BM_MotionObjectsSkinning)->Unit(benchmark::kMicrosecond);

void BM_PlainPaletteProducts(benchmark::State& state) {
  Scene scene;
  CountAllocations(state, scene, &Scene::BaselineFrame);
}
BENCHMARK(BM_PlainPaletteProducts)->Unit(benchmark::kMicrosecond);

/* ===== drawing ===== */

constexpr int kModels = 100;
constexpr int kGridFaces = 3484;  // about 2,000 distinct vertices

// One headless 64 x 48 window and engine for the whole run.
struct Rig {
  std::unique_ptr<platform::HostServices> host;
  std::unique_ptr<platform::Window> window;
  graphengined3d11::CGraphEngine* engine = nullptr;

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
    if (!engine->Initialize()) engine = nullptr;
  }
};

Rig& TheRig() {
  static Rig* s_rig = new Rig;  // lives to the process end with the GL library
  return *s_rig;
}

// The grid model without textures, every vertex on bone 0 of one bone.
murlengine::CPolyData* GridModel() {
  omrtest::PolSpec spec = omrtest::LargePol(kGridFaces);
  spec.materials = {omrtest::PolMaterial{}};
  spec.objects[0].coords2.clear();  // no lapping: the material has no child to lap with
  spec.objects[0].coords3.clear();
  omrtest::PolBone bone;
  bone.id = 0;
  spec.bones = {bone};
  const std::vector<uint8_t> pol = omrtest::MakePol(spec);
  auto* model = new murlengine::CPolyData("grid", nullptr, nullptr);
  model->Load(pol.data(), pol.size(), nullptr, 0, "g\\grid.pol", nullptr, nullptr, false);
  return model;
}

// Draws the models' opaque pass once a frame; one untimed frame first.
template <class Object, class Prepare>
void DrawFrames(benchmark::State& state, Rig& rig, std::vector<Object*>& objects, Prepare prepare) {
  murlengine::CRenderer renderer;
  renderer.GetRenderConfig().m_renderLevel = 2;
  renderer.GetRenderParam().m_lighting = 0;
  renderer.CreateShader(rig.engine);
  auto frame = [&] {
    rig.engine->SetBackBufferTarget();
    rig.engine->SetDepthTest(true);
    rig.engine->SetDepthWrite(true);
    for (Object* object : objects) {
      prepare(object);
      if (!object->Draw(0, &renderer, rig.engine)) return false;
    }
    renderer.EndShader();
    rig.engine->Gpu()->Present(false);
    return true;
  };
  for (Object* object : objects)
    if (!object->IsReady()) return state.SkipWithError("a model was not made");
  if (!frame()) return state.SkipWithError("draw failed");
  for (auto _ : state)
    if (!frame()) return state.SkipWithError("draw failed");
  renderer.DeleteShader();
}

void BM_DrawSkinnedModels(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.engine) return state.SkipWithError("no GL device");
  murlengine::CSurfaceTextureManager surfaces;
  murlengine::CPolyData* model = GridModel();
  std::vector<murlengine::CMotionObject*> objects;
  math::Matrix4 identity;
  math::MatrixSetIdentity(identity);
  const std::vector<math::Matrix4> bones = {identity};
  for (int i = 0; i < kModels; ++i) {
    auto* object = new murlengine::CMotionObject;
    object->Create(model, false, &surfaces);
    object->CreateBuffers(rig.engine);
    object->SetOffsetMatrices(bones);
    object->SetPlacement({-0.5f, -0.5f, 0.5f}, {0, 0, 0}, {0.15f, 0.15f, 0.15f});
    object->SetColours({1, 1, 1, 1}, {0, 0, 0, 0}, 1.0f, 0.0f, nullptr, 0.0f);
    objects.push_back(object);
  }
  DrawFrames(state, rig, objects, [&](murlengine::CMotionObject* object) {
    object->Update(bones, identity, identity, 16, 0.1f, 2);
    object->PrepareDraw();
  });
  for (auto* object : objects) object->Release();
  model->Release();
}
BENCHMARK(BM_DrawSkinnedModels)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The baseline: the same models as static polygon objects.
void BM_DrawStaticModels(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.engine) return state.SkipWithError("no GL device");
  murlengine::CSurfaceTextureManager surfaces;
  murlengine::CPolyData* model = GridModel();
  std::vector<murlengine::CPolyObject*> objects;
  math::Matrix4 identity;
  math::MatrixSetIdentity(identity);
  for (int i = 0; i < kModels; ++i) {
    auto* object = new murlengine::CPolyObject;
    object->Create(model, true, &surfaces);
    object->CreateBuffers(rig.engine);
    object->SetPlacement({-0.5f, -0.5f, 0.5f}, identity, {0.15f, 0.15f, 0.15f});
    object->SetColours({1, 1, 1, 1}, {0, 0, 0, 0}, 1.0f, 0.0f);
    objects.push_back(object);
  }
  DrawFrames(state, rig, objects, [&](murlengine::CPolyObject* object) {
    object->Update(identity, identity, 16);
    object->PrepareDraw(false);
  });
  for (auto* object : objects) object->Release();
  model->Release();
}
BENCHMARK(BM_DrawStaticModels)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
