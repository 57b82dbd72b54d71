// The scene level of the state image: its field order against the fixture writer, a round trip
// of every field, the angle wrap, the bool byte, counts the image cannot hold and cut images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine3d/core/light_param_list.h"
#include "engine3d/core/quarl_model.h"
#include "platform/file_image.h"
#include "support/engine3d/litp_writer.h"
#include "support/engine3d/scene_state_writer.h"

namespace {

using murlengine::CQuarlModel;
using omrtest::SceneLevelSpec;
using Bytes = std::vector<uint8_t>;

// EXPECT_TRUE lets a failed save be recorded while the bytes written so far are still returned, so
// the caller's comparison runs too.
Bytes Save(const CQuarlModel& model) {
  fileimage::CFileImageMaker out;
  EXPECT_TRUE(model.SaveState(out));
  return out.GetImage();
}

// The result is handed back unchecked, because some tests need the load to fail and then look at
// what the model holds.
bool Load(CQuarlModel& model, const Bytes& bytes) {
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  return model.LoadState(in);
}

// A scene level in which every field differs from a fresh scene's.
SceneLevelSpec ChangedScene() {
  SceneLevelSpec s;
  omrtest::InstanceRecordSpec record;
  record.position = {1, 2, 3};
  // Slot 0 is left empty and slot 1 holds the record, so the round trip also shows that a gap in
  // the list keeps its place.
  s.instanceList = omrtest::MakeInstanceListState({{}, {std::nullopt, record}, 0, 0});
  s.cameraPosition = {1.5f, -2, 30};
  // Both angles already lie within one turn; a value such as -45 would be saved back as 315 and
  // break the byte comparison.
  s.yawPitch = {90, 315};
  s.dofEnabled = 1;
  s.dofValues = {1, 2, 3};
  s.shadowMode = 2;
  s.value196 = 7;
  s.vector197 = {4, 5, 6};
  s.shadowLightDirection = {0.5f, -0.5f, 0};
  s.vectorPair199 = {1, 2, 3, 4, 5, 6};
  s.values201And202 = {0.25f, 0.01f};
  s.splitCount = 3;
  // Each vector carries its own count, here 2, 5 and 5, independent of the split count of 3.
  s.splitVectors = {omrtest::FloatVectorSpec{{}, {1, 2}},
                    omrtest::FloatVectorSpec{{}, {3, 4, 5, 6, 7}},
                    omrtest::FloatVectorSpec{{}, {0, 0.5f, 0.9f, 0.95f, 1}}};
  s.value190 = 0.75f;
  s.value206 = 3;
  s.values207And208 = {2, 20};
  s.colour209 = {0.1f, 0.2f, 0.3f, 0.4f};
  s.values214To218 = {2, 0.04f, 1};
  s.value220Fourth = 9;
  s.value220 = {6, 7, 8};
  s.projectionWidth = 1024;
  s.projectionHeight = 768;
  s.projectionNearFarAngle = {1, 100, 60};
  s.viewport = {10, 20, 1024, 768};
  s.drawMode = 2;
  // Keys are listed in ascending order because the map is saved by key; another order would not
  // match byte for byte. Key 9 is absent from a fresh scene, so it must vanish when a fresh image
  // is loaded over this one.
  s.features = {{0, 1}, {1, 0}, {2, 5}, {9, 4}};
  s.switches = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  s.textureReduction = 2;
  s.value257 = 0;
  std::vector<float> lights = omrtest::LightParamDefaults();
  lights[0] = 0.5f;
  lights[40] = 3;
  s.lightBlock = omrtest::MakeLitp(omrtest::LitpSpec().Values(lights));
  s.ssaoValues = {{}, {1, 2, 3}};
  s.backCG.resize(3);
  s.backCG[0].name = "sky";
  s.backCG[2] = {"", 12, {0.5f, 1, 2, 3, 2, 0}, 0};
  // Five values against a fresh scene's four, so the size alone tells whether this field was
  // loaded.
  s.value288 = {{}, {1, 2, 3, 4, 5}};
  return s;
}

TEST(QuarlModelStateTest, AFreshSceneWritesTheFieldsInOrder) {
  CQuarlModel model;
  std::vector<size_t> starts;
  const Bytes expected = omrtest::MakeSceneLevel({}, &starts);
  ASSERT_EQ(Save(model), expected);
  // The feature switches: count 3, then the pairs by key.
  const Bytes features(expected.begin() + ptrdiff_t(starts[23]),
                       expected.begin() + ptrdiff_t(starts[24]));
  // Little-endian 32-bit integers: the count 3, then the pairs 0:0, 1:1 and 2:0, which makes 4 + 3
  // * 8 = 28 bytes.
  EXPECT_EQ(features, (Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,
                             0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(QuarlModelStateTest, EveryFieldSurvivesARoundTrip) {
  const Bytes image = omrtest::MakeSceneLevel(ChangedScene());
  CQuarlModel model;
  ASSERT_TRUE(Load(model, image));
  EXPECT_EQ(Save(model), image);
  // The projection is rebuilt from its values, not copied: its matrix follows them.
  EXPECT_NEAR(model.m_projection.GetMatrix().m[0][0], 1.0f / std::tan(30.0 * M_PI / 180), 1e-4);
  EXPECT_NE(model.m_instances.GetInstance(1), nullptr);
  EXPECT_EQ(model.m_instances.GetInstance(0), nullptr);

  // Loading over a changed scene gives a fresh one's fields back, the map emptied first.
  ASSERT_TRUE(Load(model, omrtest::MakeSceneLevel({})));
  // A leftover key or a vector that kept its longer length would show up here as extra bytes.
  EXPECT_EQ(Save(model), omrtest::MakeSceneLevel({}));
}

TEST(QuarlModelStateTest, AnglesWrapIntoOneTurnAndBoolsAreTrueOnlyForOne) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float saved, loaded;
  };
  // 725 loses two turns and gives 5. Adding 360 to -1e-8 rounds to 360 in a float, which is
  // outside the range, so 0 is expected. Infinities and NaN have no remainder and also give 0.
  for (const Case& c :
       {Case{-30, 330}, Case{725, 5}, Case{360, 0}, Case{-720, 0}, Case{inf, 0}, Case{-inf, 0},
        Case{std::nanf(""), 0}, Case{-1e-8f, 0}, Case{1e30f, std::fmod(1e30f, 360.0f)}}) {
    SceneLevelSpec s;
    s.yawPitch = {c.saved, c.saved};
    CQuarlModel model;
    ASSERT_TRUE(Load(model, omrtest::MakeSceneLevel(s))) << c.saved;
    EXPECT_EQ(model.m_camera.GetYaw(), c.loaded) << c.saved;
    EXPECT_EQ(model.m_camera.GetPitch(), c.loaded) << c.saved;
  }
  for (uint8_t byte : {0, 1, 2, 255}) {
    SceneLevelSpec s;
    s.dofEnabled = byte;
    CQuarlModel model;
    ASSERT_TRUE(Load(model, omrtest::MakeSceneLevel(s)));
    // The cast prints the byte as a number instead of a character.
    EXPECT_EQ(model.m_dofEnabled, byte == 1) << int(byte);
  }
}

TEST(QuarlModelStateTest, ACountTheRestCannotHoldIsRefusedBeforeAnythingChanges) {
  struct Case {
    const char* what;
    bool split;  // else the feature map
    void (*damage)(SceneLevelSpec&);
  };
  // 2^30 floats or pairs take 2^32 or 2^33 bytes, which wrap to 0 in 32-bit arithmetic, so a size
  // check done that way would let them through. -1 tests the sign, and the last count of each
  // group is simply more than the image holds.
  const Case cases[] = {
      {"split values 2^30", true, [](SceneLevelSpec& s) { s.splitVectors[0].count = 1 << 30; }},
      {"split values -1", true, [](SceneLevelSpec& s) { s.splitVectors[0].count = -1; }},
      {"split values 1000", true, [](SceneLevelSpec& s) { s.splitVectors[0].count = 1000; }},
      {"features 2^30", false, [](SceneLevelSpec& s) { s.featureCount = 1 << 30; }},
      {"features -1", false, [](SceneLevelSpec& s) { s.featureCount = -1; }},
      {"features 200", false, [](SceneLevelSpec& s) { s.featureCount = 200; }},
  };
  for (const Case& c : cases) {
    SceneLevelSpec s;
    c.damage(s);
    CQuarlModel model;
    // Neither value occurs in a fresh scene, so finding them afterwards shows that the container
    // was not emptied before its count was refused.
    model.m_featureSwitches[5] = 5;
    model.m_splitValuesA = {9};
    EXPECT_FALSE(Load(model, omrtest::MakeSceneLevel(s))) << c.what;
    if (c.split) {
      EXPECT_EQ(model.m_splitValuesA, std::vector<float>{9}) << c.what;
    } else {
      EXPECT_EQ(model.m_featureSwitches.count(5), 1u) << c.what;
    }
  }
  // The example of a huge count in a short image: nothing is allocated for it.
  SceneLevelSpec s;
  s.splitVectors[0] = {1 << 30, {}};
  Bytes image = omrtest::MakeSceneLevel(s);
  CQuarlModel model;
  EXPECT_FALSE(Load(model, image));
  // The capacity is still that of a fresh scene's vector; reserving for the count would have asked
  // for 4 GiB.
  EXPECT_EQ(model.m_splitValuesA.capacity(), 4u);
}

TEST(QuarlModelStateTest, ACutImageFailsAndKeepsTheFieldsReadBeforeTheCut) {
  std::vector<size_t> starts;
  const Bytes image = omrtest::MakeSceneLevel(ChangedScene(), &starts);
  // Each shorter length must fail, the empty image included, so no trailing field is optional.
  for (size_t size = 0; size < image.size(); ++size) {
    // A new model for each length keeps a partial load from affecting the next.
    CQuarlModel model;
    ASSERT_FALSE(Load(model, Bytes(image.begin(), image.begin() + ptrdiff_t(size)))) << size;
  }
  // Cut inside the background entries: the camera and the light parameters are already in.
  CQuarlModel model;
  // Loading is not undone on failure: fields ahead of the cut keep their loaded values and later
  // ones stay as they were.
  EXPECT_FALSE(Load(model, Bytes(image.begin(), image.begin() + ptrdiff_t(starts[29] + 10))));
  EXPECT_EQ(model.m_camera.GetPosition().z, 30.0f);
  EXPECT_EQ(model.m_camera.GetPitch(), 315.0f);
  EXPECT_EQ(model.GetLightParams()->GetValue(40), 3.0f);
  EXPECT_EQ(model.m_ssaoValues, (std::vector<float>{1, 2, 3}));
  // This field comes after the cut, so it still has the fresh scene's four values and not the
  // image's five.
  EXPECT_EQ(model.m_value288.size(), 4u);
}

}  // namespace
