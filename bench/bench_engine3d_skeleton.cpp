// A skeleton frame (Update, then GetSkinMatrices) for 100 skeletons of 60 bones, each with a
// chain of 10 physics bones and 4 collision spheres, next to a bare baseline that runs the same
// physics steps on the same bones from plain arrays: the same forces, the same five correction
// passes per physics ancestor (each ancestor's correction worked out once per move, as the
// skeleton does), the same sphere tests and pushes, the same measured velocities and the same
// dual-quaternion composition. Its matrices are compared with the skeleton's after the same
// frames (max_difference). The skeletons without physics are a floor: they only copy the poses.
// A counting operator new checks that no frame after the first allocates. Figures in µs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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

/* ===== the bare baseline ===== */

// One skeleton's physics state as plain arrays, taken from a made skeleton (limits, masses,
// drags, dampings and shapes as its bone file gave them). Bones are parents first by index.
struct BareSkeleton {
  struct Sphere {
    int32_t bone;
    math::Vector3 point;
    float radius;
  };
  int32_t n = 0;
  std::vector<int32_t> parent;
  std::vector<uint8_t> physics, collided;
  std::vector<math::Quaternion> rotation;
  std::vector<math::Vector3> translation, lower, upper, velocity, acceleration, previous;
  std::vector<float> mass, drag, damping;
  std::vector<murlengine::CDualQuaternion> world;
  std::vector<Sphere> spheres;

  explicit BareSkeleton(const murlengine::CSkeleton& skeleton) {
    const murlengine::CBoneList& bones = skeleton.GetBones();
    n = bones.GetCount();
    for (int32_t i = 0; i < n; ++i) {
      const murlengine::CBone& b = bones.GetBone(i);
      parent.push_back(b.m_parent);
      physics.push_back(b.m_physics ? 1 : 0);
      collided.push_back(0);
      rotation.push_back(b.m_pose.m_rotation);
      translation.push_back(b.m_pose.m_translation);
      lower.push_back(b.m_lowerLimits);
      upper.push_back(b.m_upperLimits);
      velocity.push_back(b.m_velocity);
      acceleration.push_back(b.m_acceleration);
      previous.push_back(b.m_previousPosition);
      mass.push_back(b.m_mass);
      drag.push_back(b.m_drag);
      damping.push_back(b.m_collisionDamping);
      world.push_back(b.m_world);
    }
    auto& shapes = const_cast<murlengine::CSkeleton&>(skeleton).GetShapes();
    for (int32_t i = 0; i < shapes.GetCount(); ++i)
      spheres.push_back({shapes.Get(i).m_bone, shapes.Get(i).m_points[0], shapes.Get(i).m_radius});
  }

  math::Vector3 Position(int32_t i) const {
    math::Matrix4 m;
    world[size_t(i)].ToMatrix(m);
    math::Vector3 p;
    math::Vector3TransformCoord(p, p, m);
    return p;
  }
  static math::Vector3 Direction(const math::Vector3& v, const math::Matrix4& inverse) {
    math::Vector3 out;
    math::Vector3TransformCoord(out, v, inverse);
    return murlengine::Vector3Normalize(out);
  }
  void Move(int32_t i, const math::Vector3& d) {
    if (i < 0 || i >= n || !physics[size_t(i)]) return;
    const math::Vector3& prev = previous[size_t(i)];
    const math::Vector3 target{prev.x + d.x, prev.y + d.y, prev.z + d.z};
    const math::Vector3 p = Position(i);
    const float dx = p.x - target.x, dy = p.y - target.y, dz = p.z - target.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) <= 0.00001f) return;
    for (int32_t k = parent[size_t(i)]; k >= 0 && physics[size_t(k)]; k = parent[size_t(k)]) {
      math::Matrix4 w;
      world[size_t(k)].ToMatrix(w);
      const math::Vector3 v =
          murlengine::Vector3Normalize({p.x - w.m[3][0], p.y - w.m[3][1], p.z - w.m[3][2]});
      const math::Vector3 u = murlengine::Vector3Normalize(
          {target.x - w.m[3][0], target.y - w.m[3][1], target.z - w.m[3][2]});
      const math::Matrix4 inverse = murlengine::MatrixInverse(w);
      const math::Vector3 v1 = Direction(v, inverse), u1 = Direction(u, inverse);
      const float s = std::sqrt((v1.x * u1.x + v1.y * u1.y + v1.z * u1.z + 1.0f) * 2.0f);
      if (s == 0.0f) continue;
      const math::Quaternion r{(v1.y * u1.z - v1.z * u1.y) / s, (v1.z * u1.x - v1.x * u1.z) / s,
                               (v1.x * u1.y - v1.y * u1.x) / s, s / 2.0f};
      const math::Vector3& lo = lower[size_t(k)];
      const math::Vector3& hi = upper[size_t(k)];
      for (int pass = 0; pass < 5; ++pass) {
        const math::Vector3 e = murlengine::MatrixToEulerDegrees(
            murlengine::QuaternionMultiply(rotation[size_t(k)], r));
        rotation[size_t(k)] = murlengine::QuaternionFromEuler(
            std::clamp(e.x, lo.x, hi.x), std::clamp(e.y, lo.y, hi.y), std::clamp(e.z, lo.z, hi.z));
      }
    }
  }
  void Frame(float dt, const std::vector<murlengine::CSQT>& pose,
             std::vector<math::Matrix4>& matrices) {
    for (int32_t i = 0; i < n; ++i) {
      if (physics[size_t(i)]) continue;
      rotation[size_t(i)] = pose[size_t(i)].m_rotation;
      translation[size_t(i)] = pose[size_t(i)].m_translation;
    }
    for (int32_t i = 0; i < n; ++i) {
      math::Vector3& v = velocity[size_t(i)];
      const float m = mass[size_t(i)], f = drag[size_t(i)];
      const math::Vector3 force{-f * v.x, m * -9.8f - f * v.y, -f * v.z};
      const float inverse = m == 0.0f ? 0.0f : 1.0f / m;
      acceleration[size_t(i)] = {force.x * inverse, force.y * inverse, force.z * inverse};
      const math::Vector3& a = acceleration[size_t(i)];
      v = {v.x + a.x * dt, v.y + a.y * dt, v.z + a.z * dt};
    }
    for (int32_t i = 0; i < n; ++i)
      if (physics[size_t(i)]) {
        const math::Vector3& v = velocity[size_t(i)];
        Move(i, {v.x * dt, v.y * dt, v.z * dt});
      }
    std::fill(collided.begin(), collided.end(), 0);
    for (size_t s = 0; s + 1 < spheres.size(); ++s) {
      const Sphere& a = spheres[s];
      const Sphere& b = spheres[s + 1];
      const auto centre = [this](const Sphere& sphere) {
        math::Matrix4 m;
        murlengine::CDualQuaternion identity;
        (sphere.bone >= 0 && sphere.bone < n ? world[size_t(sphere.bone)] : identity).ToMatrix(m);
        math::Vector3 c;
        math::Vector3TransformCoord(c, sphere.point, m);
        return c;
      };
      const math::Vector3 ca = centre(a), cb = centre(b);
      const math::Vector3 d{ca.x - cb.x, ca.y - cb.y, ca.z - cb.z};
      const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      const float reach = a.radius + b.radius;
      if (dist > reach) continue;
      if (a.bone >= 0 && a.bone < n) collided[size_t(a.bone)] = 1;
      if (b.bone >= 0 && b.bone < n) collided[size_t(b.bone)] = 1;
      const math::Vector3 unit = murlengine::Vector3Normalize(d);
      const float depth = reach - dist;
      Move(a.bone, {unit.x * depth, unit.y * depth, unit.z * depth});
    }
    if (dt > 0.0f) {
      const float rate = 1.0f / dt;
      for (int32_t i = 0; i < n; ++i) {
        if (!physics[size_t(i)]) continue;
        const math::Vector3 p = Position(i);
        const math::Vector3& q = previous[size_t(i)];
        const float f = collided[size_t(i)] ? rate * damping[size_t(i)] : rate;
        velocity[size_t(i)] = {(p.x - q.x) * f, (p.y - q.y) * f, (p.z - q.z) * f};
      }
    }
    for (int32_t i = 0; i < n; ++i) previous[size_t(i)] = Position(i);
    murlengine::CDualQuaternion local;
    for (int32_t i = 0; i < n; ++i) {
      murlengine::CSQT(rotation[size_t(i)], translation[size_t(i)]).ToDualQuaternion(local);
      const int32_t p = parent[size_t(i)];
      if (p < 0)
        world[size_t(i)] = local;
      else
        local.Multiply(world[size_t(i)], world[size_t(p)]);
    }
    if (matrices.size() != size_t(n)) matrices.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) world[size_t(i)].ToMatrix(matrices[size_t(i)]);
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

// The baseline: the same physics on the same bones, from plain arrays. Both start from the
// same made skeletons; after the same frames their matrices are compared.
void BM_SkeletonsPhysicsBare(benchmark::State& state) {
  Scene scene(true);
  std::vector<BareSkeleton> bare;
  for (const auto& skeleton : scene.skeletons) bare.emplace_back(*skeleton);
  std::vector<std::vector<math::Matrix4>> matrices(kSkeletons);
  const auto frame = [&] {
    for (int i = 0; i < kSkeletons; ++i) {
      bare[size_t(i)].Frame(0.016f, scene.poses[size_t(i)], matrices[size_t(i)]);
      benchmark::DoNotOptimize(matrices[size_t(i)].data());
    }
    benchmark::ClobberMemory();
  };
  // Eight frames on both sides from the same start: the two must agree.
  for (int f = 0; f < 8; ++f) {
    frame();
    scene.Frame();
  }
  float difference = 0.0f;
  for (int i = 0; i < kSkeletons; ++i)
    for (int32_t b = 0; b < kBones; ++b)
      for (int e = 0; e < 16; ++e)
        difference =
            std::max(difference, std::fabs(matrices[size_t(i)][size_t(b)].m[e / 4][e % 4] -
                                           scene.matrices[size_t(i)][size_t(b)].m[e / 4][e % 4]));
  state.counters["max_difference"] = double(difference);
  const uint64_t before = benchrig::AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocations"] = double(benchrig::AllocationCount() - before);
}
BENCHMARK(BM_SkeletonsPhysicsBare)->Unit(benchmark::kMicrosecond);

// A floor, not a like-for-like baseline: the same skeletons without a bone file, so Update only
// copies the poses.
void BM_SkeletonsWithoutPhysicsFloor(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_SkeletonsWithoutPhysicsFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
