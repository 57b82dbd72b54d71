// Instance views over fake drawables and a running worker: loads at once and on the worker,
// device objects on the main thread, type changes, failed loads, drops of pending loads, the
// match test, shadow spheres, billboard frames and line-list flags.
#include "engine3d/core/instance_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/instance_list.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/model/sqt.h"
#include "engine3d/render/draw_instance.h"
#include "support/engine3d/scene_rig.h"
#include "support/engine3d/view_fakes.h"
#include "support/engine3d/worker_gate.h"

namespace {

using murlengine::CInstance;

class InstanceViewTest : public omrtest::SceneRig {
 protected:
  void SetUp() override {
    SceneRig::SetUp();
    // Set before an instance is added, as Add loads its model through the list's resources.
    m_list.m_resources = &Manager();
    m_list.m_asyncLoad = false;  // instance data loads at once; the views choose for themselves
    WriteModel("box");
    WriteModel("girl");
  }
  void TearDown() override {
    // The views point to the worker and the manager, so they go before the base takes those down.
    m_views.reset();
    SceneRig::TearDown();
  }
  // An instance of the type with its model loaded at once.
  CInstance& Add(int32_t type, const std::string& model = "box") {
    CInstance* i = m_list.GetInstance(m_list.CreateInstance(&m_detection));
    // The type decides what Load reads, so it is set first. With an empty model name nothing is
    // loaded, and the test fills in the name itself.
    i->m_type = type;
    if (!model.empty()) {
      EXPECT_TRUE(i->Load(model));
    }
    return *i;
  }
  murlengine::CInstanceViewList& Views(bool async) {
    // The flag counts just when the list is made; later calls return the same views. Prepare,
    // Build and Collect use m_views directly, so a test calls this first.
    if (!m_views) {
      murlengine::CInstanceViewContext context;
      context.m_worker = &m_worker;
      context.m_resources = &Manager();
      m_views = std::make_unique<murlengine::CInstanceViewList>(context);
      m_views->SetAsyncLoad(async);
    }
    return *m_views;
  }
  bool Prepare() { return m_views->Prepare(m_list, m_switches, nullptr, nullptr); }
  bool Build() {
    return m_views->Build(m_list, murlengine::CViewCamera{}, m_switches, 16, nullptr, 0);
  }
  // The frame's drawables.
  size_t Collect() {
    murlengine::CDrawInstanceList list;
    m_views->CollectDrawInstances(list);
    return list.Size();
  }
  int Alive(const char* kind) { return m_log.alive[kind]; }

  omrtest::ScopedViewMakers m_viewMakers;
  omrtest::ViewFakeLog& m_log = m_viewMakers.log;
  murlengine::CInstanceList m_list{&m_worker};
  std::unique_ptr<murlengine::CInstanceViewList> m_views;
  // The parentheses matter: six switches, all 0, where braces would make a list of the two values
  // 6 and 0.
  murlengine::DebugSwitches m_switches = std::vector<int32_t>(6, 0);
};

TEST_F(InstanceViewTest, AModelDrawsAtOnceOrAfterItsJobAndTheNextPrepare) {
  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "worker" : "at once");
    // Without the reset, Views would hand back the list from the first round with its old flag.
    m_views.reset();
    Views(async);
    CInstance& box = Add(1);
    std::thread::id main = std::this_thread::get_id();
    {
      // The gate holds the worker until the block ends, so the job is surely still pending in the
      // checks inside.
      omrtest::WorkerGate gate(m_worker);
      ASSERT_TRUE(Prepare());
      ASSERT_TRUE(Build());
      EXPECT_EQ(Collect(), async ? 0u : 1u);
      EXPECT_EQ(m_views->IsLoading(), async);
      EXPECT_TRUE(m_views->Matches(m_list, 0));
    }
    m_worker.WaitIdle();
    EXPECT_EQ(Collect(), async ? 0u : 1u);  // the buffers wait for the next prepare
    ASSERT_TRUE(Prepare());
    ASSERT_TRUE(Build());
    EXPECT_EQ(Collect(), 1u);
    EXPECT_FALSE(m_views->IsLoading());
    // Buffers are made on the main thread in both rounds; the object's own data is made wherever
    // the load ran, as the next check shows.
    EXPECT_EQ(m_log.ThreadOf("poly CreateBuffers"), main);
    EXPECT_EQ(m_log.ThreadOf("poly Create") == main, !async);
    // Two builds ran. At once, both had an object to update; on the worker, the first came before
    // it was ready.
    EXPECT_EQ(m_log.Count("poly Update"), async ? 1 : 2);
    // The same data builds nothing again; hidden draws nothing.
    box.m_visible = 0;
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(Collect(), 0u);
    EXPECT_EQ(m_log.Count("poly Create"), 1);
    // The second round counts its calls from zero again.
    m_log.calls.clear();
    // Clearing the slots drops bare pointers, so the list's reference is given up by hand first.
    // The next Prepare must then cut the views down to the empty list.
    box.Release();
    m_list.m_slots.clear();
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(m_views->GetCount(), 0u);
    EXPECT_EQ(Alive("poly"), 0);
  }
}

TEST_F(InstanceViewTest, ATypeChangeDropsTheMotionObjectForABillboard) {
  Views(true);
  CInstance& i = Add(2, "girl");
  ASSERT_TRUE(Prepare());
  m_worker.WaitIdle();
  ASSERT_TRUE(Prepare());
  // Switch 2 adds a drawable for the shadow sphere, hence the 2 below.
  m_switches[2] = 1;
  ASSERT_TRUE(Build());
  EXPECT_EQ(Collect(), 2u);  // the object and its shadow sphere
  EXPECT_EQ(Alive("motion"), 1);
  EXPECT_EQ(Alive("sphere"), 1);

  i.m_type = 3;
  i.m_billboardFrames = 2;  // the name stays "girl"
  // The old drawables go in this very Prepare, before the billboard's job has finished.
  ASSERT_TRUE(Prepare());
  EXPECT_EQ(Alive("motion"), 0);
  EXPECT_EQ(Alive("sphere"), 0);
  m_worker.WaitIdle();
  ASSERT_TRUE(Prepare());
  EXPECT_EQ(m_log.billboardName, "girl");
  EXPECT_EQ(m_log.billboardCount, 2);
  EXPECT_TRUE(Build());
  EXPECT_EQ(Collect(), 1u);
  i.m_corners.resize(3);  // three corners cannot make a quad
  EXPECT_FALSE(Build());
  // Made whole again, so the next failure can come from the texture coordinates alone.
  i.m_corners.resize(4);
  i.m_texCoords.resize(3);
  EXPECT_FALSE(Build());
}

TEST_F(InstanceViewTest, AFailedLoadReportsOnceAndWaitsForOtherData) {
  m_log.failing = {"box", "tree"};
  Views(true);
  CInstance& model = Add(1);
  CInstance& board = Add(3, "");
  // The name is set by hand, since Load for type 3 would look for pictures and "tree" has none on
  // disk.
  board.m_name = "tree";
  ASSERT_TRUE(Prepare());
  m_worker.WaitIdle();
  // Several frames pass to show that a failed load is neither tried nor reported again: the views
  // still match their data, so Prepare answers true and the counts stay at 1.
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(Prepare());
    ASSERT_TRUE(Build());
    EXPECT_FALSE(m_views->IsLoading());
    EXPECT_FALSE(m_list.IsLoading());
    EXPECT_TRUE(m_views->Matches(m_list, 0));
    EXPECT_EQ(Collect(), 0u);
  }
  EXPECT_EQ(m_log.Count("poly Create"), 1);
  EXPECT_EQ(m_log.Count("billboard Load"), 1);
  EXPECT_EQ(Reported(),
            "ポリゴンオブジェクト【 box 】\nの作成に失敗しました\n"
            "ビルボード【 tree 】\nの読み込みに失敗しました\n");

  // Other data loads again, and builds.
  ASSERT_TRUE(model.Load("girl"));
  board.m_name = "bush";
  // One changed name would be enough; here both instances hold other data than their views were
  // made from.
  EXPECT_FALSE(m_views->Matches(m_list, 0));
  ASSERT_TRUE(Prepare());
  m_worker.WaitIdle();
  ASSERT_TRUE(Prepare());
  EXPECT_EQ(Collect(), 2u);
  EXPECT_EQ(Reported(), "");
}

TEST_F(InstanceViewTest, FailuresAtOnceAnswerFalseOnce) {
  m_log.failing = {"box"};
  Views(false);
  Add(1);
  // At once, the failure comes back as the answer of Prepare, but a single time: the next call
  // finds the same data and does not try again.
  EXPECT_FALSE(Prepare());
  EXPECT_TRUE(Prepare());
  EXPECT_EQ(m_log.Count("poly Create"), 1);
  EXPECT_EQ(Reported(), "ポリゴンオブジェクト【 box 】\nの作成に失敗しました\n");
  // A build failure has its message.
  m_list.GetInstance(0)->m_type = 2;
  m_log.failing.clear();
  m_log.updateAnswer = false;
  // The new type counts as other data, so the object is made this time, and the false update
  // answer shows up in Build alone.
  ASSERT_TRUE(Prepare());
  EXPECT_FALSE(Build());
  EXPECT_EQ(Reported(), "モーションオブジェクトのビルドに失敗しました\n");
}

TEST_F(InstanceViewTest, DroppingAPendingLoadWaitsForItsJob) {
  Views(true);
  CInstance& i = Add(2, "girl");
  omrtest::WorkerGate gate(m_worker);
  ASSERT_TRUE(Prepare());
  EXPECT_TRUE(m_views->IsLoading());
  // The job has not run; the views still count as made from the instance's data, even after
  // it changes.
  i.m_type = 1;
  EXPECT_TRUE(m_views->Matches(m_list, 1));
  // The Prepare below blocks until the job is done while the gate holds that job back, so another
  // thread has to open it; opened from this one, the test would hang.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gate.Open();
  });
  ASSERT_TRUE(Prepare());  // the type change drops the pending motion object
  opener.join();
  // The dropped job ran to its end before its object was destroyed; it was not cancelled.
  EXPECT_EQ(m_log.Count("motion Create"), 1);
  EXPECT_EQ(Alive("motion"), 0);
  m_worker.WaitIdle();
  ASSERT_TRUE(Prepare());
  EXPECT_EQ(Alive("poly"), 1);
  // The 1 asks for debug switch 0 on although it is off here; a plain model matches either way,
  // unlike the motion object in DebugSwitchZeroRebuildsTheMotionObject.
  EXPECT_TRUE(m_views->Matches(m_list, 1));
}

TEST_F(InstanceViewTest, AnEffectViewFollowsItsEffectAndReportsItsFrameFailures) {
  WriteLoose(murlengine::CResourceManager::MakeEffectPath("fx"), {'f', 'x'});
  WriteLoose(murlengine::CResourceManager::MakeEffectPath("sparks"), {'f', 'x'});
  Views(true);
  CInstance& i = Add(8, "fx");
  ASSERT_TRUE(Prepare());
  m_worker.WaitIdle();
  ASSERT_TRUE(Prepare());
  EXPECT_EQ(m_log.ThreadOf("effect CreateDeviceObjects"), std::this_thread::get_id());
  ASSERT_TRUE(Build());
  EXPECT_EQ(Collect(), 1u);
  murlengine::CSQT camera;
  EXPECT_TRUE(m_views->BuildParticleCameras(m_list, camera));
  EXPECT_TRUE(m_views->Matches(m_list, 0));

  m_log.updateAnswer = false;
  EXPECT_FALSE(Build());
  // The camera step fails by itself with its own report, so one bad frame gives two messages.
  EXPECT_FALSE(m_views->BuildParticleCameras(m_list, camera));
  EXPECT_EQ(Reported(),
            "パーティクルエフェクトビューのビルドに失敗しました\n"
            "パーティクルエフェクトビューのカメラビルドに失敗しました\n");

  // Another effect makes a new view.
  ASSERT_TRUE(i.Load("sparks"));
  EXPECT_FALSE(m_views->Matches(m_list, 0));
  ASSERT_TRUE(Prepare());
  m_worker.WaitIdle();
  ASSERT_TRUE(Prepare());
  // One build for "fx" and one for "sparks"; the single view left alive shows that the first was
  // let go.
  EXPECT_EQ(m_log.Count("effect Build"), 2);
  EXPECT_EQ(Alive("effect"), 1);
  EXPECT_TRUE(m_views->Matches(m_list, 0));
}

TEST_F(InstanceViewTest, DebugSwitchZeroRebuildsTheMotionObject) {
  Views(false);
  Add(2, "girl");
  ASSERT_TRUE(Prepare());
  ASSERT_TRUE(Build());
  ASSERT_TRUE(Build());
  EXPECT_EQ(m_log.offsetSets, 1);  // the bind pose is given once
  // The second argument is the value of switch 0 to compare with. The object was made under 0, so
  // asking for 1 finds it out of date until the next Prepare.
  EXPECT_FALSE(m_views->Matches(m_list, 1));
  m_switches[0] = 1;
  ASSERT_TRUE(Prepare());
  EXPECT_TRUE(m_log.motionDebug);
  EXPECT_EQ(m_log.Count("motion Create"), 2);
  EXPECT_TRUE(m_views->Matches(m_list, 1));
}

TEST_F(InstanceViewTest, ShadowSpheresComeFromMotionObjectsThatCastShadows) {
  struct Case {
    int32_t type;
    uint8_t shadow;
    size_t spheres;
  } cases[] = {{1, 1, 0}, {2, 0, 0}, {2, 1, 1}, {11, 1, 1}, {10, 1, 0}};
  Views(false);
  for (const Case& c : cases) {
    CInstance& i = Add(c.type, "girl");
    i.m_drawFlags[1] = c.shadow;
  }
  ASSERT_TRUE(Prepare());
  ASSERT_TRUE(Build());
  murlengine::CSphereVolumeList spheres;
  m_views->CollectShadowSpheres(spheres);
  ASSERT_EQ(spheres.m_spheres.size(), 2u);
  EXPECT_EQ(spheres.m_spheres[0].m_radius, 4.0f);
}

TEST_F(InstanceViewTest, BillboardFramesAndLineListFlags) {
  Views(false);
  CInstance& board = Add(3, "");
  board.m_name = "tree";
  ASSERT_TRUE(Prepare());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Frame {
    float motion;
    int32_t frame;
  } frames[] = {{2.7f, 2}, {0, 0}, {nan, -1}, {3e9f, -1}, {-3e9f, -1}, {2147483648.0f, -1}};
  for (const Frame& f : frames) {
    board.m_motionState.m_frame = f.motion;
    ASSERT_TRUE(Build());
    EXPECT_EQ(m_log.billboardFrame, f.frame) << f.motion;
  }

  CInstance& lines = Add(9, "");
  ASSERT_TRUE(Prepare());
  ASSERT_TRUE(Build());
  EXPECT_EQ(Alive("lines"), 0);  // no lines, no view
  // The view for these lines is made by the next Build, with no Prepare in between.
  lines.AddLine({0, 0, 0}, 0xFFFFFFFF, {1, 1, 1}, 0xFFFFFFFF);
  struct Options {
    std::vector<int32_t> options;
    bool test, write;
  } cases[] = {{{0, 1}, false, true}, {{1, 0, 0}, true, false}, {{}, true, true}};
  for (const Options& c : cases) {
    lines.m_options = c.options;
    ASSERT_TRUE(Build());
    EXPECT_EQ(m_log.lineDepthTest, c.test);
    EXPECT_EQ(m_log.lineDepthWrite, c.write);
  }
  // The billboard and the line list.
  EXPECT_EQ(Collect(), 2u);
  lines.ClearLines();
  ASSERT_TRUE(Build());
  EXPECT_EQ(Alive("lines"), 0);
}

}  // namespace
