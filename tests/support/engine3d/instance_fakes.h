// Fakes for the instance tests: a skeleton that can fail and holds bones and shapes, a floor
// detection that counts its calls and can fail, motion holders whose data have bone counts and
// record their poses and blends, and an effect with a frame range, loop frames and emitters; the
// creation table set to make them for the fixture's lifetime.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/core/object_makers.h"
#include "engine3d/model/collision/detection_2d.h"
#include "engine3d/model/motion.h"
#include "engine3d/model/motion_data.h"
#include "engine3d/model/skeleton.h"
#include "engine3d/render/particles/particle_effect.h"

namespace omrtest {

// What the fakes of one test answer and saw.
struct InstanceFakeSetup {
  // Skeleton.
  std::atomic<bool> skeletonAnswer{true};
  int32_t skeletonBones = 0;
  std::vector<murlengine::CBoneShape> shapes;
  std::atomic<int> setPoses{0}, skeletonUpdates{0}, skinWrites{0};
  // Motions by name: bone count, whether the holder gets data, and the answer of SetMotion.
  struct Motion {
    bool answer = true;
    bool hasData = true;
    int bones = 2;
  };
  std::map<std::string, Motion> motions;
  std::atomic<int> motionDelayMs{0};  // how long each SetMotion takes (a slow worker job)
  std::mutex mutex;
  std::vector<std::string> motionCalls;  // "folder/motion" of each SetMotion
  // Blends: this frame, the other's frame, the rate.
  std::vector<std::array<float, 3>> blends;
  // Effects.
  int frameRange[2] = {0, 0};
  int loopFrames[2] = {-1, -1};
  std::vector<murlengine::CEmitter> emitters;
};

class FakeSkeleton : public murlengine::CSkeleton {
 public:
  explicit FakeSkeleton(InstanceFakeSetup& setup) : m_setup(setup) {}
  bool Create(murlengine::CPolyData*, murlengine::CResourceManager*) override {
    m_hasPose = false;
    return m_setup.skeletonAnswer;
  }
  bool SetPose(const std::vector<murlengine::CSQT>&) override {
    m_hasPose = true;
    ++m_setup.setPoses;
    return true;
  }
  void Update(float, const std::vector<murlengine::CSQT>&) override { ++m_setup.skeletonUpdates; }
  void GetSkinMatrices(std::vector<math::Matrix4>& matrices) override {
    ++m_setup.skinWrites;
    matrices.assign(size_t(m_setup.skeletonBones), math::Matrix4{});
    for (auto& m : matrices) math::MatrixSetIdentity(m);
  }
  int32_t GetBoneCount() override { return m_setup.skeletonBones; }
  int32_t GetShapeCount() override { return int32_t(m_setup.shapes.size()); }
  bool GetShape(int32_t index, murlengine::CBoneShape& shape) override {
    if (index < 0 || size_t(index) >= m_setup.shapes.size()) return false;
    shape = m_setup.shapes[size_t(index)];
    return true;
  }

 private:
  InstanceFakeSetup& m_setup;
};

class FakeDetection : public murlengine::C2DDetection {
 public:
  bool UpdateInstance(murlengine::CInstance* instance) override {
    ++updates;
    return answer && C2DDetection::UpdateInstance(instance);
  }
  void RemoveInstance(murlengine::CInstance* instance) override {
    ++removes;
    C2DDetection::RemoveInstance(instance);
  }
  void Rebuild() override { ++rebuilds; }

  std::atomic<bool> answer{true};
  std::atomic<int> updates{0}, removes{0}, rebuilds{0};
};

class FakeInstanceMotionData : public murlengine::CMotionData {
 public:
  FakeInstanceMotionData(int bones, InstanceFakeSetup& setup)
      : CMotionData("fake", nullptr), m_bones(bones), m_setup(setup) {}
  int GetBoneCount() override { return m_bones; }
  void GetPose(float, std::vector<murlengine::CSQT>& pose) override {
    pose.assign(size_t(m_bones), murlengine::CSQT{});
  }
  int BlendPose(float frame, float otherFrame, murlengine::CMotionData*, float rate,
                std::vector<math::Matrix4>& matrices) override {
    std::lock_guard<std::mutex> lock(m_setup.mutex);
    m_setup.blends.push_back({frame, otherFrame, rate});
    matrices.assign(size_t(m_bones), math::Matrix4{});
    return m_bones;
  }

 private:
  int m_bones;
  InstanceFakeSetup& m_setup;
};

class FakeMotion : public murlengine::CMotion {
 public:
  explicit FakeMotion(InstanceFakeSetup& setup) : CMotion(nullptr), m_setup(setup) {}
  bool SetMotion(const std::string& folder, const std::string& motion) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(m_setup.motionDelayMs.load()));
    InstanceFakeSetup::Motion spec;
    {
      std::lock_guard<std::mutex> lock(m_setup.mutex);
      m_setup.motionCalls.push_back(folder + "/" + motion);
      auto it = m_setup.motions.find(motion);
      if (it == m_setup.motions.end()) return false;
      spec = it->second;
    }
    m_bones = spec.bones;
    if (spec.answer) m_name = motion;
    if (spec.hasData) m_data = new FakeInstanceMotionData(spec.bones, m_setup);
    return spec.answer;
  }
  int GetBoneCount() override { return m_bones; }
  murlengine::CMotionData* GetData() override { return m_data; }
  const std::string& GetName() const override { return m_name; }

 protected:
  ~FakeMotion() override {
    if (m_data) m_data->Release();
  }

 private:
  InstanceFakeSetup& m_setup;
  int m_bones = 0;
  murlengine::CMotionData* m_data = nullptr;
  std::string m_name;
};

class FakeRangeEffect : public murlengine::CParticleEffect {
 public:
  FakeRangeEffect(const std::string& name, const std::string& path, InstanceFakeSetup& setup)
      : CParticleEffect(name, path), m_setup(setup) {}
  bool LoadText(const void*, size_t, murlengine::CResourceManager*) override { return true; }
  void GetFrameRange(int& start, int& end) override {
    start = m_setup.frameRange[0];
    end = m_setup.frameRange[1];
  }
  bool GetLoopFrames(int& start, int& end) override {
    start = m_setup.loopFrames[0];
    end = m_setup.loopFrames[1];
    return start != -1 && end != -1;
  }
  size_t GetEmitterCount() override { return m_setup.emitters.size(); }
  murlengine::CEmitter* GetEmitter(int32_t n) override {
    return n >= 0 && size_t(n) < m_setup.emitters.size() ? &m_setup.emitters[size_t(n)] : nullptr;
  }

 private:
  InstanceFakeSetup& m_setup;
};

// The creation table makes the fakes above (models stay real) until the object ends.
class ScopedInstanceMakers {
 public:
  ScopedInstanceMakers() {
    auto& makers = murlengine::GetObjectMakers();
    makers.m_skeleton = [this] { return new FakeSkeleton(setup); };
    makers.m_motion = [this](murlengine::CResourceManager*) { return new FakeMotion(setup); };
    makers.m_particleEffect = [this](const std::string& name, const std::string& path) {
      return new FakeRangeEffect(name, path, setup);
    };
  }
  ~ScopedInstanceMakers() { murlengine::GetObjectMakers().SetDefaults(); }
  ScopedInstanceMakers(const ScopedInstanceMakers&) = delete;
  ScopedInstanceMakers& operator=(const ScopedInstanceMakers&) = delete;

  InstanceFakeSetup setup;
};

}  // namespace omrtest
