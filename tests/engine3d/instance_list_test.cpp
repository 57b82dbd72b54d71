// Instance lists: slot reuse, the motion advance with the speed factor, the state image level and
// its refusals, and an instance whose effect is still loading.
#include "engine3d/core/instance_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine3d/core/instance.h"
#include "platform/file_image.h"
#include "support/engine3d/scene_rig.h"
#include "support/engine3d/scene_state_writer.h"
#include "support/engine3d/worker_gate.h"

namespace {

using murlengine::CInstance;
using murlengine::CInstanceList;
using Bytes = std::vector<uint8_t>;

class InstanceListTest : public omrtest::SceneRig {
 protected:
  void SetUp() override {
    SceneRig::SetUp();
    m_list.m_resources = &Manager();
  }
  bool LoadState(const Bytes& bytes) {
    fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
    return m_list.LoadState(in, &m_detection);
  }
  // A reference of the test's own, so that a release by the list can be seen.
  CInstance* Hold(int32_t n) {
    CInstance* instance = m_list.GetInstance(n);
    if (instance) instance->AddRef();
    return instance;
  }

  CInstanceList m_list{&m_worker};
};

TEST_F(InstanceListTest, ReleasedSlotsAreReusedLowestFirst) {
  m_list.m_asyncLoad = false;
  EXPECT_EQ(m_list.CreateInstance(&m_detection), 0);
  EXPECT_EQ(m_list.CreateInstance(&m_detection), 1);
  EXPECT_EQ(m_list.CreateInstance(&m_detection), 2);
  m_list.m_slots[0]->Release();
  m_list.m_slots[0] = nullptr;
  m_list.m_slots[1]->Release();
  m_list.m_slots[1] = nullptr;
  EXPECT_EQ(m_list.CreateInstance(&m_detection), 0);
  CInstance* made = m_list.GetInstance(0);
  EXPECT_EQ(made->m_owner, &m_list);
  EXPECT_EQ(made->m_resources, &Manager());
  EXPECT_EQ(made->m_asyncLoad, 0);
  EXPECT_EQ(made->GetDetection(), &m_detection);
  EXPECT_EQ(m_list.GetInstance(1), nullptr);
  EXPECT_EQ(m_list.GetInstance(3), nullptr);
  EXPECT_EQ(m_list.GetInstance(-1), nullptr);
}

TEST_F(InstanceListTest, FollowersAdvanceByTheSpeedFactor) {
  struct Case {
    uint8_t follows;
    int32_t factor;
    int32_t mode;
    float frameAfterTwo;  // 30 frames a second, from 0
    int32_t modeAfter;
  } cases[] = {
      {1, 2, 2, 1.92f, 2},  // 2 × 16 ms twice: 64 ms
      {0, 2, 2, 0.96f, 2},  // 32 ms
      {1, 2, 0, 0.0f, 0},   // stopped
      // A script's huge factor: the step is clamped, not wrapped, and plays to the end.
      {1, std::numeric_limits<int32_t>::max(), 1, 100.0f, 0},
      {1, std::numeric_limits<int32_t>::min(), 2, 0.0f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.follows) << " factor " << c.factor);
    const int32_t n = m_list.CreateInstance(&m_detection);
    CInstance* i = m_list.GetInstance(n);
    i->m_followsSpeed = c.follows;
    for (auto* state : {&i->m_motionState, &i->m_nextMotionState}) {
      state->m_mode = c.mode;
      state->m_end = state->m_loopEnd = 100;
    }
    ASSERT_TRUE(m_list.Update(16, c.factor));
    ASSERT_TRUE(m_list.Update(16, c.factor));
    EXPECT_NEAR(i->m_motionState.m_frame, c.frameAfterTwo, 1e-4);
    EXPECT_NEAR(i->m_nextMotionState.m_frame, c.frameAfterTwo, 1e-4);
    EXPECT_EQ(i->m_motionState.m_mode, c.modeAfter);
    i->Release();
    m_list.m_slots[size_t(n)] = nullptr;
  }
}

TEST_F(InstanceListTest, AnInstanceWaitsWhileItsEffectLoads) {
  WriteLoose(murlengine::CResourceManager::MakeEffectPath("fx"), {'f', 'x'});
  m_setup.frameRange[1] = 50;
  CInstance* i = m_list.GetInstance(m_list.CreateInstance(&m_detection));
  i->m_type = 8;
  i->m_motionState.m_mode = 2;
  i->m_motionState.m_end = i->m_motionState.m_loopEnd = 100;
  omrtest::WorkerGate gate(m_worker);
  ASSERT_TRUE(i->Load("fx"));
  ASSERT_TRUE(i->IsEffectLoading());
  EXPECT_TRUE(m_list.IsLoading());
  // The job will write the state's range on the worker: the list leaves the state alone.
  m_list.Update(100, 1);
  EXPECT_EQ(i->m_motionState.m_frame, 0.0f);
  gate.Open();
  m_worker.WaitIdle();
  EXPECT_FALSE(m_list.IsLoading());
  m_list.Update(100, 1);
  EXPECT_FLOAT_EQ(i->m_motionState.m_frame, 3.0f);
  EXPECT_EQ(i->m_motionState.m_end, 50.0f);
}

TEST_F(InstanceListTest, TheStateLevelMakesReusesAndReleasesSlots) {
  for (int n = 0; n < 3; ++n) m_list.CreateInstance(&m_detection);
  m_list.m_slots[0]->m_type = 5;
  CInstance* kept = Hold(0);
  CInstance* freed = Hold(1);
  CInstance* cut = Hold(2);

  omrtest::InstanceRecordSpec record;
  record.type = 6;
  omrtest::InstanceListSpec spec;
  spec.slots = {record, std::nullopt};
  spec.freeMarker = 2;  // anything but 1 frees the slot
  spec.asyncLoad = 2;
  ASSERT_TRUE(LoadState(omrtest::MakeInstanceListState(spec)));
  ASSERT_EQ(m_list.m_slots.size(), 2u);
  EXPECT_EQ(m_list.GetInstance(0), kept);  // reused and overwritten
  EXPECT_EQ(kept->m_type, 6);
  EXPECT_EQ(m_list.GetInstance(1), nullptr);
  EXPECT_FALSE(m_list.m_asyncLoad);
  EXPECT_EQ(freed->Release(), 0);
  EXPECT_EQ(cut->Release(), 0);

  // Growing makes instances where records follow; slot count 0 releases every one.
  spec.slots = {std::nullopt, std::nullopt, record, record};
  spec.asyncLoad = 1;
  ASSERT_TRUE(LoadState(omrtest::MakeInstanceListState(spec)));
  ASSERT_EQ(m_list.m_slots.size(), 4u);
  EXPECT_EQ(m_list.GetInstance(0), nullptr);
  ASSERT_NE(m_list.GetInstance(3), nullptr);
  EXPECT_EQ(m_list.GetInstance(3)->m_owner, &m_list);
  EXPECT_EQ(m_list.GetInstance(3)->GetDetection(), &m_detection);
  EXPECT_TRUE(m_list.m_asyncLoad);

  fileimage::CFileImageMaker out;
  ASSERT_TRUE(m_list.SaveState(out));
  spec.freeMarker = 0;
  EXPECT_EQ(out.GetImage(), omrtest::MakeInstanceListState(spec));

  ASSERT_TRUE(LoadState(omrtest::MakeInstanceListState({})));
  EXPECT_TRUE(m_list.m_slots.empty());
  EXPECT_EQ(kept->Release(), 0);
}

TEST_F(InstanceListTest, ASlotCountTheImageCannotHoldChangesNothing) {
  m_list.CreateInstance(&m_detection);
  m_list.CreateInstance(&m_detection);
  CInstance* first = m_list.GetInstance(0);
  for (int32_t count : {-1, std::numeric_limits<int32_t>::max(), 3}) {
    SCOPED_TRACE(count);
    omrtest::InstanceListSpec spec;
    spec.slotCount = count;
    spec.slots = {std::nullopt};  // two bytes follow the count: too few for three slots
    EXPECT_FALSE(LoadState(omrtest::MakeInstanceListState(spec)));
    EXPECT_EQ(m_list.m_slots.size(), 2u);
    EXPECT_EQ(m_list.GetInstance(0), first);
  }
  // Cut before the asynchronous byte, or before a record ends.
  omrtest::InstanceListSpec spec;
  spec.slots = {omrtest::InstanceRecordSpec{}};
  Bytes image = omrtest::MakeInstanceListState(spec);
  for (size_t keep : {size_t(3), size_t(6), image.size() - 1}) {
    EXPECT_FALSE(LoadState(Bytes(image.begin(), image.begin() + ptrdiff_t(keep)))) << keep;
  }
}

}  // namespace
