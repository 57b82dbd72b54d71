// The per-plug-in engine over a fake clock and a recording view: the clamped frame time, the
// speed factor, the view's life with the draw mode, suspend and resume, build and draw failures
// with their queued reports, and the engine level of the scene state image.
#include "engine3d/core/quarl_engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/instance.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/fake_quarl_view.h"
#include "support/engine3d/plugin_rig.h"
#include "support/engine3d/scene_rig.h"
#include "support/engine3d/scene_state_writer.h"
#include "support/engine3d/worker_gate.h"
#include "support/message_capture.h"

namespace {

using murlengine::CQuarlEngine;
using omrtest::FakeViewLog;

class QuarlEngineTest : public omrtest::ErrorQueueTest {
 protected:
  void SetUp() override {
    ErrorQueueTest::SetUp();
    ASSERT_TRUE(m_worker.Start());
    ASSERT_TRUE(m_engine.Init(&m_rig.m_supplier, &m_rig.m_graphEngine, nullptr));
  }
  void TearDown() override {
    m_worker.Stop();
    ErrorQueueTest::TearDown();
  }
  // One frame's update at the clock time given; answers the frame's delta.
  uint32_t FrameAt(uint32_t time) {
    m_rig.m_system.m_time = time;
    EXPECT_TRUE(m_engine.UpdateModel());
    return m_engine.GetDelta();
  }
  // A playing instance whose frame counts milliseconds of elapsed time.
  murlengine::CInstance& Stopwatch(bool followsSpeed) {
    murlengine::CQuarlModel& model = m_engine.Model();
    const int32_t n = model.m_instances.CreateInstance(model.GetDetection());
    murlengine::CInstance& instance = *model.m_instances.GetInstance(n);
    instance.m_followsSpeed = followsSpeed ? 1 : 0;
    instance.m_framesPerSecond = 1000.0f;
    instance.m_motionState.m_mode = 1;
    instance.m_motionState.m_end = 1e9f;
    return instance;
  }
  const FakeViewLog& Log() const { return m_view.log; }

  omrtest::MessageCapture m_boxes;
  omrtest::ScopedFakeView m_view;
  omrtest::PluginRig m_rig;
  thread::CWorkerThreadManager m_worker;
  CQuarlEngine m_engine{&m_worker};
};

TEST_F(QuarlEngineTest, FrameTimeIsClampedBetweenOneAndOneHundred) {
  struct Case {
    const char* name;
    std::vector<uint32_t> times;
    std::vector<uint32_t> deltas;
  };
  const Case cases[] = {
      {"the first frame counts 1", {5000}, {1}},
      {"250 ms apart", {1000, 1250}, {1, 100}},
      {"the same millisecond", {1000, 1000, 1000}, {1, 1, 1}},
      {"one millisecond apart", {1000, 1001}, {1, 1}},
      {"within the bounds", {1000, 1037, 1137}, {1, 37, 100}},
      {"a clock that went back", {1000, 900}, {1, 100}},
      {"across the 32-bit wrap", {0xFFFFFFF0u, 0x10u}, {1, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_engine.Init(&m_rig.m_supplier, &m_rig.m_graphEngine, nullptr));
    std::vector<uint32_t> deltas;
    for (uint32_t time : c.times) deltas.push_back(FrameAt(time));
    EXPECT_EQ(deltas, c.deltas);
  }
}

TEST_F(QuarlEngineTest, FirstFrameAfterResumeCountsOne) {
  FrameAt(1000);
  EXPECT_EQ(FrameAt(1050), 50u);
  ASSERT_TRUE(m_engine.Suspend());
  EXPECT_EQ(FrameAt(1080), 30u);  // the model still updates while suspended
  ASSERT_TRUE(m_engine.Resume());
  EXPECT_EQ(FrameAt(1300), 1u);
  EXPECT_EQ(FrameAt(1310), 10u);
}

TEST_F(QuarlEngineTest, SpeedFactorMultipliesOnlyForFollowers) {
  murlengine::CInstance& follower = Stopwatch(true);
  murlengine::CInstance& other = Stopwatch(false);
  m_engine.m_speedFactor = 3;
  FrameAt(1000);  // 1
  FrameAt(1040);  // 40
  EXPECT_FLOAT_EQ(follower.m_motionState.m_frame, 3.0f * 41);
  EXPECT_FLOAT_EQ(other.m_motionState.m_frame, 41.0f);
}

TEST_F(QuarlEngineTest, InitNeedsTheMainSystemsClock) {
  for (const GUID& guid : {kGuidTimer, kGuidMainSystem}) {
    omrtest::PluginRig rig;
    rig.Drop(guid);
    CQuarlEngine engine(&m_worker);
    EXPECT_FALSE(engine.Init(&rig.m_supplier, &rig.m_graphEngine, nullptr));
  }
  // The graph engine's reference is kept once, however often the engine is set up.
  const int before = m_rig.m_graphEngine.m_refCount;
  ASSERT_TRUE(m_engine.Init(&m_rig.m_supplier, &m_rig.m_graphEngine, nullptr));
  EXPECT_EQ(m_rig.m_graphEngine.m_refCount, before);
}

TEST_F(QuarlEngineTest, ViewFollowsDrawModeAndSuspension) {
  EXPECT_EQ(m_engine.View(), nullptr);
  m_engine.SetDrawMode(1);
  ASSERT_NE(m_engine.View(), nullptr);
  EXPECT_EQ(Log().Count("init"), 1);
  m_engine.SetDrawMode(2);  // a view exists: none is made again
  EXPECT_EQ(Log().Count("make"), 1);
  m_engine.SetDrawMode(0);
  EXPECT_EQ(m_engine.View(), nullptr);
  EXPECT_EQ(Log().alive, 0);

  // While suspended only the mode is kept; the resume makes the view.
  ASSERT_TRUE(m_engine.Suspend());
  m_engine.SetDrawMode(2);
  EXPECT_EQ(m_engine.View(), nullptr);
  EXPECT_EQ(m_engine.GetDrawMode(), 2);
  ASSERT_TRUE(m_engine.Resume());
  EXPECT_NE(m_engine.View(), nullptr);
  EXPECT_FALSE(m_engine.m_suspended);

  // Suspending deletes it again.
  ASSERT_TRUE(m_engine.Suspend());
  EXPECT_EQ(Log().alive, 0);
}

TEST_F(QuarlEngineTest, SuspendAndResumeRefuseWhileLoading) {
  m_engine.SetDrawMode(1);
  m_view.log.loading = true;
  EXPECT_FALSE(m_engine.Suspend());
  EXPECT_EQ(m_boxes.LastText(), "スレッドローディング中はサスペンドできません");
  EXPECT_NE(m_engine.View(), nullptr);
  EXPECT_FALSE(m_engine.m_suspended);

  m_view.log.loading = false;
  ASSERT_TRUE(m_engine.Suspend());
  EXPECT_EQ(m_engine.View(), nullptr);
}

// An instance whose effect load waits on the worker holds both the suspend and the resume.
class QuarlEngineLoadingTest : public omrtest::SceneRig {
 protected:
  void SetUp() override {
    SceneRig::SetUp();
    WriteLoose(murlengine::CResourceManager::MakeEffectPath("fx"), {'f', 'x'});
    m_engine = std::make_unique<CQuarlEngine>(&m_worker);
    ASSERT_TRUE(m_engine->Init(&m_rig.m_supplier, &m_rig.m_graphEngine, &Manager()));
  }
  void TearDown() override {
    m_engine.reset();  // its instances go before the resources they hold
    SceneRig::TearDown();
  }

  omrtest::MessageCapture m_boxes;
  omrtest::PluginRig m_rig;
  std::unique_ptr<CQuarlEngine> m_engine;
};

TEST_F(QuarlEngineLoadingTest, PendingInstanceLoadRefusesSuspendAndResume) {
  murlengine::CQuarlModel& model = m_engine->Model();
  // A new effect instance whose load is held at the worker.
  auto loadHeld = [&] {
    murlengine::CInstance* effect =
        model.m_instances.GetInstance(model.m_instances.CreateInstance(model.GetDetection()));
    effect->m_type = 8;
    EXPECT_TRUE(effect->Load("fx"));
    EXPECT_TRUE(m_engine->IsLoading());
  };
  {
    omrtest::WorkerGate gate(m_worker);
    loadHeld();
    EXPECT_FALSE(m_engine->Suspend());
    EXPECT_EQ(m_boxes.LastText(), "スレッドローディング中はサスペンドできません");
  }
  m_worker.WaitIdle();
  ASSERT_TRUE(m_engine->Suspend());
  {
    omrtest::WorkerGate gate(m_worker);
    loadHeld();
    EXPECT_FALSE(m_engine->Resume());
    EXPECT_EQ(m_boxes.LastText(), "スレッドローディング中はレジュームできません");
    EXPECT_TRUE(m_engine->m_suspended);
  }
  m_worker.WaitIdle();
  EXPECT_TRUE(m_engine->Resume());
}

TEST_F(QuarlEngineTest, FailedDrawEndsDrawingForGood) {
  m_engine.SetDrawMode(1);
  m_view.log.drawResult = false;
  EXPECT_FALSE(m_engine.DrawView());
  EXPECT_EQ(m_boxes.LastText(), "ビューの描画に失敗しました\n");
  m_view.log.drawResult = true;
  for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(m_engine.DrawView());
  EXPECT_EQ(Log().Count("draw"), 1);
  // Builds go on.
  EXPECT_TRUE(m_engine.BuildView());
  EXPECT_EQ(Log().Count("build 0"), 1);
}

TEST_F(QuarlEngineTest, BuildReportsWaitForTheNextUpdateUnlessTheBuildFails) {
  m_engine.SetDrawMode(1);
  FrameAt(1000);
  m_view.log.buildReport = "queued by a build";
  ASSERT_TRUE(m_engine.BuildView());
  EXPECT_EQ(m_boxes.Count(), 0u);
  FrameAt(1016);
  EXPECT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.LastText(), "queued by a build\n");
  EXPECT_EQ(Log().Count("build 1"), 1);

  // A failing build shows its reports at once, joined with its own message.
  m_view.log.buildResult = false;
  EXPECT_FALSE(m_engine.BuildView());
  EXPECT_EQ(m_boxes.LastText(), "queued by a build\nビューのビルドに失敗しました\n");
}

// After the graph engine detached its listeners, nothing is made, built or drawn, and a resume
// needs no view.
TEST_F(QuarlEngineTest, WithoutGraphEngineNothingIsMadeBuiltOrDrawn) {
  m_engine.SetDrawMode(1);
  ASSERT_NE(m_engine.View(), nullptr);
  const int before = m_rig.m_graphEngine.m_refCount;
  m_engine.DetachGraphEngine();
  EXPECT_EQ(m_rig.m_graphEngine.m_refCount, before - 1);
  EXPECT_EQ(Log().Count("release"), 1);
  EXPECT_TRUE(m_engine.BuildView());
  EXPECT_TRUE(m_engine.DrawView());
  EXPECT_EQ(Log().Count("draw"), 0);

  m_engine.SetDrawMode(0);
  m_engine.SetDrawMode(2);
  EXPECT_EQ(m_engine.View(), nullptr);
  ASSERT_TRUE(m_engine.Suspend());
  EXPECT_TRUE(m_engine.Resume());
  EXPECT_EQ(m_engine.View(), nullptr);
  EXPECT_EQ(Log().Count("make"), 1);
}

/* ===== state image ===== */

// The engine level around a scene level: the version, the scene, the two flag bytes.
std::vector<uint8_t> EngineImage(int32_t version, const omrtest::SceneLevelSpec& scene,
                                 uint8_t async, uint8_t suspended) {
  omrtest::EngineLevelSpec spec;
  spec.version = version;
  spec.scene = omrtest::MakeSceneLevel(scene);
  spec.asyncLoad = async;
  spec.suspended = suspended;
  return omrtest::MakeEngineLevel(spec);
}

TEST_F(QuarlEngineTest, StateImageWritesAsTheWriterDoesAndLoadsBack) {
  omrtest::SceneLevelSpec scene;
  scene.cameraPosition = {1, 2, 3};
  scene.projectionWidth = 800;
  scene.projectionHeight = 600;
  scene.projectionNearFarAngle = {10, 70, 45};
  scene.viewport = {0, 0, 800, 600};
  const std::vector<uint8_t> image = EngineImage(0, scene, 0, 1);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(m_engine.LoadState(in));
  EXPECT_EQ(in.GetRemaining(), 0u);
  EXPECT_FALSE(m_engine.m_asyncLoad);
  EXPECT_TRUE(m_engine.m_suspended);
  EXPECT_FLOAT_EQ(m_engine.Model().m_camera.GetPosition().x, 1.0f);

  fileimage::CFileImageMaker out;
  ASSERT_TRUE(m_engine.SaveState(out));
  EXPECT_EQ(out.GetImage(), image);
}

TEST_F(QuarlEngineTest, LoadedDrawModeMakesAViewWithSynchronousLoading) {
  omrtest::SceneLevelSpec scene;
  scene.drawMode = 1;
  const std::vector<uint8_t> image = EngineImage(0, scene, 1, 0);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(m_engine.LoadState(in));
  ASSERT_NE(m_engine.View(), nullptr);
  EXPECT_FALSE(Log().asyncAtInit);
  EXPECT_TRUE(Log().loadedFromState);
  EXPECT_EQ(Log().Count("build 0"), 1);
  EXPECT_TRUE(m_engine.m_asyncLoad);  // back as the image says once the load is done

  // The first frame after a load counts 1.
  FrameAt(1000);
  EXPECT_EQ(FrameAt(1500), 100u);
  m_view.log.initResult = false;
  omrtest::SceneLevelSpec other;
  other.drawMode = 1;
  const std::vector<uint8_t> again = EngineImage(0, other, 1, 0);
  CQuarlEngine engine(&m_worker);
  ASSERT_TRUE(engine.Init(&m_rig.m_supplier, &m_rig.m_graphEngine, nullptr));
  fileimage::CFileImageAnalyser in2(again.data(), again.size());
  EXPECT_FALSE(engine.LoadState(in2));  // the view's set-up failed
}

TEST_F(QuarlEngineTest, DamagedEngineLevelIsRefused) {
  omrtest::SceneLevelSpec scene;
  scene.cameraPosition = {7, 7, 7};
  const std::vector<uint8_t> good = EngineImage(0, scene, 1, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    bool sceneRead;  // the scene level was read before the refusal
  };
  std::vector<Case> cases = {
      {"version 1", EngineImage(1, scene, 1, 0), false},
      {"version -1", EngineImage(-1, scene, 1, 0), false},
      {"no version", {0, 0, 0}, false},
      {"no suspended byte", std::vector<uint8_t>(good.begin(), good.end() - 1), true},
      {"no flag bytes", std::vector<uint8_t>(good.begin(), good.end() - 2), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_engine.Init(&m_rig.m_supplier, &m_rig.m_graphEngine, nullptr));
    fileimage::CFileImageAnalyser in(c.image.data(), c.image.size());
    EXPECT_FALSE(m_engine.LoadState(in));
    EXPECT_FLOAT_EQ(m_engine.Model().m_camera.GetPosition().x, c.sceneRead ? 7.0f : 0.0f);
  }
}

}  // namespace
