// One skinning frame of 100 motion objects of 60 bones: each state advances, the motion gives its
// pose at the frame, the skeleton composes its skin matrices, the motion object writes its
// palette (offset x bone) and bounding sphere, and the graph engine's palette fill turns the 60
// matrices into dual quaternions. The baseline is a plain loop producing the same palettes from
// the same poses with 4 x 4 products (rotation and translation matrices, parent products, offset
// first). A counting operator new checks that no frame after the first allocates. Figures in µs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "engine3d/core/math3d.h"
#include "engine3d/model/face_pack.h"
#include "engine3d/model/motion_data.h"
#include "engine3d/model/motion_object.h"
#include "engine3d/model/motion_state.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/skeleton.h"
#include "engine3d/render/surface_texture.h"
#include "graphics/draw_param_block.h"
#include "graphics/graph_engine/graph_engine_shader_constants.h"
#include "support/engine3d/mot_writer.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/recording_effect_engine.h"
#include "support/engine3d/static_buffers.h"
#include "support/engine3d/texture_fakes.h"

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

}  // namespace

BENCHMARK_MAIN();
