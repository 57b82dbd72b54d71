// Sampling a motion once a frame: 20 motions of 60 bones in chains of 8, blended with a second
// motion into model-space matrices, next to a bare baseline doing the same work from plain
// arrays: both motions sampled at their frames, the two poses blended, each local matrix made and
// composed with its parent's. A third figure, the poses of one motion composed by the bone list,
// is a floor (one sample, no blend). The bench allocation counter checks that a frame allocates
// nothing. Figures in µs.
// The load's parent look-up, ResolveParents on 200 to 100,000 tracks (ids ascending, or spaced
// by 3), beside a bare baseline doing the same steps over a standard table of the identity hash.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "allocation_counter.h"
#include "engine3d/core/math3d.h"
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
  omrtest::MotSpec motion = omrtest::ChainMotion(kBones, kFrames, kDepth);
  for (auto& bone : motion.bones)
    for (auto& frame : bone.frames) frame.position[1] += lift;
  const std::vector<uint8_t> bytes = omrtest::MakeMot(motion);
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

// One track's pose at a frame, as plain arrays hold it: frames i and j blended by t.
void SampleBare(const std::vector<murlengine::CSQT>& frames, float frame, murlengine::CSQT& out) {
  const float last = float(frames.size() - 1);
  const float whole = std::min(std::max(std::trunc(frame), 0.0f), last);
  const size_t i = size_t(whole), j = std::min(i + 1, frames.size() - 1);
  if (i == j) {
    out = frames[i];
    return;
  }
  frames[i].Interpolate(out, frames[j], frame - whole);
}

// The baseline: the same two samples, blend, local matrices and parent-first composition, over
// the tracks' frames and parent indices read straight from the motions.
void BM_BlendPoseBare(benchmark::State& state) {
  Scene scene;
  if (!scene.ok) return state.SkipWithError("the motions did not load");
  float frame = 0.0f;
  const uint64_t before = benchrig::AllocationCount();
  murlengine::CSQT a, b, pose;
  math::Matrix4 local;
  for (auto _ : state) {
    frame = NextFrame(frame);
    for (int i = 0; i < kMotions; ++i) {
      const auto& walk = scene.walks[size_t(i)]->GetTracks();
      const auto& run = scene.runs[size_t(i)]->GetTracks();
      std::vector<math::Matrix4>& out = scene.matrices[size_t(i)];
      for (size_t h = 0; h < walk.size(); ++h) {
        SampleBare(walk[h].m_frames, frame, a);
        SampleBare(run[h].m_frames, frame * 0.5f, b);
        a.Interpolate(pose, b, 0.3f);
        math::MatrixFromQuaternion(pose.m_rotation, local);
        math::MatrixMultiplyInPlace(local, murlengine::MatrixTranslation(pose.m_translation));
        const int32_t parent = walk[h].m_parentIndex;
        if (parent < 0)
          out[h] = local;
        else
          murlengine::MatrixMultiply(out[h], local, out[size_t(parent)]);
      }
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
  CheckNoAllocation(state, before);
}
BENCHMARK(BM_BlendPoseBare)->Unit(benchmark::kMicrosecond);

// A floor, not a like-for-like baseline: one motion's poses at the frame (one sample, no blend),
// composed by the bone list, made matrices.
void BM_PoseThroughBoneListFloor(benchmark::State& state) {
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
BENCHMARK(BM_PoseThroughBoneListFloor)->Unit(benchmark::kMicrosecond);

/* ===== the parent look-up of a load ===== */

// A motion of `tracks` bones of one frame in chains of 8, ids 100 + spacing × bone.
MotionPtr TracksMotion(int32_t tracks, int32_t spacing) {
  omrtest::MotSpec motion = omrtest::ChainMotion(tracks, 1, kDepth);
  for (auto& bone : motion.bones) {
    bone.id = 100 + (bone.id - 100) * spacing;
    if (bone.parentId != -1) bone.parentId = 100 + (bone.parentId - 100) * spacing;
  }
  const std::vector<uint8_t> bytes = omrtest::MakeMot(motion);
  MotionPtr data(new murlengine::CMotionData("bench/tracks", nullptr));
  if (!data->Load(bytes.data(), bytes.size(), nullptr, 0)) return nullptr;
  return data;
}

void BM_ResolveParents(benchmark::State& state) {
  const MotionPtr motion = TracksMotion(int32_t(state.range(0)), int32_t(state.range(1)));
  if (!motion) return state.SkipWithError("the motion did not load");
  for (auto _ : state) benchmark::DoNotOptimize(motion->ResolveParents());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResolveParents)
    ->ArgsProduct({{200, 5000, 40000, 100000}, {1, 3}})
    ->Unit(benchmark::kMicrosecond);

// The baseline: ResolveParents' steps (one emplace and one find a track, the walk that finds
// loops, the check of the file's order) over std::unordered_map with the identity hash. Out of
// line as the runtime's call is, so that a profiler counts it alone.
[[gnu::noinline]] bool ResolveParentsBare(const std::vector<murlengine::CMotionTrack>& tracks,
                                          std::vector<int32_t>& parents) {
  std::unordered_map<int32_t, int32_t> firstWithId;
  for (size_t h = 0; h < tracks.size(); ++h) firstWithId.emplace(tracks[h].m_id, int32_t(h));
  for (size_t h = 0; h < tracks.size(); ++h) {
    parents[h] = -1;
    if (tracks[h].m_parentId == -1) continue;
    const auto found = firstWithId.find(tracks[h].m_parentId);
    if (found != firstWithId.end()) parents[h] = found->second;
  }
  enum : uint8_t { kUnseen, kOnPath, kDone };
  std::vector<uint8_t> seen(tracks.size(), kUnseen);
  for (size_t h = 0; h < tracks.size(); ++h) {
    int32_t k = int32_t(h);
    while (k != -1 && seen[size_t(k)] == kUnseen) {
      seen[size_t(k)] = kOnPath;
      k = parents[size_t(k)];
    }
    if (k != -1 && seen[size_t(k)] == kOnPath) return false;
    for (k = int32_t(h); k != -1 && seen[size_t(k)] == kOnPath; k = parents[size_t(k)])
      seen[size_t(k)] = kDone;
  }
  bool fileOrder = true;
  for (size_t h = 0; h < tracks.size() && fileOrder; ++h) fileOrder = parents[h] < int32_t(h);
  return fileOrder;
}

void BM_ResolveParentsIdentityBaseline(benchmark::State& state) {
  const MotionPtr motion = TracksMotion(int32_t(state.range(0)), int32_t(state.range(1)));
  if (!motion) return state.SkipWithError("the motion did not load");
  std::vector<int32_t> parents(motion->GetTracks().size());
  for (auto _ : state) benchmark::DoNotOptimize(ResolveParentsBare(motion->GetTracks(), parents));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResolveParentsIdentityBaseline)
    ->ArgsProduct({{200, 5000, 40000, 100000}, {1, 3}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
