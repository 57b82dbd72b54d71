// Composing skeletons once a frame: 100 bone lists of 60 bones, each pose turned into a dual
// quaternion, composed parents first and made a matrix once per bone, next to a bare loop that
// composes the same poses as 4 x 4 matrix products in the same order. The bench allocation counter
// checks that a frame allocates nothing. Figures in µs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "allocation_counter.h"
#include "engine3d/core/math3d.h"
#include "engine3d/model/bone_list.h"

namespace {

constexpr int kLists = 100;
constexpr int kBones = 60;

// A forest of kBones bones given in a shuffled order, so that children often come before their
// parents, with turned and moved poses.
struct Skeleton {
  std::vector<int32_t> parents;
  std::vector<murlengine::CSQT> poses;

  explicit Skeleton(uint32_t seed) : parents(kBones, -1) {
    std::mt19937 random(seed);
    std::vector<int32_t> label(kBones);
    for (int32_t i = 0; i < kBones; ++i) label[size_t(i)] = i;
    std::shuffle(label.begin(), label.end(), random);
    for (size_t i = 1; i < label.size(); ++i) parents[size_t(label[i])] = label[random() % i];
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f), move(-1.0f, 1.0f);
    for (int32_t i = 0; i < kBones; ++i)
      poses.emplace_back(
          murlengine::QuaternionFromEuler(angle(random), angle(random), angle(random)),
          math::Vector3{move(random), move(random), move(random)});
  }
};

struct Scene {
  std::vector<Skeleton> skeletons;
  std::vector<std::unique_ptr<murlengine::CBoneList>> lists;
  std::vector<std::vector<math::Matrix4>> matrices;

  Scene() {
    for (int i = 0; i < kLists; ++i) {
      skeletons.emplace_back(uint32_t(i + 1));
      auto list = std::make_unique<murlengine::CBoneList>();
      list->Create(skeletons.back().parents);
      for (int32_t b = 0; b < kBones; ++b) list->GetBone(b).m_pose = skeletons.back().poses[b];
      lists.push_back(std::move(list));
      matrices.emplace_back(kBones);
    }
  }
};

void CheckNoAllocation(benchmark::State& state, uint64_t before) {
  const uint64_t allocations = benchrig::AllocationCount() - before;
  state.counters["allocations"] = double(allocations);
  if (allocations != 0) state.SkipWithError("the frame allocated");
}

void BM_DualQuaternionSkeletons(benchmark::State& state) {
  Scene scene;
  const uint64_t before = benchrig::AllocationCount();
  for (auto _ : state) {
    for (int i = 0; i < kLists; ++i) {
      murlengine::CBoneList& list = *scene.lists[size_t(i)];
      std::vector<math::Matrix4>& out = scene.matrices[size_t(i)];
      list.UpdateDualQuaternions();
      for (int32_t b = 0; b < kBones; ++b) list.GetBone(b).m_world.ToMatrix(out[size_t(b)]);
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
  CheckNoAllocation(state, before);
}
BENCHMARK(BM_DualQuaternionSkeletons)->Unit(benchmark::kMicrosecond);

// The bare baseline: the same bones in the same parents-first order, each local matrix the
// pose's rotation rows with its translation below, world = local x the parent's world.
void BM_MatrixProductSkeletons(benchmark::State& state) {
  Scene scene;
  const uint64_t before = benchrig::AllocationCount();
  for (auto _ : state) {
    for (int i = 0; i < kLists; ++i) {
      const murlengine::CBoneList& list = *scene.lists[size_t(i)];
      std::vector<math::Matrix4>& out = scene.matrices[size_t(i)];
      for (const murlengine::CBone* bone : list.GetOrder()) {
        const murlengine::CSQT& pose = bone->m_pose;
        math::Matrix4 local;
        math::MatrixFromQuaternion(pose.m_rotation, local);
        local.m[3][0] = pose.m_translation.x;
        local.m[3][1] = pose.m_translation.y;
        local.m[3][2] = pose.m_translation.z;
        math::Matrix4& world = out[size_t(bone->m_index)];
        if (bone->m_parent == -1)
          world = local;
        else
          murlengine::MatrixMultiply(world, local, out[size_t(bone->m_parent)]);
      }
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
  CheckNoAllocation(state, before);
}
BENCHMARK(BM_MatrixProductSkeletons)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
