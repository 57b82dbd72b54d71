// The scene model: its clear while the worker is busy, the asynchronous-load flag and the screen
// picks at the reset projection (800 x 600, 45 degrees, near 10, far 70).
#include "engine3d/core/quarl_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/model/collision/detection_2d.h"
#include "support/engine3d/math_expect.h"
#include "support/engine3d/scene_rig.h"
#include "support/engine3d/worker_gate.h"

namespace {

using math::Vector3;
using murlengine::CInstance;
using murlengine::CQuarlModel;

class QuarlModelTest : public omrtest::SceneRig {
 protected:
  void SetUp() override {
    SceneRig::SetUp();
    m_model = std::make_unique<CQuarlModel>(&m_worker);
    m_model->m_resources = &Manager();
    ASSERT_TRUE(m_model->Reset());
  }
  void TearDown() override {
    m_model.reset();
    SceneRig::TearDown();
  }
  void Camera(Vector3 position, float pitch = 0) {
    m_model->m_camera.SetPosition(position);
    m_model->m_camera.SetPitch(pitch);
  }
  CInstance& Create() {
    return *m_model->m_instances.GetInstance(
        m_model->m_instances.CreateInstance(m_model->GetDetection()));
  }

  std::unique_ptr<CQuarlModel> m_model;
};

TEST_F(QuarlModelTest, ClearWaitsForTheWorkerAndReleasesEveryInstance) {
  CInstance& a = Create();
  Create();
  a.AddRef();  // the test's own, to see the scene's go
  m_model->GetDetection()->UpdateInstance(&a);
  auto gate = std::make_unique<omrtest::WorkerGate>(m_worker);
  auto cleared = std::async(std::launch::async, [this] { m_model->Clear(); });
  EXPECT_EQ(cleared.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  EXPECT_EQ(m_model->m_instances.m_slots.size(), 2u);
  gate->Open();
  cleared.get();
  EXPECT_TRUE(m_model->m_instances.m_slots.empty());
  EXPECT_FALSE(m_model->GetDetection()->HasEntry(&a));
  EXPECT_EQ(a.Release(), 0);
}

TEST_F(QuarlModelTest, TheAsyncFlagReachesInstancesNowAndLater) {
  CInstance& before = Create();
  m_model->SetAsyncLoad(false);
  EXPECT_EQ(before.m_asyncLoad, 0);
  EXPECT_EQ(Create().m_asyncLoad, 0);
  m_model->SetAsyncLoad(true);
  EXPECT_EQ(before.m_asyncLoad, 1);
}

TEST_F(QuarlModelTest, ScreenToSegmentGoesFromTheNearPlaneToTheFarOne) {
  Vector3 nearPoint, farPoint;
  ASSERT_TRUE(m_model->ScreenToSegment(0, 0, nearPoint, farPoint));
  omrtest::ExpectNear(nearPoint, {-4.1421f, 3.1066f, 10}, 1e-3f);
  omrtest::ExpectNear(farPoint, {-28.995f, 21.746f, 70}, 1e-3f);
  // The camera's turn and place apply: a pitch of 270 looks along -y.
  Camera({1, 2, 3}, 270);
  ASSERT_TRUE(m_model->ScreenToSegment(400, 300, nearPoint, farPoint));
  omrtest::ExpectNear(nearPoint, {1, -8, 3}, 1e-3f);
  omrtest::ExpectNear(farPoint, {1, -68, 3}, 1e-3f);

  // Pixels outside the viewport, and projections that cannot be inverted, leave the outputs.
  for (auto [x, y] : {std::pair{800, 0}, std::pair{0, 600}, std::pair{-1, 0}, std::pair{0, -1}}) {
    Vector3 a{7, 7, 7}, b{7, 7, 7};
    EXPECT_FALSE(m_model->ScreenToSegment(x, y, a, b)) << x << "," << y;
    omrtest::ExpectNear(a, {7, 7, 7}, 0);
  }
  m_model->m_projection.Set(10, 800, 600, 70, 0);  // orthographic with scale 0
  EXPECT_FALSE(m_model->ScreenToSegment(0, 0, nearPoint, farPoint));
  m_model->m_projection.Set(10, 800, 0, 70, 45);
  EXPECT_FALSE(m_model->ScreenToSegment(0, 0, nearPoint, farPoint));
}

TEST_F(QuarlModelTest, WorldToScreenGivesPixelsInsideTheViewOnly) {
  Camera({0, 0, -20});
  int32_t x = -5, y = -5;
  ASSERT_TRUE(m_model->WorldToScreen({0, 0, 0}, x, y));
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  // Just inside the right edge: x' just below 1 is the last column.
  const float m00 = m_model->m_projection.GetMatrix().m[0][0];
  ASSERT_TRUE(m_model->WorldToScreen({0.99999f * 20 / m00, 0, 0}, x, y));
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 300);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Vector3& p : {Vector3{0, 0, -30}, Vector3{0, 0, 100}, Vector3{30, 0, 0},
                           Vector3{nan, 0, 0}, Vector3{0, 0, nan}}) {
    x = y = -5;
    EXPECT_FALSE(m_model->WorldToScreen(p, x, y)) << p.x << "," << p.z;
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, -5);
  }
}

TEST_F(QuarlModelTest, ScreenToPlaneMeetsThePlaneWithinTheSegment) {
  Camera({0, 10, -10}, 315);
  Vector3 hit{7, 7, 7};
  // Seen from (0, 10, -10) turned 45 degrees down, the view's centre meets y = 0 at the origin.
  ASSERT_TRUE(m_model->ScreenToPlane(400, 300, {0, 0, 0}, {0, 1, 0}, hit));
  omrtest::ExpectNear(hit, {0, 0, 0}, 1e-3f);
  struct Case {
    const char* what;
    Vector3 point, normal;
  };
  for (const Case& c :
       {Case{"parallel", {0, 0, 0}, {1, 0, 0}}, Case{"beyond far", {0, -100, 0}, {0, 1, 0}},
        Case{"before near", {0, 9, 0}, {0, 1, 0}}}) {
    hit = {7, 7, 7};
    EXPECT_FALSE(m_model->ScreenToPlane(400, 300, c.point, c.normal, hit)) << c.what;
    omrtest::ExpectNear(hit, {7, 7, 7}, 0);
  }
}

TEST_F(QuarlModelTest, AHeightPickAsksTheModelsGridWithThePixelsSegment) {
  Create();
  Vector3 hit{7, 7, 7};
  EXPECT_FALSE(m_model->PickHeightSurface(0, 400, 300, hit));  // no model data: zero
  omrtest::ExpectNear(hit, {0, 0, 0}, 0);
  hit = {7, 7, 7};
  EXPECT_FALSE(m_model->PickHeightSurface(1, 400, 300, hit));  // no such instance
  omrtest::ExpectNear(hit, {7, 7, 7}, 0);

  WriteModel("ground");
  CInstance& ground = Create();
  ground.m_type = 1;
  ASSERT_TRUE(ground.Load("ground"));
  Settle();
  auto* data = dynamic_cast<omrtest::FakePolyData*>(ground.GetPolyData());
  ASSERT_NE(data, nullptr);
  data->m_heights.answer = true;
  data->m_heights.hit = {1, 2, 3};
  Camera({0, 5, 0});
  ASSERT_TRUE(m_model->PickHeightSurface(1, 0, 0, hit));
  omrtest::ExpectNear(hit, {1, 2, 3}, 0);
  omrtest::ExpectNear(data->m_heights.start, {-4.1421f, 8.1066f, 10}, 1e-3f);
  omrtest::ExpectNear(data->m_heights.end, {-28.995f, 26.746f, 70}, 1e-3f);
  EXPECT_EQ(data->m_heights.view.m[3][1], -5.0f);
}

TEST_F(QuarlModelTest, EmitterHandlesArePickedAtTheCurrentFrame) {
  WriteLoose(murlengine::CResourceManager::MakeEffectPath("fx"), {'f', 'x'});
  // An unmarked emitter with a key at frame 0, one with a key at the least int frame (where an
  // undefined conversion of NaN lands on this machine) and one with keys at frames 0 and 1, all
  // at the origin.
  m_setup.emitters.resize(3);
  using murlengine::kKeyLinear;
  m_setup.emitters[0].EditKeys().m_positionKeys = {{0, kKeyLinear, {0, 0, 0}}};
  m_setup.emitters[1].m_showPath = true;
  m_setup.emitters[1].EditKeys().m_positionKeys = {
      {std::numeric_limits<int32_t>::min(), kKeyLinear, {0, 0, 0}}};
  m_setup.emitters[2].m_showPath = true;
  m_setup.emitters[2].EditKeys().m_positionKeys = {{0, kKeyLinear, {0, 0, 0}},
                                                   {1, kKeyLinear, {0, 0, 0}}};
  CInstance& effect = Create();
  effect.m_type = 8;
  ASSERT_TRUE(effect.Load("fx"));
  Settle();
  Camera({0, 0, -20});

  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float frame;
    int32_t x, y;
    int emitter, key, handle;  // emitter -1: no hit
  };
  for (const Case& c :
       {Case{"key point", 0.5f, 400, 300, 2, 0, 0}, Case{"plus x", 0.5f, 436, 300, 2, 0, 1},
        Case{"plus y", 0.5f, 400, 264, 2, 0, 2}, Case{"beside", 0.5f, 420, 300, -1, 0, 0},
        Case{"frame 1", 1.5f, 400, 300, 2, 1, 0}, Case{"no key", 2.5f, 400, 300, -1, 0, 0},
        Case{"least int", -2147483648.0f, 400, 300, 1, 0, 0},
        Case{"frame NaN", nan, 400, 300, -1, 0, 0}, Case{"frame 1e20", 1e20f, 400, 300, -1, 0, 0},
        Case{"frame -1e20", -1e20f, 400, 300, -1, 0, 0}}) {
    effect.m_motionState.m_frame = c.frame;
    int32_t emitter = -9, key = -9, handle = -9;
    EXPECT_EQ(m_model->PickEmitterHandle(0, c.x, c.y, emitter, key, handle), c.emitter >= 0)
        << c.what;
    if (c.emitter < 0) {
      EXPECT_EQ(emitter, -9) << c.what;
      continue;
    }
    EXPECT_EQ(emitter, c.emitter) << c.what;
    EXPECT_EQ(key, c.key) << c.what;
    EXPECT_EQ(handle, c.handle) << c.what;
  }

  int32_t emitter = -9, key = -9, handle = -9;
  effect.m_motionState.m_frame = 0.5f;
  // The segment starts on the near plane at the key point, inside handle 0, which it misses;
  // it goes on to meet handle 3 ahead of it.
  Camera({0, 0, -10});
  EXPECT_TRUE(m_model->PickEmitterHandle(0, 400, 300, emitter, key, handle));
  EXPECT_EQ(handle, 3);
  Camera({0, 0, -20});
  m_setup.emitters[2].m_showPath = false;
  EXPECT_FALSE(m_model->PickEmitterHandle(0, 400, 300, emitter, key, handle));
  EXPECT_FALSE(m_model->PickEmitterHandle(1, 400, 300, emitter, key, handle));
}

}  // namespace
