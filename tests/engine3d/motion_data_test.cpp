// Motion data: poses at a frame (inside, past and before the frames, NaN, no frames), blending
// two motions up the bone hierarchy, parents and loops, bone names, and the MPR material keys.
#include "engine3d/model/motion_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine3d/core/math3d.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/mot_writer.h"
#include "support/engine3d/pol_writer.h"
#include "support/spaced_keys.h"

namespace {

using murlengine::CMotionData;
using murlengine::CSQT;
using omrtest::MotSpec;

// The owning pointer gives the motion back through Release() instead of delete, so an ASSERT that
// leaves a test early still gives up the test's reference.
struct Releaser {
  void operator()(CMotionData* data) const { data->Release(); }
};
using MotionPtr = std::unique_ptr<CMotionData, Releaser>;

MotionPtr Make() { return MotionPtr(new CMotionData("chr/walk", nullptr)); }

using Defines = std::vector<std::pair<std::string, std::vector<std::string>>>;

class MotionDataTest : public omrtest::ErrorQueueTest {
 protected:
  // A motion loaded from the description and the MPR text (none when empty); the load must succeed.
  static MotionPtr Loaded(const MotSpec& spec, const Defines& mpr = {}) {
    MotionPtr data = Make();
    const auto mot = omrtest::MakeMot(spec);
    const std::string text = omrtest::MakePrpText(mpr);
    // EXPECT, not ASSERT: a fatal assertion returns without a value and so cannot stand in a
    // function that returns a pointer. A failed load is recorded and the test goes on with the
    // object. Without defines the text pointer is null, whatever size goes with it.
    EXPECT_TRUE(
        data->Load(mot.data(), mot.size(), mpr.empty() ? nullptr : text.data(), text.size()));
    return data;
  }
};

// The comparison is exact, so the expected pose has to come from a stored frame or from the same
// arithmetic as the code under test. Packing the seven numbers into vectors makes one failure
// print the whole pose.
void ExpectPoseEq(const CSQT& actual, const CSQT& expected, const std::string& what) {
  const auto& a = actual.m_rotation;
  const auto& e = expected.m_rotation;
  EXPECT_EQ((std::vector<float>{a.x, a.y, a.z, a.w, actual.m_translation.x, actual.m_translation.y,
                                actual.m_translation.z}),
            (std::vector<float>{e.x, e.y, e.z, e.w, expected.m_translation.x,
                                expected.m_translation.y, expected.m_translation.z}))
      << what;
}

/* ===== poses ===== */

TEST_F(MotionDataTest, PoseAtAFrame) {
  // Two bones of ten frames in a chain two deep, so bone 1 is a child of bone 0 and the last frame
  // is 9.
  const MotionPtr data = Loaded(omrtest::ChainMotion(2, 10, 2));
  ASSERT_EQ(data->GetBoneCount(), 2);
  const auto& frames = data->GetTracks()[1].m_frames;
  ASSERT_EQ(frames.size(), 10u);
  // Frame 4.25 lies a quarter of the way from frame 4 to frame 5. The expected pose goes through
  // the same Interpolate call, and 4.25 and 0.25 are exact in binary, so exact equality can hold.
  CSQT between;
  frames[4].Interpolate(between, frames[5], 0.25f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // From 9 on there is no following frame to blend with, so 9.5, 20, 1e30 and infinity all hold
  // frame 9; negative numbers, minus infinity and NaN hold frame 0. The huge and non-finite values
  // matter because converting a float outside the integer's range is undefined in C++: the limits
  // must apply before any such conversion.
  const struct {
    float frame;
    CSQT expected;
  } cases[] = {
      {4.25f, between},   {9.0f, frames[9]}, {9.5f, frames[9]}, {20.0f, frames[9]},
      {1e30f, frames[9]}, {inf, frames[9]},  {0.0f, frames[0]}, {-3.0f, frames[0]},
      {nan, frames[0]},   {-inf, frames[0]}, {5.0f, frames[5]},
  };
  std::vector<CSQT> pose(7);  // resized to the tracks
  for (const auto& c : cases) {
    data->GetPose(c.frame, pose);
    ASSERT_EQ(pose.size(), 2u);
    // Bone 1 has a parent, yet its pose is expected to equal its own track's frame: GetPose gives
    // poses relative to the parent, and the hierarchy comes in only when BlendPose composes
    // matrices.
    ExpectPoseEq(pose[1], c.expected, "frame " + std::to_string(c.frame));
  }
}

// Bones may exist without a single frame. Both ways of reading a motion must then fall back to the
// identity and still answer for all three bones, whatever frame is asked for.
TEST_F(MotionDataTest, TracksWithoutFramesGiveTheIdentity) {
  const MotionPtr data = Loaded(omrtest::ChainMotion(3, 0, 2));
  std::vector<CSQT> pose;
  std::vector<math::Matrix4> matrices;
  for (float frame : {0.0f, 5.0f, 1e30f}) {
    data->GetPose(frame, pose);
    ASSERT_EQ(pose.size(), 3u);
    for (const CSQT& p : pose) ExpectPoseEq(p, CSQT(), "frame " + std::to_string(frame));
    // The motion serves as its own partner at weight 0.5, so both sides of the blend take the path
    // without frames. The return value is the number of bones.
    EXPECT_EQ(data->BlendPose(frame, frame, data.get(), 0.5f, matrices), 3);
    math::Matrix4 identity;
    math::MatrixSetIdentity(identity);
    // The index i walks the sixteen entries row by row: i = 7 is row 1, column 3.
    for (const auto& m : matrices)
      for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i / 4][i % 4], identity.m[i / 4][i % 4]);
  }
}

/* ===== blending ===== */

math::Matrix4 LocalMatrix(const CSQT& pose) {
  math::Matrix4 m;
  math::MatrixFromQuaternion(pose.m_rotation, m);
  // With row vectors the left factor acts first: the bone turns, then moves, and its translation
  // stays unrotated in row 3. Swapping the factors would turn the translation as well.
  math::MatrixMultiplyInPlace(m, murlengine::MatrixTranslation(pose.m_translation));
  return m;
}

// Each bone's local matrix times its parent's and so on up to the root, the parents given as
// chains of depth bones: the composition a blend must reproduce.
std::vector<math::Matrix4> Compose(const std::vector<CSQT>& pose, int depth) {
  std::vector<math::Matrix4> out;
  for (size_t h = 0; h < pose.size(); ++h) {
    math::Matrix4 m;
    math::MatrixSetIdentity(m);
    // Walks from the bone to the root of its chain. With depth 3, bone 5 takes the matrices of 5,
    // 4 and 3 and stops there, since 3 % 3 is 0. The loop needs no bound of its own because k = 0
    // meets the condition for any depth; depth must not be zero.
    for (int k = int(h);; --k) {
      math::MatrixMultiplyInPlace(m, LocalMatrix(pose[size_t(k)]));
      if (k % depth == 0) break;
    }
    out.push_back(m);
  }
  return out;
}

void ExpectMatricesNear(const std::vector<math::Matrix4>& actual,
                        const std::vector<math::Matrix4>& expected, const std::string& what) {
  // Guards the indexing below. A fatal failure here leaves only this helper, and the calling test
  // carries on.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t h = 0; h < actual.size(); ++h)
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(actual[h].m[i / 4][i % 4], expected[h].m[i / 4][i % 4], 1e-5f)
          << what << " bone " << h << " entry " << i;
}

TEST_F(MotionDataTest, BlendComposesEitherMotionUpThisHierarchy) {
  constexpr int kDepth = 3;
  const MotionPtr walk = Loaded(omrtest::ChainMotion(7, 10, kDepth));
  // This motion is one chain of seven, while walk has chains of three with roots at bones 0, 3 and
  // 6. A blend that took its parents from the second motion would therefore give bones 3 and 6 a
  // parent and fail the case with weight 1.
  MotSpec runSpec = omrtest::ChainMotion(7, 12, 7);  // another hierarchy: not the one used
  // A different height in every frame keeps the two motions apart, so taking the poses from the
  // wrong one shows.
  for (auto& bone : runSpec.bones)
    for (auto& frame : bone.frames) frame.position[1] = -4.0f;
  const MotionPtr run = Loaded(runSpec);
  std::vector<CSQT> pose;
  std::vector<math::Matrix4> blended;
  // Weight 0 must leave walk's pose and weight 1 run's. Run is asked for frame 7.5 throughout,
  // while walk's frame also goes past its end, where 9.5, 20 and 1e30 must all match frame 9. The
  // source is a reference because a unique_ptr cannot be copied into the table.
  const struct {
    float frame, weight;
    const MotionPtr& source;  // whose poses the weight leaves
    float sourceFrame;
  } cases[] = {
      {4.25f, 0.0f, walk, 4.25f}, {4.25f, 1.0f, run, 7.5f},  {9.5f, 0.0f, walk, 9.0f},
      {20.0f, 0.0f, walk, 9.0f},  {1e30f, 0.0f, walk, 9.0f}, {0.0f, 0.0f, walk, 0.0f},
  };
  for (const auto& c : cases) {
    const std::string what =
        "frame " + std::to_string(c.frame) + " weight " + std::to_string(c.weight);
    EXPECT_EQ(walk->BlendPose(c.frame, 7.5f, run.get(), c.weight, blended), 7) << what;
    // The poses come from whichever motion the weight leaves, but they are composed in walk's
    // chains of three even when they are run's.
    c.source->GetPose(c.sourceFrame, pose);
    ExpectMatricesNear(blended, Compose(pose, kDepth), what);
  }
  // Halfway, the translation of a root lies between the two motions'.
  walk->BlendPose(0.0f, 0.0f, run.get(), 0.5f, blended);
  // Bone 0 has no parent, so row 3 holds its own blended translation. In file units the height is
  // (10 - 4) * 0.5 = 3, and the factor 0.0254 turns that into 0.0762 model units.
  EXPECT_NEAR(blended[0].m[3][1], (10.0f - 4.0f) * 0.5f * 0.0254f, 1e-6f);
}

// A file may list a child before its parent: the blend composes parents first whatever the
// order, so each bone gets the same matrix as in a file listing parents first.
TEST_F(MotionDataTest, BlendComposesParentsFirstInAnyFileOrder) {
  // One chain of seven makes the last bone depend on all the others, so a parent used before its
  // matrix is ready spoils everything below it.
  const MotSpec inOrder = omrtest::ChainMotion(7, 10, 7);
  const MotionPtr reference = Loaded(inOrder);
  std::vector<math::Matrix4> expected, blended;
  reference->BlendPose(4.25f, 4.25f, reference.get(), 0.0f, expected);
  const std::vector<std::vector<size_t>> orders = {
      {6, 5, 4, 3, 2, 1, 0},  // every child before its parent
      {3, 0, 6, 1, 5, 2, 4},  // mixed
  };
  for (const auto& order : orders) {
    MotSpec spec = inOrder;
    spec.bones.clear();
    // Only the place in the list changes. Each bone takes its id and parent id along, so the
    // hierarchy stays the same.
    for (size_t k : order) spec.bones.push_back(inOrder.bones[k]);
    const MotionPtr shuffled = Loaded(spec);
    ASSERT_EQ(shuffled->BlendPose(4.25f, 4.25f, shuffled.get(), 0.0f, blended), 7);
    std::vector<math::Matrix4> byName(7);
    // Slot h of the shuffled file holds bone order[h], so this undoes the shuffle: in the second
    // order slot 0 holds bone 3, and blended[0] goes to byName[3].
    for (size_t h = 0; h < order.size(); ++h) byName[order[h]] = blended[h];
    ExpectMatricesNear(byName, expected, "order starting " + std::to_string(order[0]));
  }
}

TEST_F(MotionDataTest, ParentsAndLoops) {
  using Bones = std::vector<std::pair<int32_t, int32_t>>;  // id, parent id
  const struct {
    Bones bones;
    bool loads;
    // Positions in the track list, not ids from the file, with -1 for no parent. In the last case
    // the bone with id 4 names parent id 6, which stands third, so its entry is 2.
    std::vector<int32_t> parents;
  } cases[] = {
      {{{1, 1}}, false, {}},                            // its own parent
      {{{1, 2}, {2, 1}}, false, {}},                    // each the other's
      {{{0, -1}, {1, 3}, {2, 1}, {3, 2}}, false, {}},   // a loop above a root's sibling
      {{{1, -1}, {2, 1}, {3, 9}}, true, {-1, 0, -1}},   // an unknown parent is no parent
      {{{5, -1}, {5, -1}, {6, 5}}, true, {-1, -1, 0}},  // the first bone with the id
      {{{4, 6}, {5, 4}, {6, -1}}, true, {2, 0, -1}},    // a parent after its child
  };
  for (const auto& c : cases) {
    MotSpec spec;
    spec.frameCount = 1;
    // Each bone gets exactly one frame, to agree with the frame count of 1.
    for (const auto& [id, parent] : c.bones)
      spec.bones.push_back({"b" + std::to_string(id), id, parent, {omrtest::MotFrame{}}});
    const auto mot = omrtest::MakeMot(spec);
    MotionPtr data = Make();
    ASSERT_EQ(data->Load(mot.data(), mot.size(), nullptr, 0), c.loads) << c.bones.size();
    if (!c.loads) continue;
    std::vector<int32_t> parents;
    for (const auto& track : data->GetTracks()) parents.push_back(track.m_parentIndex);
    EXPECT_EQ(parents, c.parents);
  }
}

// The file chooses the track ids: ids a bucket count apart spread over the table that finds
// parents, and such a file still loads with its parents found.
TEST_F(MotionDataTest, TrackIdsChosenAgainstTheTableSpreadOverIt) {
  // If a table hashed an id to itself and chose the bucket by remainder, keys a bucket count apart
  // would all share one bucket and each search would walk the whole list. The limit of 16 among
  // 40,000 such keys rules that out.
  EXPECT_LE(omrtest::LargestBucketOfSpacedKeys<CMotionData::TrackIndex>(40000), 16u);

  // A table of the loader's type with the same 200 entries supplies the bucket count, which then
  // becomes the spacing of the ids.
  CMotionData::TrackIndex probe;
  for (int32_t k = 0; k < 200; ++k) probe.emplace(k, k);
  const int32_t spacing = int32_t(probe.bucket_count());
  MotSpec spec;
  spec.frameCount = 1;
  for (int32_t k = 0; k < 200; ++k)
    spec.bones.push_back({"b" + std::to_string(k),
                          k * spacing,
                          k == 0 ? -1 : (k - 1) * spacing,
                          {omrtest::MotFrame{}}});
  const auto mot = omrtest::MakeMot(spec);
  MotionPtr data = Make();
  ASSERT_TRUE(data->Load(mot.data(), mot.size(), nullptr, 0));
  // The last bone, at index 199, names the parent id 198 * spacing, which belongs to the bone at
  // index 198.
  EXPECT_EQ(data->GetTracks().back().m_parentIndex, 198);
}

TEST_F(MotionDataTest, FindBoneNeedsTheWholeNameInItsCase) {
  MotSpec spec;
  // "ArmL" stands first so that a search by prefix would wrongly answer 0 for "Arm". "Arm" occurs
  // at 1 and 3, and the first wins. All four bones share the id 1, which must not disturb the
  // search by name.
  for (const char* name : {"ArmL", "Arm", "arm", "Arm"}) spec.bones.push_back({name, 1, -1, {}});
  const MotionPtr data = Loaded(spec);
  EXPECT_EQ(data->FindBone("Arm"), 1);
  EXPECT_EQ(data->FindBone("arm"), 2);
  EXPECT_EQ(data->FindBone("ArmL"), 0);
  EXPECT_EQ(data->FindBone("ARM"), -1);
  EXPECT_EQ(data->FindBone("Ar"), -1);
  EXPECT_EQ(Loaded(MotSpec{})->FindBone(""), -1);
}

/* ===== material keys ===== */

std::vector<int32_t> FramesOf(const std::vector<murlengine::CFrameMulAlphaKey>& keys) {
  // Keeps the order of the keys, because the callers check whether they have been sorted.
  std::vector<int32_t> frames;
  for (const auto& k : keys) frames.push_back(k.frame);
  return frames;
}

TEST_F(MotionDataTest, MprKeysByObjectAndMesh) {
  const MotionPtr data =
      Loaded(omrtest::ChainMotion(1, 2, 1),
             {{"ObjectMulAlpha", {"10", "0.5"}},
              {"ObjectMulAlpha", {"0", "1"}},
              {"ObjectMulDiffuse", {"3", "0.25", "0.5", "1"}},
              {"ObjectAddAmbient", {"4", "1", "2", "3"}},
              {"MeshMulDiffuse", {"5", "1", "1", "1"}},  // before any Mesh: the empty name
              {"Mesh", {"\"Face\""}},
              {"MeshTextureAnime", {"20", "3"}},
              {"MeshTextureAnime", {"10", "2"}},
              {"MeshMulAlpha", {"0", "0.5"}},
              {"Mesh", {"\"Body\""}},
              {"MeshAddAmbient", {"1", "0.1", "0.2", "0.3"}}});
  EXPECT_EQ(Reported(), "");
  const auto& alpha = data->GetObjectMulAlpha();
  // The text gives frame 10 before frame 0; once a text has been read through, the keys stand in
  // frame order.
  EXPECT_EQ(FramesOf(alpha), (std::vector<int32_t>{0, 10}));
  EXPECT_EQ(alpha[0].value.alpha, 1.0f);  // the integer as a number
  EXPECT_EQ(alpha[0].mode, 1);
  EXPECT_EQ(alpha[0].mark, -1);
  const auto& mul = data->GetObjectMulDiffuse().at(0);
  // The define gives a frame and three colour values, so the fourth component stays 0.
  EXPECT_EQ((std::vector<float>{mul.value.r, mul.value.g, mul.value.b, mul.value.a}),
            (std::vector<float>{0.25f, 0.5f, 1.0f, 0.0f}));
  EXPECT_EQ(data->GetObjectAddAmbient().at(0).value.b, 3.0f);
  EXPECT_EQ(data->GetMeshMulDiffuse().count(""), 1u);
  EXPECT_EQ(data->GetMeshMulDiffuse().size(), 1u);
  // A Mesh define names the mesh for the keys after it, until the next Mesh. The quotes belong to
  // the text and not to the stored name.
  const auto& texture = data->GetMeshTextureAnime().at("Face");
  ASSERT_EQ(texture.size(), 2u);
  // Sorting moves whole keys: frame 10 comes to the front together with its index 2, although
  // frame 20 was listed first.
  EXPECT_EQ(texture[0].frame, 10);
  EXPECT_EQ(texture[0].value.index, 2);
  EXPECT_EQ(texture[0].mode, 0);
  EXPECT_EQ(data->GetMeshMulAlpha().count("Face"), 1u);
  EXPECT_EQ(data->GetMeshAddAmbient().count("Body"), 1u);
  // By the time this key is read the current mesh is "Body", so nothing may be filed under "Face".
  EXPECT_EQ(data->GetMeshAddAmbient().count("Face"), 0u);
}

TEST_F(MotionDataTest, MprFaultsKeepTheMotionAndTheKeysBefore) {
  // Frame 10 deliberately comes before frame 0, so the order afterwards tells whether the keys
  // were sorted.
  const Defines alphaThenZero = {{"ObjectMulAlpha", {"10", "0.5"}}, {"ObjectMulAlpha", {"0", "1"}}};
  const struct {
    const char* what;
    Defines tail;
    std::string message;
  } cases[] = {
      {"unknown name", {{"Foo", {"1"}}}, "MPRデータに解析できない定義名【 Foo 】が現れました\n"},
      {"real index", {{"MeshTextureAnime", {"0", "1.5"}}}, ""},
      {"real frame", {{"ObjectMulAlpha", {"1.5", "1"}}}, ""},
      {"identifier mesh", {{"Mesh", {"Face"}}}, ""},
      {"too few colour values", {{"MeshMulDiffuse", {"0", "1", "1"}}}, ""},
      {"too many values", {{"ObjectMulAlpha", {"0", "1", "2"}}}, ""},
      {"string as number", {{"ObjectAddAmbient", {"0", "1", "\"2\"", "3"}}}, ""},
      {"lower-case keyword",
       {{"objectmulalpha", {"0", "1"}}},
       "MPRデータに解析できない定義名【 objectmulalpha 】が現れました\n"},
  };
  for (const auto& c : cases) {
    // Each text is two good keys, one faulty define and one more good key: the first two must
    // survive and the last must not appear.
    Defines defines = alphaThenZero;
    defines.insert(defines.end(), c.tail.begin(), c.tail.end());
    defines.push_back({"MeshMulAlpha", {"0", "1"}});  // after the fault: never read
    const MotionPtr data = Loaded(omrtest::ChainMotion(1, 2, 1), defines);
    EXPECT_EQ(Reported(), c.message) << c.what;
    EXPECT_EQ(data->GetBoneCount(), 1) << c.what;
    // The keys keep the order of the file, 10 then 0, unlike after a text without faults. Code
    // that reads keys after a fault cannot count on frame order.
    EXPECT_EQ(FramesOf(data->GetObjectMulAlpha()), (std::vector<int32_t>{10, 0})) << c.what;
    EXPECT_TRUE(data->GetMeshMulAlpha().empty()) << c.what;
    // The define with too few colour values must not leave a half-filled key behind.
    EXPECT_TRUE(data->GetMeshMulDiffuse().empty()) << c.what;
  }
  // A text that does not parse says so after the parser's own message.
  const std::string broken = "ObjectMulAlpha = (0, 1\n";
  const auto mot = omrtest::MakeMot(omrtest::ChainMotion(1, 2, 1));
  MotionPtr data = Make();
  // Load still reports success: a bad material text costs the material keys, not the motion.
  EXPECT_TRUE(data->Load(mot.data(), mot.size(), broken.data(), broken.size()));
  EXPECT_NE(Reported().find("MPRデータの解析に失敗しました"), std::string::npos);
}

TEST_F(MotionDataTest, ALoadReplacesEverything) {
  // The first load fills bones, frames and a material key, so anything the smaller second load
  // fails to replace stands out.
  MotionPtr data = Loaded(omrtest::ChainMotion(3, 4, 3), {{"ObjectMulAlpha", {"0", "1"}}});
  const auto small = omrtest::MakeMot(omrtest::ChainMotion(1, 2, 1));
  ASSERT_TRUE(data->Load(small.data(), small.size(), nullptr, 0));
  EXPECT_EQ(data->GetBoneCount(), 1);
  EXPECT_EQ(data->GetFrameCount(), 2);
  EXPECT_TRUE(data->GetObjectMulAlpha().empty());
  // A lambda called on the spot changes the version before the bytes are made, so the result can
  // be const.
  const auto bad = omrtest::MakeMot([] {
    MotSpec s = omrtest::ChainMotion(1, 2, 1);
    s.version = 3;
    return s;
  }());
  EXPECT_FALSE(data->Load(bad.data(), bad.size(), nullptr, 0));
  EXPECT_EQ(Reported(), "MOTファイル【 3 】には対応していません\n");
}

}  // namespace
