// Sampling a motion once a frame: 20 motions of 60 bones in chains of 8, blended with a second
// motion into model-space matrices (each bone composed child first up to its root), next to the
// plain path of the same skeletons: the poses at the frame, composed parents first by the bone
// list and made matrices. The bench allocation counter checks that a frame allocates nothing.
// Figures in µs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "engine3d/model/bone_list.h"
#include "engine3d/model/motion_data.h"
#include "support/engine3d/mot_writer.h"

namespace {

constexpr int kMotions = 20;
constexpr int kBones = 60;
constexpr int kDepth = 8;
constexpr int kFrames = 30;

struct Releaser {
  void operator()(murlengine::CMotionData* data) const { data->Release(); }
};
using MotionPtr = std::unique_ptr<murlengine::CMotionData, Releaser>;

MotionPtr LoadMotion(float lift) {
  omrtest::MotSpec spec = omrtest::ChainMotion(kBones, kFrames, kDepth);
  for (auto& bone : spec.bones)
    for (auto& frame : bone.frames) frame.position[1] += lift;
  const std::vector<uint8_t> bytes = omrtest::MakeMot(spec);
  MotionPtr data(new murlengine::CMotionData("bench/walk", nullptr));
  if (!data->Load(bytes.data(), bytes.size(), nullptr, 0)) return nullptr;
  return data;
}

struct Scene {
  std::vector<MotionPtr> walks, runs;
  std::vector<std::unique_ptr<murlengine::CBoneList>> lists;
  std::vector<std::vector<math::Matrix4>> matrices;
  std::vector<murlengine::CSQT> pose;
  bool ok = true;

  Scene() {
    for (int i = 0; i < kMotions; ++i) {
      walks.push_back(LoadMotion(float(i)));
      runs.push_back(LoadMotion(-float(i)));
      ok = ok && walks.back() && runs.back();
      if (!ok) return;
      std::vector<int32_t> parents;
      for (const auto& track : walks.back()->GetTracks()) parents.push_back(track.m_parentIndex);
      auto list = std::make_unique<murlengine::CBoneList>();
      ok = ok && list->Create(parents);
      lists.push_back(std::move(list));
      matrices.emplace_back(kBones);
    }
    pose.resize(kBones);
  }
};

void CheckNoAllocation(benchmark::State& state, uint64_t before) {
  const uint64_t allocations = benchrig::AllocationCount() - before;
  state.counters["allocations"] = double(allocations);
  if (allocations != 0) state.SkipWithError("the frame allocated");
}

// The frame moves on every round so that each sample blends two different frames.
float NextFrame(float frame) { return frame + 0.37f >= float(kFrames) ? 0.0f : frame + 0.37f; }

void BM_BlendPose(benchmark::State& state) {
  Scene scene;
  if (!scene.ok) return state.SkipWithError("the motions did not load");
  // The first blend sizes the scratch it keeps between frames.
  scene.walks[0]->BlendPose(0.0f, 0.0f, scene.runs[0].get(), 0.5f, scene.matrices[0]);
  float frame = 0.0f;
  const uint64_t before = benchrig::AllocationCount();
  for (auto _ : state) {
    frame = NextFrame(frame);
    for (int i = 0; i < kMotions; ++i) {
      std::vector<math::Matrix4>& out = scene.matrices[size_t(i)];
      scene.walks[size_t(i)]->BlendPose(frame, frame * 0.5f, scene.runs[size_t(i)].get(), 0.3f,
                                        out);
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
  CheckNoAllocation(state, before);
}
BENCHMARK(BM_BlendPose)->Unit(benchmark::kMicrosecond);

// The baseline: one motion's poses at the frame, composed by the bone list, made matrices.
void BM_PoseThroughBoneList(benchmark::State& state) {
  Scene scene;
  if (!scene.ok) return state.SkipWithError("the motions did not load");
  float frame = 0.0f;
  const uint64_t before = benchrig::AllocationCount();
  for (auto _ : state) {
    frame = NextFrame(frame);
    for (int i = 0; i < kMotions; ++i) {
      murlengine::CBoneList& list = *scene.lists[size_t(i)];
      std::vector<math::Matrix4>& out = scene.matrices[size_t(i)];
      scene.walks[size_t(i)]->GetPose(frame, scene.pose);
      for (int32_t b = 0; b < kBones; ++b) list.GetBone(b).m_pose = scene.pose[size_t(b)];
      list.UpdateDualQuaternions();
      for (int32_t b = 0; b < kBones; ++b) list.GetBone(b).m_world.ToMatrix(out[size_t(b)]);
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
  CheckNoAllocation(state, before);
}
BENCHMARK(BM_PoseThroughBoneList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
