// A skeleton frame (Update, then GetSkinMatrices) for 100 skeletons of 60 bones, each with a
// chain of 10 physics bones and 4 collision spheres, next to the same skeletons without physics
// as the baseline. A counting operator new checks that no frame after the first allocates.
// Figures in µs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "allocation_counter.h"
#include "engine3d/core/math3d.h"
#include "engine3d/model/skeleton.h"
#include "support/engine3d/bone_writer.h"
#include "support/engine3d/loose_folder_manager.h"

namespace {

constexpr int kSkeletons = 100;
constexpr int kBones = 60;
constexpr int kFirstPhysics = 50;  // bones 50-59: a chain hanging from bone 49

// Bones 0-49 a tree, each under a random earlier bone; bones 50-59 a chain under bone 49.
std::vector<int32_t> Parents(std::mt19937& random) {
  std::vector<int32_t> parents(kBones, -1);
  for (int32_t i = 1; i < kFirstPhysics; ++i) parents[size_t(i)] = int32_t(random() % uint32_t(i));
  for (int32_t i = kFirstPhysics; i < kBones; ++i) parents[size_t(i)] = i - 1;
  return parents;
}

omrtest::BoneFileSpec PhysicsFile() {
  omrtest::BoneFileSpec spec;
  spec.bones.resize(kBones);
  for (int32_t i = kFirstPhysics; i < kBones; ++i) {
    spec.bones[size_t(i)].physics = 1;
    spec.bones[size_t(i)].lower = {-45, -45, -45};
    spec.bones[size_t(i)].upper = {45, 45, 45};
  }
  for (int32_t bone : {52, 40, 56, 30})
    spec.shapes.push_back(omrtest::BoneShapeRecord{0, {}, {}, 0.4f, bone, {}});
  return spec;
}

struct Scene {
  std::vector<std::unique_ptr<murlengine::CSkeleton>> skeletons;
  std::vector<std::vector<murlengine::CSQT>> poses;
  std::vector<std::vector<math::Matrix4>> matrices;

  explicit Scene(bool physics) {
    omrtest::LooseFolderManager folder;
    if (physics) folder.Write("m/m.pol.bone", omrtest::WriteBoneFile(PhysicsFile()).bytes);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> angle(-30.0f, 30.0f);
    for (int i = 0; i < kSkeletons; ++i) {
      auto skeleton = std::make_unique<murlengine::CSkeleton>();
      skeleton->CreateFromParents(Parents(random), "m\\m.pol", folder.Get());
      std::vector<murlengine::CSQT> pose;
      for (int32_t b = 0; b < kBones; ++b)
        pose.emplace_back(
            murlengine::QuaternionFromEuler(angle(random), angle(random), angle(random)),
            math::Vector3{0.0f, 0.5f, 0.0f});
      skeleton->SetPose(pose);
      skeletons.push_back(std::move(skeleton));
      poses.push_back(std::move(pose));
      matrices.emplace_back();
    }
  }

  void Frame() {
    for (int i = 0; i < kSkeletons; ++i) {
      skeletons[size_t(i)]->Update(0.016f, poses[size_t(i)]);
      skeletons[size_t(i)]->GetSkinMatrices(matrices[size_t(i)]);
      benchmark::DoNotOptimize(matrices[size_t(i)].data());
    }
    benchmark::ClobberMemory();
  }
};

void RunFrames(benchmark::State& state, bool physics) {
  Scene scene(physics);
  scene.Frame();  // the first frame sizes the matrix arrays
  const uint64_t before = benchrig::AllocationCount();
  for (auto _ : state) scene.Frame();
  const uint64_t allocations = benchrig::AllocationCount() - before;
  state.counters["allocations"] = double(allocations);
  if (allocations != 0) state.SkipWithError("a frame allocated");
}

void BM_SkeletonsWithPhysics(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_SkeletonsWithPhysics)->Unit(benchmark::kMicrosecond);

// The baseline: the same skeletons without a bone file, so Update only copies the poses.
void BM_SkeletonsWithoutPhysics(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_SkeletonsWithoutPhysics)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
