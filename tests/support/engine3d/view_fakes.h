// Fake drawables of the instance views: each records its calls with the thread they came on,
// loads or fails on cue (by the name of the data it is made from), and counts the live ones; the
// creation table set to make them for the object's lifetime. A load can be kept pending with a
// WorkerGate (worker_gate.h) in front of it.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/core/object_makers.h"
#include "engine3d/model/motion_object.h"
#include "engine3d/model/motion_object_shadow_sphere.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_object.h"
#include "engine3d/render/billboard.h"
#include "engine3d/render/line_list_view.h"
#include "engine3d/render/particles/particle_effect.h"
#include "engine3d/render/particles/particle_effect_view.h"
#include "support/engine3d/fake_drawables.h"

namespace omrtest {

// What the fakes of one test saw and answer.
struct ViewFakeLog {
  // A kind missing from this list would be inserted by the first fake of that kind, perhaps on the
  // worker while another thread looks up its own count. A new fake therefore needs its kind added
  // here.
  ViewFakeLog() {
    // Every kind is in the map before a worker can count, so that no thread inserts.
    for (const char* kind : {"poly", "motion", "sphere", "billboard", "effect", "lines"})
      alive[kind] = 0;
  }
  // "<kind> <call>" with kinds poly, motion, sphere, billboard, effect, lines.
  void Note(const std::string& call) {
    // Loads are noted on the worker and updates on the caller's thread, so both containers change
    // under one lock. A call noted twice stands twice in calls, but threads keeps the later thread
    // alone.
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(call);
    threads[call] = std::this_thread::get_id();
  }
  int Count(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    // The whole text has to match: "poly Create" does not count "poly CreateBuffers".
    for (const std::string& c : calls) n += c == call;
    return n;
  }
  std::thread::id ThreadOf(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex);
    // A call that was not noted gives a default id, which equals that of no running thread, and
    // leaves an entry for it in the map.
    return threads[call];
  }
  bool Fails(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex);
    return failing.count(name) != 0;
  }

  // The methods above hold it for calls, threads and failing. The fakes write the plain fields
  // further down without it, so a test reads those once the call that sets them has finished.
  std::mutex mutex;
  std::vector<std::string> calls;
  std::map<std::string, std::thread::id> threads;
  std::set<std::string> failing;   // data names whose loads fail
  std::vector<std::string> draws;  // "mesh <pass>" for each pass a poly object's mesh drew in
  // The fakes find their counter here without the lock. That works because the keys are fixed
  // after construction and the counters themselves are atomic.
  std::map<std::string, std::atomic<int>> alive;
  // Answers the updates of poly and motion objects and both frame builds of an effect view; a
  // billboard's update succeeds whatever stands here.
  std::atomic<bool> updateAnswer{true};
  // Copied into the mesh when draw instances are collected, so a change takes effect at the next
  // collection.
  int32_t failingPass = -1;  // the pass a poly object's mesh fails, -1 none
  // What the last calls were given.
  std::string billboardName;
  int32_t billboardCount = 0, billboardFrame = 0;
  bool lineDepthTest = false, lineDepthWrite = false;
  bool motionDebug = false;
  int offsetSets = 0;
};

// Keeps the live count of one kind.
class FakeLife {
 public:
  // Keeps the pointer to the kind, not a copy, so the text must outlive the object; the fakes pass
  // literals.
  FakeLife(ViewFakeLog& log, const char* kind) : m_log(log), m_kind(kind) { ++m_log.alive[kind]; }
  ~FakeLife() { --m_log.alive[m_kind]; }
  // A copy would count down once more than was counted up.
  FakeLife(const FakeLife&) = delete;
  FakeLife& operator=(const FakeLife&) = delete;

 private:
  ViewFakeLog& m_log;
  const char* m_kind;
};

class FakePolyObject : public murlengine::CPolyObject {
 public:
  explicit FakePolyObject(ViewFakeLog& log) : m_log(log) { m_mesh.m_log = &m_log.draws; }
  // The call is noted before the answer is looked up, so a failed load is counted too. The base
  // class is not asked to build anything.
  bool Create(murlengine::CPolyData* data, bool, murlengine::CSurfaceTextureManager*) override {
    m_log.Note("poly Create");
    return !m_log.Fails(data->GetName());
  }
  bool CreateBuffers(IGraphEngine*) override {
    m_log.Note("poly CreateBuffers");
    return true;
  }
  bool Update(const math::Matrix4&, const math::Matrix4&, int32_t) override {
    m_log.Note("poly Update");
    return m_log.updateAnswer;
  }
  void CollectDrawInstances(murlengine::CDrawInstanceList& list) override {
    m_mesh.m_failingPass = m_log.failingPass;
    // The list gets the address of a member, which is good only while this poly object lives.
    list.Add(&m_mesh);
  }

 private:
  ViewFakeLog& m_log;
  // Declared after m_log because its initialiser uses that reference, and members are set up in
  // declaration order.
  FakeLife m_life{m_log, "poly"};
  FakeDrawable m_mesh{"mesh", false, 0};
};

class FakeMotionObject : public murlengine::CMotionObject {
 public:
  explicit FakeMotionObject(ViewFakeLog& log) : m_log(log) {}
  bool Create(murlengine::CPolyData* data, bool debug,
              murlengine::CSurfaceTextureManager*) override {
    m_log.Note("motion Create");
    m_log.motionDebug = debug;
    return !m_log.Fails(data->GetName());
  }
  bool CreateBuffers(IGraphEngine*) override {
    m_log.Note("motion CreateBuffers");
    return true;
  }
  void SetOffsetMatrices(const std::vector<math::Matrix4>& matrices) override {
    ++m_log.offsetSets;
    // Passed on to the real class, so the matrices are handled there as usual and the fake adds
    // just the count.
    CMotionObject::SetOffsetMatrices(matrices);
  }
  bool Update(const std::vector<math::Matrix4>&, const math::Matrix4&, const math::Matrix4&,
              int32_t, float, int32_t) override {
    m_log.Note("motion Update");
    return m_log.updateAnswer;
  }
  // A fixed volume whose four numbers all differ, so swapped components would show in a test.
  murlengine::CSphereVolume GetSphereVolume() override { return {{1, 2, 3}, 4}; }

 private:
  ViewFakeLog& m_log;
  FakeLife m_life{m_log, "motion"};
};

class FakeShadowSphere : public murlengine::CMotionObjectShadowSphere {
 public:
  explicit FakeShadowSphere(ViewFakeLog& log) : m_log(log) {}
  bool Create(IGraphEngine*) override {
    // Creation leaves no note in the log; it shows through IsCreated, which is false until the
    // first Create and true from then on.
    m_created = true;
    return true;
  }
  bool IsCreated() const override { return m_created; }
  bool SetSphere(const murlengine::CSphereVolume&) override {
    m_log.Note("sphere Set");
    return true;
  }

 private:
  ViewFakeLog& m_log;
  FakeLife m_life{m_log, "sphere"};
  bool m_created = false;
};

class FakeBillboard : public murlengine::CBillboard {
 public:
  // The base gets no texture manager. Load, device creation and update are all replaced here and
  // do not reach the base versions.
  explicit FakeBillboard(ViewFakeLog& log) : CBillboard(nullptr), m_log(log) {}
  bool Load(const std::string& name, int32_t count) override {
    m_log.Note("billboard Load");
    m_log.billboardName = name;
    m_log.billboardCount = count;
    // The failing set is asked for the name passed in, as there is no data object to name the
    // load.
    return !m_log.Fails(name);
  }
  bool CreateDeviceObjects(IGraphEngine*) override {
    m_log.Note("billboard CreateDeviceObjects");
    return true;
  }
  bool Update(int32_t frame, const math::Matrix4&, const math::Vector3&,
              const math::Vector3&) override {
    m_log.Note("billboard Update");
    m_log.billboardFrame = frame;
    return true;
  }

 private:
  ViewFakeLog& m_log;
  FakeLife m_life{m_log, "billboard"};
};

class FakeEffectView : public murlengine::CParticleEffectView {
 public:
  explicit FakeEffectView(ViewFakeLog& log) : CParticleEffectView(nullptr, nullptr), m_log(log) {}
  bool Build(murlengine::CParticleEffect* effect, const std::string& name,
             murlengine::CSurfaceTextureManager* surfaces) override {
    m_log.Note("effect Build");
    // The real build still runs, but its answer is dropped: the failing set alone decides the
    // result, by the effect's own name and not by the name argument.
    CParticleEffectView::Build(effect, name, surfaces);
    return !m_log.Fails(effect->GetName());
  }
  bool CreateDeviceObjects(IGraphEngine*) override {
    m_log.Note("effect CreateDeviceObjects");
    return true;
  }
  bool BuildFrame(murlengine::CInstance*, int32_t, float, const math::Vector3&,
                  const math::Vector3&, const math::Vector3&, const math::Matrix4&,
                  const math::Matrix4&, int32_t, IGraphEngine*) override {
    m_log.Note("effect BuildFrame");
    return m_log.updateAnswer;
  }
  // The camera argument is left as the caller had it, even when the answer is true.
  bool BuildCamera(murlengine::CInstance*, murlengine::CSQT&) override {
    m_log.Note("effect BuildCamera");
    return m_log.updateAnswer;
  }

 private:
  ViewFakeLog& m_log;
  FakeLife m_life{m_log, "effect"};
};

class FakeLineList : public murlengine::CLineListView {
 public:
  explicit FakeLineList(ViewFakeLog& log) : m_log(log) {}
  // Lines have no data name to look up, so this build succeeds in every case; the two depth flags
  // are kept for the test to compare.
  bool Build(const std::vector<murlengine::CLine>&, const std::array<float, 4>&, bool depthTest,
             bool depthWrite, IGraphEngine*) override {
    m_log.Note("lines Build");
    m_log.lineDepthTest = depthTest;
    m_log.lineDepthWrite = depthWrite;
    return true;
  }

 private:
  ViewFakeLog& m_log;
  FakeLife m_life{m_log, "lines"};
};

// The creation table makes the fake drawables above until the object ends.
class ScopedViewMakers {
 public:
  // The makers capture this object and hand each fake a reference to its log. The object must
  // therefore stay in place, and outlive every fake made through the table.
  ScopedViewMakers() {
    auto& makers = murlengine::GetObjectMakers();
    makers.m_polyObject = [this] { return new FakePolyObject(log); };
    makers.m_motionObject = [this] { return new FakeMotionObject(log); };
    makers.m_shadowSphere = [this] { return new FakeShadowSphere(log); };
    // The manager handed to the maker is dropped, as the fake loads no textures.
    makers.m_billboard = [this](murlengine::CGameTextureManager*) {
      return new FakeBillboard(log);
    };
    makers.m_effectView = [this](murlengine::CGameTextureManager*, murlengine::CResourceManager*) {
      return new FakeEffectView(log);
    };
    makers.m_lineList = [this] { return new FakeLineList(log); };
  }
  // The defaults return before the log is destroyed, since members go after the destructor's body,
  // so no maker is left pointing at a dead log.
  ~ScopedViewMakers() { murlengine::GetObjectMakers().SetDefaults(); }
  ScopedViewMakers(const ScopedViewMakers&) = delete;
  ScopedViewMakers& operator=(const ScopedViewMakers&) = delete;

  ViewFakeLog log;
};

}  // namespace omrtest
