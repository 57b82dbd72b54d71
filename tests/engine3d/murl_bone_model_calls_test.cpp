// MurlEngine 104-168 and 305-307 called through the table onto a library object with a real
// worker, real models from loose files, fake skeletons, motions and effects: every row's types
// and failure answer, bone records and skeleton values, collision shapes and the bone file, the
// skeleton drawing, model queries, effect boxes, light parameters and effect files.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/light_param_list.h"
#include "engine3d/core/math3d.h"
#include "engine3d/core/murl_app.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/core/quarl_model.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/library/murl_table.h"
#include "engine3d/model/collision/height_detection.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/skeleton.h"
#include "engine3d/render/particles/particle_effect.h"
#include "iface/library_slots.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "platform/string_wrapper.h"
#include "support/engine3d/effect_text.h"
#include "support/engine3d/fake_quarl_view.h"
#include "support/engine3d/instance_fakes.h"
#include "support/engine3d/murl_call_fixture.h"
#include "support/engine3d/plugin_rig.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/worker_gate.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

using murlengine::CInstance;

// One letter a type: i int, f float, b bool, s string, F float reference, I int reference,
// v none. The result, a colon, then the parameters.
const std::map<int32_t, std::string>& Signatures() {
  // Rows 151, 152 and 157 are left out because they have no fixed types to compare; the table test
  // checks them by their anyDeclaration flag. The tests below also walk this map to build their
  // arguments, so a wrong letter here breaks both.
  static const std::map<int32_t, std::string> s = {
      {104, "b:iiis"},   {105, "b:iiiI"},   {106, "i:iis"},        {107, "b:iiifffFFF"},
      {108, "b:ii"},     {109, "b:iii"},    {110, "b:iiib"},       {111, "b:iiiFFF"},
      {112, "b:iiiFFF"}, {113, "b:iiiFFF"}, {114, "b:iiifff"},     {115, "b:iiifff"},
      {116, "b:iiif"},   {117, "b:iiif"},   {118, "b:iiif"},       {119, "f:iii"},
      {120, "f:iii"},    {121, "f:iii"},    {122, "i:ii"},         {123, "i:iii"},
      {124, "b:iiiFFF"}, {125, "b:iiiFFF"}, {126, "f:iii"},        {127, "i:iii"},
      {128, "b:iiii"},   {129, "b:iiifff"}, {130, "b:iiifff"},     {131, "b:iiif"},
      {132, "b:iiii"},   {133, "b:ii"},     {134, "b:iii"},        {135, "i:ii"},
      {136, "i:ii"},     {137, "i:ii"},     {138, "i:ii"},         {139, "b:iiis"},
      {140, "i:iii"},    {141, "i:iii"},    {142, "i:iii"},        {143, "b:iii"},
      {144, "i:ii"},     {145, "v:iis"},    {146, "v:iis"},        {147, "b:iiFFFFFF"},
      {148, "b:iiffF"},  {149, "b:ii"},     {150, "b:iifffifffi"}, {153, "f:ii"},
      {154, "b:iif"},    {155, "b:iif"},    {156, "f:ii"},         {158, "b:ii"},
      {159, "b:ii"},     {160, "b:iib"},    {161, "b:ii"},         {162, "b:ii"},
      {163, "b:iib"},    {164, "b:iiiii"},  {165, "b:iiiii"},      {166, "b:ii"},
      {167, "b:iis"},    {168, "b:iiII"},   {305, "b:i"},          {306, "b:iif"},
      {307, "f:ii"},
  };
  return s;
}

TEST(MurlBoneModelTableTest, RowsHaveTheTablesTypes) {
  const hll::LibraryTable& table = murlengine::MurlEngineLibrary();
  for (int32_t n : {151, 152, 157}) EXPECT_TRUE(table.At(n)->anyDeclaration) << n;
  for (const auto& [n, s] : Signatures()) {
    SCOPED_TRACE(n);
    const hll::Function* entry = table.At(n);
    ASSERT_NE(entry, nullptr);
    omrtest::ExpectMurlRowTypes(*entry, s);
  }
}

/* ===== calls ===== */

using Bytes = std::vector<uint8_t>;

// One upward triangle at height 2 over (0..1, 0..1) and bones with the given parent ids.
Bytes ModelBytes(const std::vector<int32_t>& parents) {
  // Bone ids equal their index, so a parent id can be read as an index into the same list, with -1
  // for a root. The names follow the same numbering: b0, b1, b2.
  omrtest::PolSpec spec;
  omrtest::PolMaterial material;
  material.name = "mat";
  spec.materials = {material};
  for (size_t b = 0; b < parents.size(); ++b) {
    omrtest::PolBone bone;
    bone.name = "b" + std::to_string(b);
    bone.id = int32_t(b);
    bone.parentId = parents[b];
    spec.bones.push_back(bone);
  }
  omrtest::PolObject o;
  o.name = "body";
  // The three vertices share this single weight of 1.0.
  const std::vector<omrtest::PolWeight> onBone{{0, 1.0f}};
  o.vertices = {omrtest::PolVertex{{0, 2, 0}, onBone, {}},
                omrtest::PolVertex{{1, 2, 0}, onBone, {}},
                omrtest::PolVertex{{0, 2, 1}, onBone, {}}};
  o.coords1 = {{0, 0}};
  o.colours = {0xFFFFFFFFu};
  o.alphas = {0xFF};
  o.cornerBytes = {0};
  o.faces = {omrtest::PolFace{}};
  spec.objects = {o};
  return omrtest::MakePol(spec);
}

// The bytes end with the text; no terminating zero is added.
Bytes TextBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// "girl" has three root bones and a height grid; "tree" bones 1 and 2 are both children of
// bone 0.
class MurlBoneModelCallTest : public omrtest::MurlCallTest {
 protected:
  // The mesh name in girl's settings text has to match the object name "body" from ModelBytes. The
  // effect file is a single byte, enough for the fake effect; a test with the real effect class
  // writes its own text.
  void WriteFiles() override {
    WriteLoose(murlengine::CResourceManager::MakePolyPath("girl"), ModelBytes({-1, -1, -1}));
    WriteLoose(murlengine::CResourceManager::MakeOprPath("girl"),
               TextBytes("Mesh = \"body\"\nHeightDetection = true\n"));
    WriteLoose(murlengine::CResourceManager::MakePolyPath("tree"), ModelBytes({-1, 0, 0}));
    WriteLoose(murlengine::CResourceManager::MakeEffectPath("fx"), {'x'});
  }
  void SetUp() override {
    MurlCallTest::SetUp();
    // Known to the fakes by this name, so that row 58 can start loading it.
    m_setup.motions["walk"] = {true, true, 2};
  }

  // The same values that rows 306 and 307 reach by index.
  murlengine::CLightParamList& SceneLight() { return *Engine().Model().GetLightParams(); }
  // A new instance, after its load.
  int32_t Make(int32_t type, const char* name = nullptr) {
    const int32_t n = MurlCallTest::Make(type, name);
    // Loading runs on the worker. Without this wait a caller could look at the instance before its
    // model or effect is there.
    murlengine::GetApp()->Worker().WaitIdle();
    return n;
  }
  // A model instance whose three skin matrices translate by the given offsets (none for the
  // rest).
  int32_t MakeModel(const char* name, std::vector<math::Vector3> offsets = {}) {
    // The matrices are put in directly, so tests get known bone places without playing a motion.
    // Three matches the bone count of both models.
    const int32_t n = Make(1, name);
    CInstance& i = Instance(n);
    // EXPECT and not ASSERT, since an ASSERT can only be used in a function that returns nothing.
    EXPECT_NE(i.GetPolyData(), nullptr);
    offsets.resize(3);
    i.m_boneMatrices.clear();
    for (const math::Vector3& o : offsets)
      i.m_boneMatrices.push_back(murlengine::MatrixTranslation(o));
    return n;
  }
  // Read as binary so the bytes come back unchanged. A file that cannot be opened gives an empty
  // string.
  static std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The wait comes before the flush so that errors from jobs still running are counted too.
  // Returns the last message shown, or an empty string if there was none.
  std::string Drain() {
    murlengine::GetApp()->Worker().WaitIdle();
    murlengine::FlushErrors();
    return m_boxes.Count() ? m_boxes.LastText() : "";
  }
};

// Every row on a bad plug-in, a negative instance, an instance past the slots and a released
// slot: the failure answer (none for the rows without a result), no reference written, no string
// changed, nothing reported.
TEST_F(MurlBoneModelCallTest, EveryRowGivesItsFailureAnswerForABadNumber) {
  // Instances 0 and 1 are made and 1 is released again, which leaves one live instance, one freed
  // slot, and 2 as the first number past the slots.
  ASSERT_EQ(Call(8, {I(0)}), 0);
  ASSERT_EQ(Call(8, {I(0)}), 1);
  ASSERT_EQ(Call(9, {I(0), I(1)}), 1);
  // Rows missing here answer 0, which also stands for false and for 0.0f. Rows 145 and 146 return
  // nothing, so the sentinel stays in place of a result.
  const std::map<int32_t, intptr_t> failures = {
      {106, I(-1)}, {123, I(-1)},     {127, I(-1)},     {140, I(-1)},
      {141, I(-1)}, {145, kSentinel}, {146, kSentinel},
  };
  struct Place {
    int32_t plugin, instance;
  };
  // In the first two places the plug-in is bad and the instance number is good; in the other three
  // it is the reverse. So each check is tested on its own.
  for (const Place& place : {Place{1, 0}, Place{-1, 0}, Place{0, -1}, Place{0, 2}, Place{0, 1}}) {
    for (const auto& [number, signature] : Signatures()) {
      if (number >= 305) continue;  // the scene's rows take no instance
      SCOPED_TRACE(testing::Message()
                   << number << " at " << place.plugin << ", " << place.instance);
      // One cell for each possible argument position, ten because row 150 takes ten. Int cells
      // serve float references as well, since they are compared only with the sentinel.
      int32_t cells[10];
      std::fill(std::begin(cells), std::end(cells), int32_t(kSentinel));
      common::CStringWrapper text("kept");
      std::vector<intptr_t> a = {I(place.plugin), I(place.instance)};
      // Index 0 is the result, 1 the colon, and 2 and 3 the plug-in and instance already pushed.
      // For "b:iiis" the loop therefore handles just the last "is".
      for (size_t i = 4; i < signature.size(); ++i) {
        switch (signature[i]) {
          case 'f':
            a.push_back(F(2.5f));
            break;
          case 's':
            a.push_back(S(text));
            break;
          case 'F':
          case 'I':
            // The cell is chosen by the position of the argument, so two references of one row
            // never share a cell: row 107 uses cells 6, 7 and 8.
            a.push_back(Ptr(&cells[a.size()]));
            break;
          default:
            a.push_back(I(place.instance));  // 164, 165: the same instance as the model
        }
      }
      auto failure = failures.find(number);
      EXPECT_EQ(Call(number, a), failure == failures.end() ? 0 : failure->second);
      for (int32_t cell : cells) EXPECT_EQ(cell, int32_t(kSentinel));
      EXPECT_STREQ(text.Get(), "kept");
    }
  }
  // The scene's rows can only fail here through the plug-in number, so they are called apart from
  // the loop. Row 307 returns a float, whose 0.0 is also all zero bits.
  for (int32_t plugin : {1, -1}) {
    EXPECT_EQ(Call(305, {I(plugin)}), 0);
    EXPECT_EQ(Call(306, {I(plugin), I(0), F(1)}), 0);
    EXPECT_EQ(Call(307, {I(plugin), I(0)}), 0);
  }
  EXPECT_EQ(Drain(), "");
}

TEST_F(MurlBoneModelCallTest, BoneRecordsAndWorldPoints) {
  const int32_t bare = Make(1);
  float w[3] = {0, 0, 0};
  // An instance without a model has no bone matrix to apply and stands at the origin, so the point
  // comes back as given and the call still succeeds.
  EXPECT_EQ(Call(107, {I(0), I(bare), I(0), F(1), F(2), F(3), Ptr(&w[0]), Ptr(&w[1]), Ptr(&w[2])}),
            1);
  EXPECT_EQ(w[0], 1.0f);
  EXPECT_EQ(w[1], 2.0f);
  EXPECT_EQ(w[2], 3.0f);

  const int32_t tree = MakeModel("tree", {{0, 0, 0}, {10, 0, 0}});
  // The bone's offset and the instance's position both count: (1, 2, 3) + (10, 0, 0) + (0, 5, 0) =
  // (11, 7, 3).
  Instance(tree).SetPosition(0, 5, 0);
  EXPECT_EQ(Call(107, {I(0), I(tree), I(1), F(1), F(2), F(3), Ptr(&w[0]), Ptr(&w[1]), Ptr(&w[2])}),
            1);
  EXPECT_EQ(w[0], 11.0f);
  EXPECT_EQ(w[1], 7.0f);
  EXPECT_EQ(w[2], 3.0f);

  // Bone 3 is the count and so the first index outside. There the name and the parent have to keep
  // the values they had before the call.
  struct Case {
    int32_t bone;
    bool found;
    const char* name;
    int32_t parent;
  } cases[] = {
      {0, true, "b0", -1}, {2, true, "b2", 0}, {3, false, "kept", 99}, {-1, false, "kept", 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bone);
    common::CStringWrapper name("kept");
    int32_t parent = 99;
    EXPECT_EQ(Call(104, {I(0), I(tree), I(c.bone), S(name)}), c.found ? 1 : 0);
    EXPECT_EQ(Call(105, {I(0), I(tree), I(c.bone), Ptr(&parent)}), c.found ? 1 : 0);
    EXPECT_STREQ(name.Get(), c.name);
    EXPECT_EQ(parent, c.parent);
  }
}

// A motion still loading has no tracks to look in.
TEST_F(MurlBoneModelCallTest, MotionBonesAreNotFoundWhileTheMotionLoads) {
  const int32_t n = MakeModel("girl");
  common::CStringWrapper b0("b0");
  EXPECT_EQ(Call(106, {I(0), I(n), S(b0)}), I(-1));  // no motion
  // Holds the worker from before row 58 queues its job, so the motion is certain to be still
  // loading in the checks that follow.
  omrtest::WorkerGate gate(murlengine::GetApp()->Worker());
  common::CStringWrapper walk("walk");
  // Success here means that the load was started, not that the motion is ready.
  EXPECT_EQ(Call(58, {I(0), I(n), S(walk)}), 1);
  ASSERT_TRUE(Instance(n).IsMotionLoading());
  EXPECT_EQ(Call(106, {I(0), I(n), S(b0)}), I(-1));
  // Lets the held job run before the fixture is taken down.
  gate.Open();
}

TEST_F(MurlBoneModelCallTest, SkeletonBoneValuesStartAtTheirDefaultsAndAreStored) {
  const int32_t n = MakeModel("girl");
  // The bones are made by hand, because the fixture's skeleton is a fake. Three roots match the
  // three bones of "girl".
  ASSERT_TRUE(Instance(n).GetSkeleton()->GetBones().Create({-1, -1, -1}));
  const float lower[] = {-180, -180, -180}, upper[] = {180, 180, 180};
  // The first and last bones are checked for defaults; bone 1 is kept for the edits below.
  for (int32_t bone : {0, 2}) {
    SCOPED_TRACE(bone);
    EXPECT_EQ(Call(109, {I(0), I(n), I(bone)}), 0);
    EXPECT_EQ(CallFloat(119, {I(0), I(n), I(bone)}), 1.0f);
    EXPECT_EQ(CallFloat(120, {I(0), I(n), I(bone)}), 0.5f);
    EXPECT_EQ(CallFloat(121, {I(0), I(n), I(bone)}), 0.2f);
    // Row 112 reads the lower limits and 113 the upper ones, x, y and z in degrees.
    for (auto [number, expected] : {std::pair{112, lower}, std::pair{113, upper}}) {
      float v[3] = {};
      EXPECT_EQ(Call(number, {I(0), I(n), I(bone), Ptr(&v[0]), Ptr(&v[1]), Ptr(&v[2])}), 1);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(v[k], expected[k]);
    }
  }
  EXPECT_EQ(Call(110, {I(0), I(n), I(1), I(1)}), 1);
  EXPECT_EQ(Call(114, {I(0), I(n), I(1), F(-10), F(-20), F(-30)}), 1);
  EXPECT_EQ(Call(115, {I(0), I(n), I(1), F(10), F(20), F(30)}), 1);
  EXPECT_EQ(Call(116, {I(0), I(n), I(1), F(2)}), 1);
  EXPECT_EQ(Call(117, {I(0), I(n), I(1), F(3)}), 1);
  EXPECT_EQ(Call(118, {I(0), I(n), I(1), F(4)}), 1);
  // Read from the bone itself, not through the reading rows, so a setter and a getter with the
  // same mistake cannot hide each other.
  const murlengine::CBone& bone = Instance(n).GetSkeleton()->GetBones().GetBone(1);
  EXPECT_TRUE(bone.m_physics);
  EXPECT_EQ(bone.m_lowerLimits.z, -30.0f);
  EXPECT_EQ(bone.m_upperLimits.y, 20.0f);
  EXPECT_EQ(bone.m_mass, 2.0f);
  EXPECT_EQ(bone.m_drag, 3.0f);
  EXPECT_EQ(bone.m_collisionDamping, 4.0f);
  EXPECT_EQ(Call(109, {I(0), I(n), I(1)}), 1);
  // The reading row sees the stored value too: 0.2 by default, 4 after row 118.
  EXPECT_EQ(CallFloat(121, {I(0), I(n), I(1)}), 4.0f);

  // Outside the bones: nothing stored, failure answers.
  for (int32_t outside : {-1, 3}) {
    EXPECT_EQ(Call(110, {I(0), I(n), I(outside), I(1)}), 0);
    EXPECT_EQ(Call(116, {I(0), I(n), I(outside), F(9)}), 0);
    EXPECT_EQ(CallFloat(119, {I(0), I(n), I(outside)}), 0.0f);
    // One variable stands for all three references, so a write through any of them would change
    // the 7.
    float v = 7;
    EXPECT_EQ(Call(112, {I(0), I(n), I(outside), Ptr(&v), Ptr(&v), Ptr(&v)}), 0);
    EXPECT_EQ(v, 7.0f);
  }
}

TEST_F(MurlBoneModelCallTest, CollisionShapesAreAddedEditedAndRemoved) {
  const int32_t n = MakeModel("girl");
  EXPECT_EQ(Call(122, {I(0), I(n)}), 0);
  // Two shapes are added and the second is edited, so that removing the first later shows whether
  // the second keeps its values.
  EXPECT_EQ(Call(133, {I(0), I(n)}), 1);
  EXPECT_EQ(Call(133, {I(0), I(n)}), 1);
  ASSERT_EQ(Call(122, {I(0), I(n)}), 2);
  // The new shape's defaults.
  EXPECT_EQ(Call(123, {I(0), I(n), I(1)}), 0);
  EXPECT_EQ(Call(127, {I(0), I(n), I(1)}), I(-1));
  EXPECT_EQ(CallFloat(126, {I(0), I(n), I(1)}), 0.0f);
  float p[3] = {9, 9, 9};
  EXPECT_EQ(Call(125, {I(0), I(n), I(1), Ptr(&p[0]), Ptr(&p[1]), Ptr(&p[2])}), 1);
  EXPECT_EQ(p[0], 0.0f);
  EXPECT_EQ(p[2], 0.0f);

  // Rows 128 to 132 write what rows 123 to 127 read, in the same order.
  EXPECT_EQ(Call(128, {I(0), I(n), I(1), I(1)}), 1);
  EXPECT_EQ(Call(129, {I(0), I(n), I(1), F(1), F(2), F(3)}), 1);
  EXPECT_EQ(Call(130, {I(0), I(n), I(1), F(4), F(5), F(6)}), 1);
  EXPECT_EQ(Call(131, {I(0), I(n), I(1), F(0.5f)}), 1);
  EXPECT_EQ(Call(132, {I(0), I(n), I(1), I(99)}), 1);  // past the bones, stored as given
  EXPECT_EQ(Call(123, {I(0), I(n), I(1)}), 1);
  EXPECT_EQ(Call(127, {I(0), I(n), I(1)}), 99);
  EXPECT_EQ(CallFloat(126, {I(0), I(n), I(1)}), 0.5f);
  EXPECT_EQ(Call(124, {I(0), I(n), I(1), Ptr(&p[0]), Ptr(&p[1]), Ptr(&p[2])}), 1);
  EXPECT_EQ(p[1], 2.0f);
  EXPECT_EQ(Call(125, {I(0), I(n), I(1), Ptr(&p[0]), Ptr(&p[1]), Ptr(&p[2])}), 1);
  EXPECT_EQ(p[2], 6.0f);

  // Valid indexes end at 1 with two shapes, so 2 has to fail for removing, writing and reading
  // alike.
  EXPECT_EQ(Call(134, {I(0), I(n), I(2)}), 0);  // the count
  EXPECT_EQ(Call(128, {I(0), I(n), I(2), I(1)}), 0);
  EXPECT_EQ(Call(123, {I(0), I(n), I(2)}), I(-1));
  EXPECT_EQ(Call(134, {I(0), I(n), I(0)}), 1);  // the later shape moves down
  // The 99 given to shape 1 is now found at index 0, which proves that the right shape was
  // removed. Indexes a script keeps are therefore out of date after a removal.
  EXPECT_EQ(Call(127, {I(0), I(n), I(0)}), 99);
  EXPECT_EQ(Call(134, {I(0), I(n), I(0)}), 1);  // the last index
  EXPECT_EQ(Call(122, {I(0), I(n)}), 0);
}

// The real skeleton writes "<model>.pol.bone" into the loose folder; the next load reads it.
TEST_F(MurlBoneModelCallTest, TheBoneFileIsSavedBesideTheModelAndReadBack) {
  // Set before the instance is made, since the maker is used during the load. The fake skeleton
  // would not write a file that could be read back.
  murlengine::GetObjectMakers().m_skeleton = [] { return new murlengine::CSkeleton; };
  const int32_t n = Make(1, "girl");
  // One shape value and one bone value are changed, so the file has to carry both kinds.
  EXPECT_EQ(Call(133, {I(0), I(n)}), 1);
  EXPECT_EQ(Call(131, {I(0), I(n), I(0), F(0.75f)}), 1);
  EXPECT_EQ(Call(116, {I(0), I(n), I(2), F(6)}), 1);
  EXPECT_EQ(Call(108, {I(0), I(n)}), 1);
  // A second instance of the same model has its own skeleton, so the values checked below can only
  // have come through the file.
  const int32_t again = Make(1, "girl");
  EXPECT_EQ(Call(122, {I(0), I(again)}), 1);
  EXPECT_EQ(CallFloat(126, {I(0), I(again), I(0)}), 0.75f);
  EXPECT_EQ(CallFloat(119, {I(0), I(again), I(2)}), 6.0f);
  EXPECT_EQ(Call(108, {I(0), I(Make(1))}), 0);  // no model, no skeleton to save
  EXPECT_EQ(Drain(), "");
}

TEST_F(MurlBoneModelCallTest, TheSkeletonIsDrawnAsTwelveLinesABone) {
  // The lines go into one instance and the skeleton comes from another; row 164 takes the line
  // instance first.
  const int32_t lines = Make(9);
  const int32_t girl = MakeModel("girl");
  // A leftover line that has to be gone afterwards: 3 bones of 12 lines give exactly 36, not 37.
  Instance(lines).AddLine({9, 9, 9}, 1, {9, 9, 9}, 1);
  // Colours are listed by bone. The first bone named is drawn in 0xC0, the second in 0xFF0000 and
  // the rest in 0xC0C0C0. When both numbers are 1, the first one's colour wins.
  struct Case {
    int32_t boneA, boneB;
    uint32_t colours[3];
  } cases[] = {
      {1, 1, {0xC0C0C0, 0xC0, 0xC0C0C0}},
      {0, 2, {0xC0, 0xC0C0C0, 0xFF0000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boneA);
    EXPECT_EQ(Call(164, {I(0), I(lines), I(girl), I(c.boneA), I(c.boneB)}), 1);
    const auto& drawn = Instance(lines).m_lines;
    ASSERT_EQ(drawn.size(), 36u);
    for (size_t k = 0; k < drawn.size(); ++k) {
      EXPECT_EQ(drawn[k].m_points[0].color, c.colours[k / 12]);
      EXPECT_EQ(drawn[k].m_points[1].color, c.colours[k / 12]);
    }
    // Lines 4-7 run from O, 8-11 from T: 0.1 along x for a bone without child.
    EXPECT_EQ(drawn[4].m_points[0].x, 0.0f);
    EXPECT_NEAR(drawn[8].m_points[0].x, 0.1f, 1e-6f);
    // The points between the two ends of the bone: for a length of 0.1 they lie a quarter along
    // it, at 0.025, and a tenth of it to the side, at 0.01.
    EXPECT_NEAR(drawn[4].m_points[1].y, 0.01f, 1e-6f);
    EXPECT_NEAR(drawn[4].m_points[1].x, 0.025f, 1e-6f);
  }

  // Bone 0 of "tree" has two children; the later one sets its length.
  const int32_t tree = MakeModel("tree", {{0, 0, 0}, {0, 0.3f, 0}, {0, 0, 0.5f}});
  // -1 matches no bone, so nothing is highlighted.
  EXPECT_EQ(Call(164, {I(0), I(lines), I(tree), I(-1), I(-1)}), 1);
  ASSERT_EQ(Instance(lines).m_lines.size(), 36u);
  // The distance from bone 0 to bone 2, which stands at z 0.5; bone 1, at y 0.3, does not decide
  // it.
  EXPECT_NEAR(Instance(lines).m_lines[8].m_points[0].x, 0.5f, 1e-6f);

  // A missing instance, or a model instance without model data.
  EXPECT_EQ(Call(164, {I(0), I(lines), I(Make(1)), I(0), I(0)}), 0);
  EXPECT_EQ(Call(164, {I(0), I(99), I(girl), I(0), I(0)}), 0);
  EXPECT_EQ(Call(165, {I(0), I(lines), I(99), I(0), I(0)}), 0);
  // The failed calls left the earlier drawing in place: the old lines are not cleared before the
  // instances and the model have been checked.
  EXPECT_EQ(Instance(lines).m_lines.size(), 36u);
  EXPECT_EQ(Call(165, {I(0), I(lines), I(girl), I(0), I(0)}), 1);
  EXPECT_TRUE(Instance(lines).m_lines.empty());  // the fake skeleton has no shapes
}

TEST_F(MurlBoneModelCallTest, ModelFactsObjectsAndInfoTexts) {
  const int32_t bare = Make(1);
  const int32_t n = MakeModel("girl");
  // The model has one object, one material and one face, but three vertices and three bones, so
  // the counts are 1 or 3. Without a model each row answers 0 and does not fail.
  struct Case {
    int32_t number, expected, withoutModel;
  } cases[] = {
      {135, 1, 0}, {136, 3, 0}, {137, 3, 0}, {138, 1, 0}, {144, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(c.number, {I(0), I(n)}), c.expected) << c.number;
    EXPECT_EQ(Call(c.number, {I(0), I(bare)}), c.withoutModel) << c.number;
  }
  common::CStringWrapper name("kept");
  EXPECT_EQ(Call(139, {I(0), I(n), I(0), S(name)}), 1);
  EXPECT_STREQ(name.Get(), "body");
  EXPECT_EQ(Call(140, {I(0), I(n), I(0)}), 0);
  EXPECT_EQ(Call(142, {I(0), I(n), I(0)}), 1);
  EXPECT_EQ(Call(143, {I(0), I(n), I(0)}), 0);
  // With one object, index 1 is the first outside. The rows differ in their failure answer: 140
  // and 141 give -1, while 139 and 142 give 0.
  for (int32_t outside : {-1, 1}) {
    common::CStringWrapper kept("kept");
    EXPECT_EQ(Call(139, {I(0), I(n), I(outside), S(kept)}), 0);
    EXPECT_STREQ(kept.Get(), "kept");
    EXPECT_EQ(Call(140, {I(0), I(n), I(outside)}), I(-1));
    EXPECT_EQ(Call(141, {I(0), I(n), I(outside)}), I(-1));
    EXPECT_EQ(Call(142, {I(0), I(n), I(outside)}), 0);
  }

  // Info texts: the model's, empty without model data, untouched for a bad number.
  for (int32_t number : {145, 146}) {
    SCOPED_TRACE(number);
    common::CStringWrapper text("kept");
    // The row returns nothing, so the sentinel is still there although the text was filled in.
    EXPECT_EQ(Call(number, {I(0), I(n), S(text)}), kSentinel);
    // Taken from the instance's own methods, so the test ties each row to its text without fixing
    // the wording.
    std::string expected;
    if (number == 145)
      Instance(n).GetModelInfoText(expected);
    else
      Instance(n).GetMaterialInfoText(expected);
    // Without this, two empty texts would count as a match.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(std::string(text.Get()), expected);
    // The wrapper still holds the model's text from the call before, so an empty result proves
    // that it was overwritten.
    Call(number, {I(0), I(bare), S(text)});
    EXPECT_STREQ(text.Get(), "");
    common::CStringWrapper kept("kept");
    Call(number, {I(0), I(7), S(kept)});
    EXPECT_STREQ(kept.Get(), "kept");
  }
}

// Heights come from the model's own grid, wherever the instance stands.
TEST_F(MurlBoneModelCallTest, HeightsAndBoxesInTheModelsOwnSpace) {
  const int32_t n = MakeModel("girl");
  // The grid exists because girl's settings text asks for it; row 148 depends on it.
  ASSERT_TRUE(Instance(n).GetPolyData()->GetHeightDetection()->IsBuilt());
  // Far from the origin, so any use of the position would change the results below.
  Instance(n).SetPosition(50, 50, 50);
  constexpr float kInch = 0.0254f;  // the model file's unit
  float y = -9;
  // 0.2 + 0.2 is less than 1, so the point is inside the triangle, whose height of 2 units is
  // 0.0508.
  EXPECT_EQ(Call(148, {I(0), I(n), F(0.2f * kInch), F(0.2f * kInch), Ptr(&y)}), 1);
  EXPECT_FLOAT_EQ(y, 2 * kInch);
  y = -9;
  EXPECT_EQ(Call(148, {I(0), I(n), F(5 * kInch), F(5 * kInch), Ptr(&y)}), 0);
  // Relative to the instance this would be 0.002, inside the triangle. It fails because the
  // position is not subtracted.
  EXPECT_EQ(Call(148, {I(0), I(n), F(50.002f), F(50.002f), Ptr(&y)}), 0);
  // Neither miss wrote to the height.
  EXPECT_EQ(y, -9.0f);

  float box[6] = {};
  auto boxCall = [&](int32_t instance) {
    std::vector<intptr_t> a = {I(0), I(instance)};
    for (float& v : box) a.push_back(Ptr(&v));
    return Call(147, a);
  };
  EXPECT_EQ(boxCall(n), 1);
  // Least x, y, z and then greatest x, y, z. The triangle is flat, so both y values are the same,
  // and the instance's position of 50 is not in them.
  const float model[6] = {0, 2 * kInch, 0, kInch, 2 * kInch, kInch};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(box[k], model[k]) << k;
}

// An effect's box: each position key widened by the spawn distance, at least 1.
TEST_F(MurlBoneModelCallTest, EffectBoxesGrowAroundThePositionKeys) {
  constexpr float kMax = std::numeric_limits<float>::max();
  const int32_t fx = Make(8, "fx");
  ASSERT_NE(Instance(fx).GetParticleEffect(), nullptr);
  float box[6];
  auto boxCall = [&](int32_t instance) {
    // Refilled before each call, so a value left over from an earlier box cannot pass as a result.
    std::fill(std::begin(box), std::end(box), 7.0f);
    std::vector<intptr_t> a = {I(0), I(instance)};
    for (float& v : box) a.push_back(Ptr(&v));
    return Call(147, a);
  };
  EXPECT_EQ(boxCall(fx), 0);  // no emitters
  for (float v : box) EXPECT_EQ(v, 7.0f);
  EXPECT_EQ(boxCall(Make(0)), 0);  // neither model nor effect
  for (float v : box) EXPECT_EQ(v, 7.0f);

  // The effect reads its emitters from this list at each call, so changing it here alters an
  // effect that is already loaded.
  m_setup.emitters.resize(1);
  EXPECT_EQ(boxCall(fx), 1);
  // With an emitter but no position key the call succeeds, and the box keeps its starting values
  // with the least above the greatest. A caller has to expect such an inverted box.
  const float empty[6] = {kMax, kMax, kMax, -kMax, -kMax, -kMax};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(box[k], empty[k]) << k;

  // The keys span -1 to 1, 0 to 2 and 0 to 3. A spawn distance of 0.5 is raised to 1, giving -2 to
  // 2, -1 to 3 and -1 to 4; a distance of 2 is used as it is.
  struct Case {
    float spawnDistance;
    float expected[6];
  } cases[] = {
      {0.5f, {-2, -1, -1, 2, 3, 4}},
      {2.0f, {-3, -2, -2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spawnDistance);
    // Only the second emitter gets keys. The first has none and must leave the box alone.
    m_setup.emitters.resize(2);
    m_setup.emitters[1].m_spawnDistance = c.spawnDistance;
    m_setup.emitters[1].EditKeys().m_positionKeys = {{0, 0, {1, 2, 3}}, {10, 0, {-1, 0, 0}}};
    EXPECT_EQ(boxCall(fx), 1);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(box[k], c.expected[k]) << k;
  }
}

TEST_F(MurlBoneModelCallTest, LinesShadowValuesAndFlags) {
  const int32_t n = Make(9);
  // A line from before, which row 149 has to remove; otherwise the count below would be 3.
  Instance(n).AddLine({0, 0, 0}, 1, {1, 1, 1}, 1);
  EXPECT_EQ(Call(149, {I(0), I(n)}), 1);
  // Each end has its own colour, and the int -1 is stored as the unsigned 0xFFFFFFFF.
  EXPECT_EQ(Call(150, {I(0), I(n), F(1), F(2), F(3), I(0x112233), F(4), F(5), F(6), I(-1)}), 1);
  EXPECT_EQ(Call(150, {I(0), I(n), F(0), F(0), F(0), I(7), F(0), F(0), F(0), I(8)}), 1);
  const auto& lines = Instance(n).m_lines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].m_points[0].color, 0x112233u);
  EXPECT_EQ(lines[0].m_points[1].color, 0xFFFFFFFFu);
  EXPECT_EQ(lines[0].m_points[1].z, 6.0f);
  EXPECT_EQ(lines[1].m_points[1].color, 8u);

  // The defaults come first, then rows 154 and 155 write what 153 and 156 read. Different values
  // show that the two are not mixed up.
  EXPECT_EQ(CallFloat(153, {I(0), I(n)}), 0.1f);
  EXPECT_EQ(CallFloat(156, {I(0), I(n)}), 0.5f);
  EXPECT_EQ(Call(154, {I(0), I(n), F(0.3f)}), 1);
  EXPECT_EQ(Call(155, {I(0), I(n), F(0.7f)}), 1);
  EXPECT_EQ(CallFloat(153, {I(0), I(n)}), 0.3f);
  EXPECT_EQ(CallFloat(156, {I(0), I(n)}), 0.7f);

  // This flag starts set and the one read by row 162 starts clear, so each is switched away from
  // its default.
  EXPECT_EQ(Call(161, {I(0), I(n)}), 1);
  EXPECT_EQ(Call(160, {I(0), I(n), I(0)}), 1);
  EXPECT_EQ(Call(161, {I(0), I(n)}), 0);
  EXPECT_EQ(Instance(n).m_followsSpeed, 0);
  EXPECT_EQ(Call(162, {I(0), I(n)}), 0);
  EXPECT_EQ(Call(163, {I(0), I(n), I(1)}), 1);
  EXPECT_EQ(Call(162, {I(0), I(n)}), 1);
}

TEST_F(MurlBoneModelCallTest, LightSetsMoveBetweenTheSceneAndItsInstances) {
  const int32_t n = Make(4);
  // A value unlike the default, so that later steps can tell whether the scene was touched.
  EXPECT_EQ(Call(306, {I(0), I(23), F(7)}), 1);
  EXPECT_EQ(CallFloat(307, {I(0), I(23)}), 7.0f);
  // Index 41 is past the end of the parameters. A read outside gives 0.0, which a script cannot
  // tell from a stored zero.
  for (int32_t outside : {41, -1}) {
    EXPECT_EQ(Call(306, {I(0), I(outside), F(1)}), 0);
    EXPECT_EQ(CallFloat(307, {I(0), I(outside)}), 0.0f);
  }

  // No set of its own: nothing reaches the scene.
  EXPECT_EQ(Call(159, {I(0), I(n)}), 0);
  EXPECT_EQ(CallFloat(307, {I(0), I(23)}), 7.0f);
  // The failed call did not create a set for the instance either.
  EXPECT_EQ(Instance(n).GetLightParams(), nullptr);

  // Gives the instance a set of its own, filled from the scene, including the 7 stored at index
  // 23.
  EXPECT_EQ(Call(158, {I(0), I(n)}), 1);
  ASSERT_NE(Instance(n).GetLightParams(), nullptr);
  EXPECT_EQ(Instance(n).GetLightParams()->GetValues(), SceneLight().GetValues());
  // Changed on the instance alone; the scene takes it over when row 159 copies the set back.
  Instance(n).GetLightParams()->SetValue(5, 42.0f);
  EXPECT_EQ(Call(159, {I(0), I(n)}), 1);
  EXPECT_EQ(CallFloat(307, {I(0), I(5)}), 42.0f);

  EXPECT_EQ(Call(305, {I(0)}), 1);
  murlengine::CLightParamList* defaults = new murlengine::CLightParamList;
  EXPECT_EQ(SceneLight().GetValues(), defaults->GetValues());
  // The list is reference counted, so it is let go with Release and not deleted.
  defaults->Release();
  EXPECT_EQ(Instance(n).GetLightParams()->GetValue(5), 42.0f);  // the instance keeps its own
}

TEST_F(MurlBoneModelCallTest, EffectsAreSavedToTheirPathOrTheScriptsPath) {
  const int32_t fx = Make(8, "fx");
  murlengine::CParticleEffect* effect = Instance(fx).GetParticleEffect();
  ASSERT_NE(effect, nullptr);
  const std::filesystem::path own = LoosePath(murlengine::CResourceManager::MakeEffectPath("fx"));
  // The byte written by WriteFiles, checked first so that the change after row 166 is known to
  // come from the save.
  ASSERT_EQ(ReadAll(own), "x");
  EXPECT_EQ(Call(166, {I(0), I(fx)}), 1);
  EXPECT_NE(ReadAll(own), "x");

  // A folder that is not there: false, the path stays.
  const std::string before = effect->GetFilePath();
  // The folder "none" is never created, so the file cannot be opened for writing.
  common::CStringWrapper missing((m_base + "\\none\\fx.3de").c_str());
  EXPECT_EQ(Call(167, {I(0), I(fx), S(missing)}), 0);
  // The new path is taken over only after a successful save; otherwise a later row 166 would write
  // to a place that does not work.
  EXPECT_EQ(effect->GetFilePath(), before);
  common::CStringWrapper empty("");
  EXPECT_EQ(Call(167, {I(0), I(fx), S(empty)}), 0);

  std::filesystem::create_directories(m_dir.Path() / "save");
  const std::string saved = m_base + "\\save\\fx.3de";
  common::CStringWrapper target(saved.c_str());
  EXPECT_EQ(Call(167, {I(0), I(fx), S(target)}), 1);
  EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "save" / "fx.3de"));
  // From here on the effect belongs to the new file, so row 166 would save there and no longer to
  // the file it was loaded from.
  EXPECT_EQ(effect->GetFilePath(), saved);

  // Without an effect.
  const int32_t plain = Make(8);
  EXPECT_EQ(Call(166, {I(0), I(plain)}), 0);
  EXPECT_EQ(Call(167, {I(0), I(plain), S(target)}), 0);
  int32_t range[2] = {9, 9};
  EXPECT_EQ(Call(168, {I(0), I(plain), Ptr(&range[0]), Ptr(&range[1])}), 0);
  // The failure leaves the reference as it was.
  EXPECT_EQ(range[0], 9);
}

// A real effect read from a text of loop frames alone has no emitters: the range is 0 to 0.
TEST_F(MurlBoneModelCallTest, AnEffectWithoutEmittersHasAnEmptyFrameRange) {
  // Replaces the fake before the effect is loaded, since here the emitters have to come from
  // reading the text.
  murlengine::GetObjectMakers().m_particleEffect = [](const std::string& name,
                                                      const std::string& path) {
    return new murlengine::CParticleEffect(name, path);
  };
  WriteLoose(murlengine::CResourceManager::MakeEffectPath("none"),
             omrtest::EffectText().LoopStart(2).LoopEnd(8).Vector());
  const int32_t fx = Make(8, "none");
  ASSERT_NE(Instance(fx).GetParticleEffect(), nullptr);
  // Makes sure the text really gave no emitters, as the range checked below depends on it.
  ASSERT_EQ(Instance(fx).GetParticleEffect()->GetEmitterCount(), 0u);
  int32_t range[2] = {9, 9};
  // An effect without emitters still succeeds, unlike an instance without an effect. The loop
  // frames 2 and 8 do not count towards the range, and both 9s are overwritten with 0.
  EXPECT_EQ(Call(168, {I(0), I(fx), Ptr(&range[0]), Ptr(&range[1])}), 1);
  EXPECT_EQ(range[0], 0);
  EXPECT_EQ(range[1], 0);
}

}  // namespace
