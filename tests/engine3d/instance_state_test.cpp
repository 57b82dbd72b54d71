// Instance records: the field order against an independent writer, reloads by name and motion,
// light parameters of a light instance, bytes other than 1, and damaged or oversized records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/light_param_list.h"
#include "platform/file_image.h"
#include "support/engine3d/litp_writer.h"
#include "support/engine3d/scene_rig.h"
#include "support/engine3d/scene_state_writer.h"
#include "support/engine3d/worker_gate.h"

namespace {

using murlengine::CInstance;
using omrtest::InstanceRecordSpec;
using Bytes = std::vector<uint8_t>;

class InstanceStateTest : public omrtest::SceneRig {
 protected:
  // EXPECT rather than ASSERT, because the helper returns a value; after a failed save the caller
  // gets whatever bytes were written.
  static Bytes Save(CInstance& instance) {
    fileimage::CFileImageMaker out;
    EXPECT_TRUE(instance.SaveState(out));
    return out.GetImage();
  }
  static bool Load(CInstance& instance, const Bytes& bytes) {
    fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
    return instance.LoadState(in);
  }
};

// A record with a value of its own in every field, and light parameters.
InstanceRecordSpec Distinct() {
  // Differing values make two swapped fields show up in the byte comparison. The name stays empty,
  // so loading this record reloads no model or file.
  InstanceRecordSpec r;
  r.type = 7;
  r.position = {1, 2, 3};
  r.auxVector = {4, 5, 6};
  r.rotation = {7, 8, 9};
  r.scale = {10, 11, 12};
  r.corners = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  r.texCoords = {{0.5f, 0.25f}};
  r.colourMul = {0.1f, 0.2f, 0.3f, 0.4f};
  r.colourThird = {0.5f, 0.6f, 0.7f, 0.8f};
  r.colourAdd = {0.9f, 1.0f, 1.1f, 1.2f};
  r.auxValue = 13, r.alpha = 0.75f, r.meshParam = 14;
  r.visible = 0;
  r.drawFlags = {1, 0, 1};
  r.options = {5, -6};
  r.followsSpeed = 0;
  r.reserved = 15;
  r.motionState = {2, {3, 1, 9, 2, 8}};
  r.nextMotionState = {1, {4, 0, 5, 0, 5}};
  r.blend = 1, r.userFlag = 1, r.blendRate = 0.5f;
  r.links = {3, -1, 2};
  r.framesPerSecond = 60;
  r.billboardFrames = 6;
  // The presence byte and the block go together: with a 1 here, the reader expects the light data
  // to follow.
  r.lightsPresent = 1;
  std::vector<float> values = omrtest::LightParamDefaults();
  // Differs from the default of 1, so a test can tell the record's light values from a file's.
  values[0] = 42;
  r.lightBlock = omrtest::MakeLitp(omrtest::LitpSpec().Values(values));
  r.shadowFit = 0.3f, r.shadowRadius = 0.9f;
  r.asyncLoad = 0, r.userFlag2 = 1;
  return r;
}

// The expected bytes come from the test's own writer, not from SaveState, so an order that is
// wrong in the same way in both load and save still fails.
TEST_F(InstanceStateTest, ARecordLoadsAndSavesBackByteForByte) {
  for (uint8_t async : {0, 1}) {
    InstanceRecordSpec spec = Distinct();
    spec.asyncLoad = async;
    const Bytes record = omrtest::MakeInstanceRecord(spec);
    CInstance& i = Make(0, true);
    ASSERT_TRUE(Load(i, record));
    EXPECT_EQ(i.m_asyncLoad, async);  // an empty name reloads nothing and the flag comes back
    EXPECT_EQ(i.GetPosition().y, 2.0f);
    EXPECT_EQ(i.m_corners.size(), 3u);
    ASSERT_NE(i.GetLightParams(), nullptr);
    EXPECT_EQ(i.GetLightParams()->GetValue(0), 42.0f);
    EXPECT_EQ(Save(i), record);
  }
  EXPECT_EQ(Reported(), "");
}

TEST_F(InstanceStateTest, BytesOtherThanOneReadClear) {
  InstanceRecordSpec spec;
  spec.visible = spec.followsSpeed = spec.blend = spec.userFlag = spec.userFlag2 = 2;
  spec.asyncLoad = 0xFF;
  spec.drawFlags = {2, 0x80, 2};
  // A reader that took any value but 0 as "present" would go on to read a light block that is not
  // there.
  spec.lightsPresent = 2;  // no block follows: the byte is not 1
  CInstance& i = Make(0, true);
  ASSERT_TRUE(Load(i, omrtest::MakeInstanceRecord(spec)));
  for (uint8_t byte : {i.m_visible, i.m_followsSpeed, i.m_blend, i.m_userFlag, i.m_userFlag2,
                       i.m_asyncLoad, i.m_drawFlags[0], i.m_drawFlags[1], i.m_drawFlags[2]})
    EXPECT_EQ(byte, 0);
  EXPECT_EQ(i.GetLightParams(), nullptr);
}

// The writer reports the offset at which each field starts. The cuts follow these offsets, so each
// field is once missing as a whole and once, if longer than a byte, broken off after its first
// byte.
TEST_F(InstanceStateTest, ARecordCutAtAnyFieldFails) {
  std::vector<size_t> starts;
  const Bytes record = omrtest::MakeInstanceRecord(Distinct(), &starts);
  ASSERT_EQ(starts.size(), size_t(omrtest::kInstanceRecordFields));
  for (size_t field = 0; field < starts.size(); ++field) {
    // Cut where the field starts and one byte into it.
    for (size_t cut : {starts[field], starts[field] + 1}) {
      // One byte into a last field of one byte is the full record, which would load.
      if (cut >= record.size()) continue;
      SCOPED_TRACE("field " + std::to_string(field + 1) + ", " + std::to_string(cut) + " bytes");
      CInstance& i = Make(0, true);
      EXPECT_FALSE(Load(i, Bytes(record.begin(), record.begin() + ptrdiff_t(cut))));
    }
  }
}

// The count is checked against the bytes left before a container is resized. Otherwise a damaged
// record could ask for gigabytes, or leave the instance with resized lists.
TEST_F(InstanceStateTest, ACountBeyondTheImageIsRefusedBeforeAnythingIsSized) {
  struct Case {
    const char* field;
    void (*damage)(InstanceRecordSpec&);
  } cases[] = {
      {"corners", [](InstanceRecordSpec& r) { r.cornerCount = 0x7FFFFFFF; }},
      {"corners", [](InstanceRecordSpec& r) { r.cornerCount = 0xFFFFFFFF; }},
      {"texture pairs", [](InstanceRecordSpec& r) { r.texCoordCount = 0x7FFFFFFF; }},
      {"options", [](InstanceRecordSpec& r) { r.optionCount = 0xFFFFFFFF; }},
      {"links", [](InstanceRecordSpec& r) { r.linkCount = 0x7FFFFFFF; }},
      // Four bytes an element: the size passes 32 bits.
      {"links", [](InstanceRecordSpec& r) { r.linkCount = 0x40000000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    InstanceRecordSpec spec;
    c.damage(spec);
    Bytes record = omrtest::MakeInstanceRecord(spec);
    // The second load gets at most 80 bytes, so the count is also tested with little or nothing
    // behind it.
    if (record.size() > 80) record.resize(80);  // a count near the end of a short image
    CInstance& i = Make(0, true);
    EXPECT_FALSE(Load(i, omrtest::MakeInstanceRecord(spec)));
    EXPECT_FALSE(Load(i, record));
    // These are the sizes a new instance starts with; both refused loads must leave them alone.
    EXPECT_EQ(i.m_corners.size(), 4u);
    EXPECT_EQ(i.m_texCoords.size(), 4u);
    EXPECT_EQ(i.m_options.size(), 3u);
    EXPECT_EQ(i.m_links.size(), 16u);
  }
}

TEST_F(InstanceStateTest, TheHeldNameKeepsItsModelAndSetsTheMotionsAgain) {
  WriteModel("girl");
  m_setup.motions["walk"] = {};
  m_setup.motions["run"] = {};
  CInstance& i = Make(2, true);
  ASSERT_TRUE(i.Load("girl"));
  ASSERT_TRUE(i.SetMotion("walk"));
  ASSERT_TRUE(i.SetNextMotion("run"));
  // Waits for the worker, so that the model and both motions are in place before the record is
  // saved.
  EXPECT_EQ(Settle(), "");
  murlengine::CPolyData* model = i.GetPolyData();
  ASSERT_NE(model, nullptr);
  i.SetPosition(1, 2, 3);
  // Set after the motions have loaded, so the record holds a state that setting a motion again
  // would not give by itself.
  i.m_motionState.m_mode = 2;
  i.m_motionState.m_frame = 4;
  const Bytes record = Save(i);

  i.SetPosition(9, 9, 9);
  i.m_motionState.m_frame = 8;
  ASSERT_TRUE(Load(i, record));
  EXPECT_EQ(i.GetPolyData(), model);
  // The record names the model the instance already holds, so it is kept: the pointer is the same
  // and the count of loads stays at 1. The motions are set a second time, hence the four calls.
  EXPECT_EQ(m_resourceMakers.models.loads, 1);
  EXPECT_EQ(m_setup.motionCalls,
            (std::vector<std::string>{"girl/walk", "girl/run", "girl/walk", "girl/run"}));
  ASSERT_NE(i.GetMotion(), nullptr);  // reloaded inline
  EXPECT_EQ(i.GetMotion()->GetName(), "walk");
  EXPECT_EQ(i.GetPosition().x, 1.0f);
  // The record's 4, not the 8 set before the load: the saved state has to be in force after the
  // motions are set again.
  EXPECT_EQ(i.m_motionState.m_frame, 4.0f);
  EXPECT_EQ(i.m_motionState.m_mode, 2);
  // The motions were loaded inline, yet the flag ends as recorded: it is off only during the
  // reload.
  EXPECT_EQ(i.m_asyncLoad, 1);
  EXPECT_EQ(Save(i), record);
}

TEST_F(InstanceStateTest, AMotionStillLoadingIsSavedWithoutItsName) {
  WriteModel("girl");
  m_setup.motions["walk"] = {};
  CInstance& i = Make(2, true);
  ASSERT_TRUE(i.Load("girl"));
  // The model has to be in before the gate closes, so that the motion is the only job still
  // waiting when the record is saved.
  m_worker.WaitIdle();
  {
    // Holds the worker back, which makes "still loading" certain at the moment of the save instead
    // of a matter of timing.
    omrtest::WorkerGate gate(m_worker);
    ASSERT_TRUE(i.SetMotion("walk"));
    const Bytes record = Save(i);
    gate.Open();
    m_worker.WaitIdle();
    CInstance& copy = Make(2, true);
    ASSERT_TRUE(Load(copy, record));
    EXPECT_EQ(copy.GetPolyData() != nullptr, true);
    EXPECT_EQ(copy.GetMotion(), nullptr);
  }
  // One call, made for the first instance: the copy's record carried no motion name, so its load
  // asked for none.
  EXPECT_EQ(m_setup.motionCalls, (std::vector<std::string>{"girl/walk"}));
}

// For type 4 the name is that of a light parameter file. The record has a block of its own as
// well, and the file's values replace it.
TEST_F(InstanceStateTest, ALightInstanceTakesTheNamedFilesValues) {
  std::vector<float> values = omrtest::LightParamDefaults();
  values[3] = 7;
  WriteLoose("lights.litp", omrtest::MakeLitp(omrtest::LitpSpec().Values(values)));
  InstanceRecordSpec spec = Distinct();
  spec.type = 4;
  spec.name = "lights.litp";
  CInstance& i = Make(0, true);
  ASSERT_TRUE(Load(i, omrtest::MakeInstanceRecord(spec)));
  ASSERT_NE(i.GetLightParams(), nullptr);
  EXPECT_EQ(i.GetLightParams()->GetValue(3), 7.0f);
  EXPECT_EQ(i.GetLightParams()->GetValue(0), 1.0f);  // the file's, not the record's 42
  EXPECT_EQ(Reported(), "");

  spec.name = "missing.litp";
  CInstance& other = Make(0, true);
  EXPECT_FALSE(Load(other, omrtest::MakeInstanceRecord(spec)));
  // The record's own block does not stand in for the missing file: the load fails and leaves no
  // light parameters.
  EXPECT_EQ(other.GetLightParams(), nullptr);
  EXPECT_EQ(other.m_asyncLoad, 0);  // not put back after a failed reload
  EXPECT_EQ(Reported(), "ライトパラメータデータ【 missing.litp 】\nの読み込みに失敗しました\n");
}

}  // namespace
