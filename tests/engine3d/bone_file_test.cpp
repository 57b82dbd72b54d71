// The bone file: what a reader keeps at each fault, bounded index lists, the round trip, where a
// save lands, and the sphere test of the collision shapes.
#include "engine3d/model/bone_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine3d/model/skeleton.h"
#include "support/engine3d/bone_writer.h"
#include "support/engine3d/loose_folder_manager.h"

namespace {

using murlengine::CBoneCollisionShape;
using murlengine::CSkeleton;
using omrtest::BoneFileSpec;
using omrtest::BoneRecord;
using omrtest::BoneShapeRecord;

// Each bone hangs below the one before it and bone 0 is the root: Chain(3) is {-1, 0, 1}, Chain(0)
// is empty.
std::vector<int32_t> Chain(int n) {
  std::vector<int32_t> parents;
  for (int i = 0; i < n; ++i) parents.push_back(i - 1);
  return parents;
}

// Bone 1 gets values unlike the defaults, so a test can tell whether its record was read. The
// shapes carry one, no and two indices, the last pair out of order.
BoneFileSpec ThreeBonesThreeShapes() {
  BoneFileSpec spec;
  spec.bones.resize(3);
  spec.bones[1] = BoneRecord{7, {-10, -20, -30}, {10, 20, 30}, 0.25f, 2.0f, 0.75f};
  spec.bones[2].physics = 1;
  spec.shapes = {BoneShapeRecord{0, {1, 2, 3}, {4, 5, 6}, 0.5f, 1, {3}},
                 BoneShapeRecord{1, {}, {}, 2.0f, 2, {}},
                 BoneShapeRecord{0, {}, {}, 1.0f, 9, {8, 4}}};
  return spec;
}

// With no resource manager no bone file is read, so the bones start with their default values and
// the shape list empty.
CSkeleton& Fresh(CSkeleton& s, int bones) {
  EXPECT_TRUE(s.CreateFromParents(Chain(bones), "m\\m.pol", nullptr));
  return s;
}

TEST(BoneFileTest, ReaderKeepsWhatCameBeforeAFault) {
  const BoneFileSpec good = ThreeBonesThreeShapes();
  const omrtest::BoneImage whole = omrtest::WriteBoneFile(good);
  // recordEnds: header, bones 0-2, shape count, shapes 0-2.
  struct Case {
    const char* name;
    // Number of leading bytes handed to the reader. recordEnds[2] is the end of bone 1, so one
    // less cuts off the last byte of its record; recordEnds[3] ends the bones just before the
    // shape count.
    size_t keep;
    // An empty image counts as success and leaves the skeleton as it was.
    bool ok;
    int32_t shapes;     // -1: the list of one default shape put there before is untouched
    bool secondBoneIn;  // bone 1 took the file's values
  } cases[] = {
      {"no bytes", 0, true, -1, false},
      {"cut in the tag", 2, false, -1, false},
      {"cut in bone 1", whole.recordEnds[2] - 1, false, -1, false},
      {"cut after the bone records", whole.recordEnds[3], false, -1, true},
      {"cut inside the third shape", whole.bytes.size() - 2, false, 2, true},
      {"whole", whole.bytes.size(), true, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSkeleton s;
    Fresh(s, 3);
    // Shows when the old list is replaced: it survives a cut before the shape count, but the cut
    // inside the third shape leaves 2 shapes and not 3.
    s.GetShapes().Add(CBoneCollisionShape{});
    EXPECT_EQ(s.ReadBoneImage(whole.bytes.data(), c.keep), c.ok);
    EXPECT_EQ(s.GetShapeCount(), c.shapes < 0 ? 1 : c.shapes);
    const murlengine::CBone& b = s.GetBones().GetBone(1);
    // The cut one byte before the end of bone 1 leaves these values at their defaults, so a record
    // is applied only once it has been read whole.
    EXPECT_EQ(b.m_physics, c.secondBoneIn);
    EXPECT_EQ(b.m_mass, c.secondBoneIn ? 2.0f : 1.0f);
    EXPECT_EQ(b.m_upperLimits.z, c.secondBoneIn ? 30.0f : 180.0f);
  }
}

TEST(BoneFileTest, HeaderFaultsChangeNothing) {
  struct Case {
    const char* name;
    BoneFileSpec spec;
  } cases[] = {{"tag", ThreeBonesThreeShapes()},
               {"version", ThreeBonesThreeShapes()},
               {"bone count", ThreeBonesThreeShapes()}};
  // Each case spoils one header field. The last one announces 2 bones to a skeleton of 3, although
  // three records still follow.
  cases[0].spec.tag = "BOM";
  cases[1].spec.version = 1;
  cases[2].spec.boneCount = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSkeleton s;
    Fresh(s, 3);
    const auto bytes = omrtest::WriteBoneFile(c.spec).bytes;
    EXPECT_FALSE(s.ReadBoneImage(bytes.data(), bytes.size()));
    // Bone 1's flag is set in the file, so finding it off shows that no record was applied.
    EXPECT_FALSE(s.GetBones().GetBone(1).m_physics);
    EXPECT_EQ(s.GetShapeCount(), 0);
  }
}

TEST(BoneFileTest, IndexListsAreSortedAndBounded) {
  BoneFileSpec spec;
  spec.bones.resize(1);
  spec.shapes = {BoneShapeRecord{0, {}, {}, 1.0f, 0, {5, 2, 5, 1}}};
  CSkeleton s;
  Fresh(s, 1);
  auto bytes = omrtest::WriteBoneFile(spec).bytes;
  ASSERT_TRUE(s.ReadBoneImage(bytes.data(), bytes.size()));
  // Sorted, with the second 5 dropped.
  EXPECT_EQ(s.GetShapes().Get(0).m_indices, (std::vector<int32_t>{1, 2, 5}));

  // A count of 2^30 in a 60-byte file (no bones, one entry) fails before anything is reserved
  // (the sanitizer build would abort on a 4 GiB allocation); so does a negative count.
  CSkeleton none;
  // The skeleton none has no bones, so the file must hold none either for the reader to get as far
  // as the shape.
  spec.bones.clear();
  spec.shapes[0].indices = {1};
  for (int32_t count : {1 << 30, -1}) {
    SCOPED_TRACE(count);
    // Replaces only the count that is written; the list still holds its single entry.
    spec.shapes[0].indexCount = count;
    bytes = omrtest::WriteBoneFile(spec).bytes;
    // 12 bytes of header, 4 of shape count, 40 of fixed shape fields and 4 for the one entry.
    EXPECT_EQ(bytes.size(), 60u);
    EXPECT_FALSE(none.ReadBoneImage(bytes.data(), bytes.size()));
    // The shape whose list failed is not added half-read.
    EXPECT_EQ(none.GetShapeCount(), 0);
  }
}

TEST(BoneFileTest, SaveThenLoadGivesTheSameValues) {
  CSkeleton a;
  Fresh(a, 3);
  const auto in = omrtest::WriteBoneFile(ThreeBonesThreeShapes()).bytes;
  ASSERT_TRUE(a.ReadBoneImage(in.data(), in.size()));
  // A script-made shape with an unsorted list is written sorted.
  CBoneCollisionShape extra;
  extra.m_kind = 3;
  // 9, -2, 9: out of order, with a duplicate and a negative entry, which is kept like the others.
  extra.AddIndex(9);
  extra.AddIndex(-2);
  extra.AddIndex(9);
  a.GetShapes().Add(extra);
  const auto image = a.MakeBoneImage();

  CSkeleton b;
  Fresh(b, 3);
  ASSERT_TRUE(b.ReadBoneImage(image.data(), image.size()));
  for (int32_t i = 0; i < 3; ++i) {
    const auto& x = a.GetBones().GetBone(i);
    const auto& y = b.GetBones().GetBone(i);
    EXPECT_EQ(x.m_physics, y.m_physics);
    EXPECT_EQ(x.m_lowerLimits.y, y.m_lowerLimits.y);
    EXPECT_EQ(x.m_upperLimits.x, y.m_upperLimits.x);
    EXPECT_EQ(x.m_drag, y.m_drag);
    EXPECT_EQ(x.m_mass, y.m_mass);
    EXPECT_EQ(x.m_collisionDamping, y.m_collisionDamping);
  }
  // Bone 1's flag 7 was written as 1.
  EXPECT_EQ(image[12 + 40], 1);
  // Fatal on a wrong count, since the loop below indexes all four shapes in both lists.
  ASSERT_EQ(b.GetShapeCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    const auto& x = a.GetShapes().Get(i);
    const auto& y = b.GetShapes().Get(i);
    EXPECT_EQ(x.m_kind, y.m_kind);
    EXPECT_EQ(x.m_bone, y.m_bone);
    EXPECT_EQ(x.m_radius, y.m_radius);
    EXPECT_EQ(x.m_points[0].z, y.m_points[0].z);
    EXPECT_EQ(x.m_points[1].x, y.m_points[1].x);
    // This covers the script-made shape too, so by now the list held in a is itself sorted and
    // free of duplicates.
    EXPECT_EQ(x.m_indices, y.m_indices);
  }
  EXPECT_EQ(b.GetShapes().Get(2).m_indices, (std::vector<int32_t>{4, 8}));
  EXPECT_EQ(b.GetShapes().Get(3).m_indices, (std::vector<int32_t>{-2, 9}));
}

TEST(BoneCollisionShapeTest, SpheresMeetOnlyAsKindZero) {
  murlengine::CBoneList bones;
  ASSERT_TRUE(bones.Create({-1}));
  // Composes the bone transforms that Intersect is given through the list. The single root has its
  // default pose.
  bones.UpdateDualQuaternions();
  struct Case {
    const char* name;
    int32_t kindA, kindB;
    math::Vector3 a, b;
    bool hit;
    math::Vector3 push;
  } cases[] = {
      {"coincident centres", 0, 0, {1, 1, 1}, {1, 1, 1}, true, {0, 0, 0}},
      {"overlap", 0, 0, {0.5f, 0, 0}, {0, 0, 0}, true, {1.5f, 0, 0}},
      {"touching", 0, 0, {2, 0, 0}, {0, 0, 0}, true, {0, 0, 0}},
      {"apart", 0, 0, {2.5f, 0, 0}, {0, 0, 0}, false, {9, 9, 9}},
      {"kind 1 first", 1, 0, {0, 0, 0}, {0, 0, 0}, false, {9, 9, 9}},
      {"kind 1 second", 0, 1, {0, 0, 0}, {0, 0, 0}, false, {9, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBoneCollisionShape a, b;
    a.m_kind = c.kindA;
    b.m_kind = c.kindB;
    a.m_points[0] = c.a;
    b.m_points[0] = c.b;
    // The radii add up to 2. Centres 0.5 apart overlap by 2 - 0.5 = 1.5, and the push points from
    // b towards a. At distance 2 the push is zero but it is still a hit; coincident centres have
    // no direction and also give zero.
    a.m_radius = b.m_radius = 1.0f;
    a.m_bone = 0;
    b.m_bone = 5;  // outside: the identity
    // A marker value: the cases without a hit expect it back, so push is written only on a hit.
    math::Vector3 push{9, 9, 9};
    EXPECT_EQ(a.Intersect(b, bones, push), c.hit);
    EXPECT_FLOAT_EQ(push.x, c.push.x);
    EXPECT_FLOAT_EQ(push.y, c.push.y);
    EXPECT_FLOAT_EQ(push.z, c.push.z);
  }
}

TEST(BoneCollisionShapeTest, ListRemovesOnlyInside) {
  murlengine::CBoneCollisionShapeList list;
  for (int k = 0; k < 3; ++k) {
    CBoneCollisionShape s;
    s.m_kind = k;
    list.Add(s);
  }
  // One past the end and -1 are both refused, and the list keeps its three shapes.
  EXPECT_FALSE(list.Remove(3));
  EXPECT_FALSE(list.Remove(-1));
  EXPECT_TRUE(list.Remove(1));
  ASSERT_EQ(list.GetCount(), 2);
  // The shapes behind the removed one move down, so indices held by a caller shift.
  EXPECT_EQ(list.Get(1).m_kind, 2);
}

/* ===== through the resource manager ===== */

class BoneFileFolderTest : public ::testing::Test {
 protected:
  // Names on this side use forward slashes, while the model names given to the skeleton use
  // backslashes; both reach the same file.
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    m_folder.Write(name, bytes);
  }
  std::vector<uint8_t> Read(const std::string& name) { return m_folder.Read(name); }
  std::filesystem::path Loose(const std::string& name) { return m_folder.Loose(name); }

  omrtest::LooseFolderManager m_folder;
  // Has to stay below m_folder, because members are initialised in the order they are declared and
  // this one calls into it.
  murlengine::CResourceManager* m_manager = m_folder.Get();
};

TEST_F(BoneFileFolderTest, CreateReadsTheFileBesideTheModel) {
  CSkeleton s;
  // No file: defaults.
  ASSERT_TRUE(s.CreateFromParents(Chain(3), "m\\m.pol", m_manager));
  // The suffix is added to the whole model name, and .pol is not replaced.
  EXPECT_EQ(s.GetBoneFileName(), "m\\m.pol.bone");
  EXPECT_FALSE(s.HasPhysics());
  EXPECT_EQ(s.GetShapeCount(), 0);

  Write("m/m.pol.bone", omrtest::WriteBoneFile(ThreeBonesThreeShapes()).bytes);
  // Creating again on the same skeleton rebuilds the bones and looks for the file anew.
  ASSERT_TRUE(s.CreateFromParents(Chain(3), "m\\m.pol", m_manager));
  EXPECT_TRUE(s.HasPhysics());
  EXPECT_EQ(s.GetShapeCount(), 3);

  // A file for 3 bones on a model of 4 fails, with the bones built.
  EXPECT_FALSE(s.CreateFromParents(Chain(4), "m\\m.pol", m_manager));
  // The bones are built before the file is read, so a false return does not mean an empty
  // skeleton.
  EXPECT_EQ(s.GetBoneCount(), 4);
}

TEST_F(BoneFileFolderTest, SaveLandsWhereTheReaderLooks) {
  CSkeleton s;
  ASSERT_TRUE(s.CreateFromParents(Chain(3), "m\\m.pol", m_manager));
  // Values unlike the defaults, so that the second skeleton below can have them only from the
  // saved file.
  s.GetBones().GetBone(2).m_physics = true;
  s.GetBones().GetBone(2).m_drag = 0.125f;
  s.GetShapes().Add(CBoneCollisionShape{});
  std::filesystem::create_directories(Loose("m"));
  ASSERT_TRUE(s.SaveBoneFile(m_manager));
  EXPECT_EQ(Read("m/m.pol.bone"), s.MakeBoneImage());

  CSkeleton t;
  ASSERT_TRUE(t.CreateFromParents(Chain(3), "m\\m.pol", m_manager));
  EXPECT_TRUE(t.HasPhysics());
  EXPECT_EQ(t.GetBones().GetBone(2).m_drag, 0.125f);
  EXPECT_EQ(t.GetShapeCount(), 1);
}

TEST_F(BoneFileFolderTest, NamesLeavingTheFolderAreRefused) {
  // A step to the parent folder, a path from the root and a path with a drive letter.
  for (const char* pol : {"..\\x", "\\abs\\m.pol", "C:\\m.pol"}) {
    SCOPED_TRACE(pol);
    CSkeleton s;
    EXPECT_FALSE(s.CreateFromParents(Chain(1), pol, m_manager));
    // The refusal holds for writing as well, even though the failed create came first.
    EXPECT_FALSE(s.SaveBoneFile(m_manager));
  }
  // Where the first name would have landed, one level above the folder of loose files.
  EXPECT_FALSE(std::filesystem::exists(m_folder.Root() / "x.bone"));
}

}  // namespace
