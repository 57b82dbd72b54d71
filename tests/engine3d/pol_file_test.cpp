// POL model files read through the fixture writer: every version's fields, weight rules, bone
// links, the one message, and damaged images.
#include "engine3d/model/pol_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/core/error_queue.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/pol_writer.h"
#include "support/message_capture.h"

namespace {

using murlengine::CPOLData;
using murlengine::CPOLFace;
using omrtest::PolSpec;
using omrtest::SamplePol;

// Builds the image in memory and loads it from there. The byte buffer dies when this returns, so
// what the tests read from data afterwards has to be held by data itself.
bool Load(CPOLData& data, const PolSpec& spec) {
  const auto bytes = omrtest::MakePol(spec);
  return data.Load(bytes.data(), bytes.size());
}

using POLFileTest = omrtest::ErrorQueueTest;

// Runs one sample through versions 0 to 5, with expectations switching at the version where a
// field enters the format. ASSERT is used where later lines index into a result, since a failed
// ASSERT leaves the test before the bad access.
TEST_F(POLFileTest, EveryVersionReadsItsFields) {
  for (uint32_t version = 0; version <= 5; ++version) {
    SCOPED_TRACE(version);
    CPOLData data;
    ASSERT_TRUE(Load(data, SamplePol(version)));
    EXPECT_EQ(data.GetVersion(), version);

    const auto& materials = data.GetMaterials();
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0].name, "body");
    EXPECT_TRUE(materials[0].flag);   // a child (list form) or the stored flag (tree form)
    EXPECT_FALSE(materials[1].flag);  // no child, flag 0
    ASSERT_EQ(materials[0].children.size(), 1u);
    EXPECT_EQ(materials[0].children[0].name, "child");
    EXPECT_FALSE(materials[0].children[0].flag);
    ASSERT_EQ(materials[0].textures.size(), 2u);
    EXPECT_EQ(materials[0].textures[1].name, "body_n.png");
    EXPECT_EQ(materials[0].textures[1].slot, 8);
    const float* values = materials[0].textures[0].values;
    // Texture values are read from version 3 on; older versions leave both at 1.0.
    EXPECT_EQ(values[0], version >= 3 ? 1.5f : 1.0f);
    EXPECT_EQ(values[1], version >= 3 ? 0.25f : 1.0f);

    // The empty entry (-1) adds nothing; the dropped block of versions 0-1 adds nothing.
    ASSERT_EQ(data.GetObjects().size(), 1u);
    const auto& object = data.GetObjects()[0];
    EXPECT_EQ(object.name, "mesh");
    EXPECT_EQ(object.hasSecondSet, version >= 1);
    EXPECT_EQ(object.hasThirdSet, version >= 3);
    // The bools add as 0 or 1, so the expected set count is 3 for version 0, 4 for versions 1 and
    // 2, and 5 from version 3.
    EXPECT_EQ(object.coords.size(), 3u + (version >= 1) + (version >= 3));

    float x, y, z;
    std::vector<int32_t> bones;
    std::vector<float> weights;
    // The arguments are object index, then vertex index. The results are 1, 2 and 3 times 0.0254,
    // the scale applied to positions on load.
    ASSERT_TRUE(data.GetVertex(0, 1, x, y, z, bones, weights));
    EXPECT_FLOAT_EQ(x, 0.0254f);
    EXPECT_FLOAT_EQ(y, 0.0508f);
    EXPECT_FLOAT_EQ(z, 0.0762f);
    EXPECT_EQ(bones, std::vector<int32_t>{0});
    EXPECT_EQ(weights, std::vector<float>{1.0f});
    // Emptied so that the next comparison sees one call's results, whether the getter appends or
    // replaces.
    bones.clear(), weights.clear();
    ASSERT_TRUE(data.GetVertex(0, 0, x, y, z, bones, weights));
    EXPECT_EQ(bones, (std::vector<int32_t>{0, 1}));
    // The object has vertices 0 to 3 and is the sole object, so vertex 4 and object 1 are both
    // just past the end and must be refused.
    EXPECT_FALSE(data.GetVertex(0, 4, x, y, z, bones, weights));
    EXPECT_FALSE(data.GetVertex(1, 0, x, y, z, bones, weights));

    // Faces are sorted by their lowest y: the second written (down to y -1) comes first.
    ASSERT_EQ(object.faces.size(), 2u);
    EXPECT_FLOAT_EQ(object.faces[0].lowestY, -0.0254f);
    EXPECT_EQ(object.faces[1].lowestY, 0.0f);
    CPOLFace face;
    // The face index counts in the sorted order, not the file order, so index 1 here is the face
    // written first.
    ASSERT_TRUE(data.GetFace(0, 1, face));  // the first written
    EXPECT_EQ(face.corners[0].vertex, 3);   // corners come back reversed
    EXPECT_EQ(face.corners[2].vertex, 0);
    // Versions 0 and 1 take colours from a float table and come out opaque. From version 2 the
    // table holds packed colours, and the top byte is replaced by an alpha from a separate table.
    const uint32_t colour0 = version >= 2 ? 0xFF102030u : 0xFFFF7F00u;
    const uint32_t colour1 = version >= 2 ? 0x80405060u : 0xFF003FFFu;
    // Worked for version 2 and up: 0x80405060 loses its own 0x80, keeps 0x405060 and gains alpha
    // 0x40, giving 0x40405060. The next check gives 0xC0102030 in the same way.
    EXPECT_EQ(face.corners[1].colour, version >= 2 ? (colour1 & 0xFFFFFFu) | 0x40000000u : colour1);
    EXPECT_EQ(face.corners[0].colour, version >= 2 ? (colour0 & 0xFFFFFFu) | 0xC0000000u : colour0);
    EXPECT_EQ(face.corners[2].cornerByte, version >= 3 ? 9 : 0);
    EXPECT_EQ(face.corners[0].cornerByte, version >= 3 ? 3 : 0);
    ASSERT_TRUE(data.GetFace(0, 0, face));
    EXPECT_EQ(face.subMaterial, 1);
    EXPECT_EQ(face.corners[0].coord[0], 2);
    EXPECT_FALSE(data.GetFace(0, 2, face));

    // Rotations are stored w first and held w last; positions are scaled.
    ASSERT_EQ(data.GetBones().size(), 2u);
    const auto& root = data.GetBones()[0].pose;
    // An identity rotation, stored as 1, 0, 0, 0 and held as 0, 0, 0, 1. Copying the four floats
    // straight across would fail here.
    EXPECT_EQ(std::vector<float>(root.rotation, root.rotation + 4),
              (std::vector<float>{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(root.translation[1], 10 * 0.0254f);
    // A parent is named by bone id, which has to be looked up to get a position in the bone list.
    EXPECT_EQ(data.FindBoneIndex(data.GetBones()[1].parentId), 0);
    EXPECT_EQ(data.FindBoneIndex(data.GetBones()[0].parentId), -1);  // an unknown parent: root
  }
}

TEST_F(POLFileTest, FloatColoursAndAlphasMakeTheCornerColour) {
  PolSpec v0 = SamplePol(0);
  v0.objects[0].floatColours[0] = {0.5f, 0.25f, 1.0f};
  CPOLData data;
  ASSERT_TRUE(Load(data, v0));
  // Channels are multiplied by 255 and truncated: 0.5 gives 127.5 and so 0x7F, 0.25 gives 63.75
  // and so 0x3F. Rounding would give 0x80 and 0x40. Spec face 0 is held as face 1 because of the
  // sort by lowest y.
  EXPECT_EQ(data.GetObjects()[0].faces[1].corners[0].colour, 0xFF7F3FFFu);

  // Alpha 0x40 over 0xFF102030; an empty colour table gives white under the alpha.
  PolSpec v2 = SamplePol(2);
  // Points this corner at the 0x40 alpha; the unedited sample gives it 0xC0.
  v2.objects[0].faces[0].alpha[0] = 0;
  CPOLData withColours;
  ASSERT_TRUE(Load(withColours, v2));
  EXPECT_EQ(withColours.GetObjects()[0].faces[1].corners[0].colour, 0x40102030u);
  // The faces keep their colour indices, yet the load must succeed: an index is out of range only
  // against a table that has entries.
  v2.objects[0].colours.clear();
  CPOLData white;
  ASSERT_TRUE(Load(white, v2));
  EXPECT_EQ(white.GetObjects()[0].faces[1].corners[0].colour, 0x40FFFFFFu);
}

TEST_F(POLFileTest, WeightsAreNormalisedAndCutToFour) {
  struct Case {
    const char* name;
    std::vector<float> stored;
    std::vector<float> want;  // in the order held
    std::vector<int32_t> ids;
  };
  const Case cases[] = {
      {"0.97 kept", {0.5f, 0.47f}, {0.5f, 0.47f}, {0, 1}},
      {"2.0 halved", {1.5f, 0.5f}, {0.75f, 0.25f}, {0, 1}},
      {"0.9 rescaled", {0.45f, 0.45f}, {0.5f, 0.5f}, {0, 1}},
      {"four kept as read", {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}, {0, 1, 2, 3}},
      {"six: the top four summing to 1",
       {0.1f, 0.3f, 0.05f, 0.2f, 0.25f, 0.1f},
       {0.3f / 0.85f, 0.25f / 0.85f, 0.2f / 0.85f, 0.1f / 0.85f},
       {1, 4, 3, 0}},
      {"six summing to 0 stay", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    PolSpec spec = SamplePol(2);
    auto& weights = spec.objects[0].vertices[0].weights;
    weights.clear();
    // Ids start at 10 to match no bone in the sample, so the ids column is an offset from 10 that
    // shows which stored weight ended up where.
    for (size_t i = 0; i < c.stored.size(); ++i) weights.push_back({int16_t(10 + i), c.stored[i]});
    CPOLData data;
    ASSERT_TRUE(Load(data, spec)) << c.name;
    const auto& held = data.GetObjects()[0].vertices[0].weights;
    ASSERT_EQ(held.size(), c.want.size()) << c.name;
    for (size_t i = 0; i < held.size(); ++i) {
      EXPECT_NEAR(held[i].weight, c.want[i], 1e-6) << c.name << " " << i;
      EXPECT_EQ(held[i].boneId, 10 + c.ids[i]) << c.name << " " << i;
      EXPECT_EQ(held[i].boneIndex, -1) << c.name;  // no bone has ids from 10
    }
  }
}

TEST_F(POLFileTest, BoneLinksAndTheVertexWithoutWeight) {
  PolSpec spec = SamplePol(5);
  spec.bones.push_back({"twin", 1, 2, {0, 0, 0}, {1, 0, 0, 0}});  // a second bone with id 1
  // A weight naming an unknown bone is accepted and gets index -1. That differs from a vertex with
  // no weight at all, which fails further down.
  spec.objects[0].vertices[2].weights[0].boneId = 77;
  CPOLData linked;
  ASSERT_TRUE(Load(linked, spec));
  const auto& vertices = linked.GetObjects()[0].vertices;
  EXPECT_EQ(vertices[1].weights[0].boneIndex, 0);  // the first bone with id 1
  EXPECT_EQ(vertices[2].weights[0].boneIndex, -1);
  EXPECT_EQ(linked.FindBoneIndex(1), 0);
  // Ids in no order, one given twice: the first bone of an id is found.
  PolSpec unordered = omrtest::SkeletonPol({-1, -1, -1, -1});
  // Neither sorted nor unique, and -2 is a real id here. A lookup that assumes ascending ids,
  // treats negatives as missing or returns the last duplicate would fail.
  const int32_t idOf[] = {9, 4, -2, 4};
  for (size_t i = 0; i < 4; ++i) unordered.bones[i].id = idOf[i];
  CPOLData ids;
  ASSERT_TRUE(Load(ids, unordered));
  EXPECT_EQ(ids.FindBoneIndex(4), 1);
  EXPECT_EQ(ids.FindBoneIndex(-2), 2);
  EXPECT_EQ(ids.FindBoneIndex(9), 0);
  EXPECT_EQ(ids.FindBoneIndex(-1), -1);

  // The two raw bytes must appear as one full-width space in the message, which shows that the
  // name is converted from its multibyte encoding.
  spec.objects[0].name = "Hand\xA1\xA1";
  spec.objects[0].vertices[3].weights.clear();
  omrtest::MessageCapture boxes;
  CPOLData unlinked;
  EXPECT_FALSE(Load(unlinked, spec));
  // Errors are queued during the load, so they must be flushed, with the capture already alive,
  // before the text can be read. The message says that POL data with bones contained a vertex with
  // no bone link, then names the object.
  murlengine::FlushErrors();
  EXPECT_EQ(boxes.LastText(),
            "ボーンが存在するPOLデータにおいて、ボーン関連づけが存在しない頂点が含まれていました"
            "\n\nオブジェクト名 = [Hand　]\n");

  // Without bones a vertex may have no weight.
  spec.bones.clear();
  CPOLData boneless;
  EXPECT_TRUE(Load(boneless, spec));
  EXPECT_TRUE(boneless.GetObjects()[0].vertices[3].weights.empty());
}

// A material tree of the given depth, one material per level.
PolSpec Tree(int depth) {
  PolSpec spec = SamplePol(4);
  omrtest::PolMaterial m;
  // Starts at 1 because m is already one level. The tree grows from the innermost material
  // outwards, so Tree(64) wraps it 63 times.
  for (int i = 1; i < depth; ++i) {
    omrtest::PolMaterial parent;
    parent.children = {m};
    m = parent;
  }
  spec.materials = {m};
  return spec;
}

// Material, child, object and dropped-block counts with the top bit set mean an empty list. Other
// negative counts, such as those of vertices, faces and bones, are errors and are tested in
// DamagedImagesFail.
TEST_F(POLFileTest, TopBitCountsReadAsNone) {
  PolSpec materials = SamplePol(5);
  // The list is emptied as well as the count overridden, so that no material bytes are left in the
  // image to be misread as the next section.
  materials.materials.clear();
  materials.materialCount = INT_MIN;
  CPOLData noMaterials;
  ASSERT_TRUE(Load(noMaterials, materials));
  EXPECT_TRUE(noMaterials.GetMaterials().empty());
  EXPECT_EQ(noMaterials.GetObjects().size(), 1u);  // and reading went on

  PolSpec objects = SamplePol(3);
  objects.objects.clear();
  objects.objectCount = -5;
  objects.materials[0].children.clear();
  // In the list form the flag follows from the count being non-zero, so -1 sets it even though no
  // child is read.
  objects.materials[0].childCount = -1;  // the list form: still flagged
  CPOLData noObjects;
  ASSERT_TRUE(Load(noObjects, objects));
  EXPECT_TRUE(noObjects.GetObjects().empty());
  EXPECT_TRUE(noObjects.GetMaterials()[0].flag);
  EXPECT_TRUE(noObjects.GetMaterials()[0].children.empty());
  EXPECT_EQ(noObjects.GetBones().size(), 2u);

  PolSpec block = SamplePol(1);
  block.objects[0].dropped.clear();
  block.objects[0].droppedCount = INT_MIN;
  CPOLData noBlock;
  EXPECT_TRUE(Load(noBlock, block));

  CPOLData deep;
  // The deepest tree accepted; 65 levels is a failing case in DamagedImagesFail.
  EXPECT_TRUE(Load(deep, Tree(64)));
}

TEST_F(POLFileTest, DamagedImagesFail) {
  using Edit = std::function<void(PolSpec&)>;
  // The explicit reference return type matters: without it the lambda would return a copy and the
  // edits would be lost.
  auto object = [](PolSpec& s) -> omrtest::PolObject& { return s.objects[0]; };
  struct Case {
    const char* name;
    // Chosen so that the edited field exists in that version's layout; the dropped block, for
    // example, needs version 0 or 1.
    uint32_t version;
    Edit edit;
  };
  const Case cases[] = {
      {"signature", 5, [](PolSpec& s) { s.tag = "POM"; }},
      {"version 6", 5, [](PolSpec& s) { s.version = 6; }},
      {"version -1 as unsigned", 5, [](PolSpec& s) { s.version = 0xFFFFFFFFu; }},
      {"marker 1", 5, [&](PolSpec& s) { object(s).marker = 1; }},
      {"block holding 2", 1, [&](PolSpec& s) { object(s).blockTag = 2; }},
      {"block entry not 0", 0, [&](PolSpec& s) { object(s).droppedMarker = -1; }},
      {"corner byte index nb", 5, [&](PolSpec& s) { object(s).faces[0].cornerByte[1] = 2; }},
      {"corner byte index -1", 3, [&](PolSpec& s) { object(s).faces[1].cornerByte[0] = -1; }},
      {"colour index past the table", 5, [&](PolSpec& s) { object(s).faces[0].colour[2] = 2; }},
      {"colour index -1", 0, [&](PolSpec& s) { object(s).faces[0].colour[0] = -1; }},
      {"alpha index past the table", 2, [&](PolSpec& s) { object(s).faces[1].alpha[0] = 2; }},
      {"vertex index past the vertices", 5, [&](PolSpec& s) { object(s).faces[0].vertex[2] = 4; }},
      {"negative vertex count", 5, [&](PolSpec& s) { object(s).vertexCount = -1; }},
      {"negative face count", 5, [&](PolSpec& s) { object(s).faceCount = -1; }},
      {"negative weight count", 1,
       [&](PolSpec& s) { object(s).vertices[0].weightCount = INT_MIN; }},
      {"negative int16 weight count", 5,
       [&](PolSpec& s) { object(s).vertices[0].weightCount = -1; }},
      {"negative first-set count", 5, [&](PolSpec& s) { object(s).n1 = -1; }},
      {"negative second-set count", 1, [&](PolSpec& s) { object(s).n2 = -2; }},
      {"negative third-set count", 3, [&](PolSpec& s) { object(s).n3 = INT_MIN; }},
      {"negative colour count", 0, [&](PolSpec& s) { object(s).colourCount = -1; }},
      {"negative alpha count", 2, [&](PolSpec& s) { object(s).alphaCount = -1; }},
      {"negative corner-byte count", 4, [&](PolSpec& s) { object(s).cornerByteCount = -1; }},
      {"negative texture count", 2, [](PolSpec& s) { s.materials[1].textureCount = -1; }},
      {"negative bone count", 5, [](PolSpec& s) { s.boneCount = -1; }},
      // Would need gigabytes if reserved before the bytes are checked.
      {"2^30 vertices", 5, [&](PolSpec& s) { object(s).vertexCount = 1 << 30; }},
      {"2^30 faces", 5, [&](PolSpec& s) { object(s).faceCount = 1 << 30; }},
      {"2^30 bones", 5, [](PolSpec& s) { s.boneCount = 1 << 30; }},
      {"2^30 materials", 4, [](PolSpec& s) { s.materialCount = 1 << 30; }},
      {"a tree 65 deep", 4, [](PolSpec& s) { s = Tree(65); }},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh sample, so a failure comes from its own edit alone.
    PolSpec spec = SamplePol(c.version);
    c.edit(spec);
    CPOLData data;
    EXPECT_FALSE(Load(data, spec)) << c.name;
  }
  CPOLData small;
  PolSpec huge = SamplePol(5);
  huge.objects[0].vertexCount = 1 << 30;
  const auto bytes = omrtest::MakePol(huge);
  // The size passed is at most 100 bytes although the buffer may be longer, so the huge count has
  // to be checked against the given size.
  EXPECT_FALSE(small.Load(bytes.data(), std::min<size_t>(bytes.size(), 100)));
}

TEST_F(POLFileTest, AnImageCutAtAnyFieldFails) {
  for (uint32_t version : {1u, 5u}) {
    const omrtest::PolImage image = omrtest::WritePol(SamplePol(version));
    // Cuts fall on field boundaries, where the fields before the cut are whole and the next is
    // missing. Loading may succeed only when the cut is at the full size.
    for (size_t end : image.fieldEnds) {
      // An exact-size copy, so that a read past the cut is caught.
      std::vector<uint8_t> cut(image.bytes.begin(), image.bytes.begin() + ptrdiff_t(end));
      CPOLData data;
      EXPECT_EQ(data.Load(cut.data(), cut.size()), end == image.bytes.size())
          << "version " << version << " cut at " << end;
    }
    CPOLData none;
    EXPECT_FALSE(none.Load(nullptr, 0));
  }
}

}  // namespace
