// Vertex writers: corners merged by every field of the order, NaN coordinates in the index, and
// the bytes of the model vertex for each combination of fields.
#include "engine3d/render/write_vertex.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine3d/model/poly_data.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/texture_fakes.h"

namespace {

using murlengine::CPolyData;
using murlengine::CPolyVertex;
using murlengine::CWriteVertex;
using murlengine::CWriteVertexList;
using murlengine::ModelVertex;
using murlengine::VertexFields;

// Each field holds a value of its own, and the six coordinates all differ, so a field that is
// skipped or swapped shows up. The 0.9 used by the cases is not among them.
CPolyVertex Corner() {
  CPolyVertex c;
  c.m_vertex = 1;
  c.m_corner = 2;
  c.m_colour = 0x80112233u;
  c.m_cornerByte = 7;
  c.m_uv[0][0] = 0.1f, c.m_uv[0][1] = 0.2f;
  c.m_uv[1][0] = 0.3f, c.m_uv[1][1] = 0.4f;
  c.m_uv[2][0] = 0.5f, c.m_uv[2][1] = 0.6f;
  return c;
}

TEST(WriteVertexList, OneDifferingFieldMakesTwoVerticesNoneMakesOne) {
  struct Case {
    std::string field;
    std::function<void(CPolyVertex&, std::vector<int32_t>&)> change;
  };
  // The bone count case adds a 0. Unused bone slots are also written as 0, yet the longer list
  // must still count as another vertex.
  const std::vector<Case> cases = {
      {"none", [](CPolyVertex&, std::vector<int32_t>&) {}},
      {"vertex index", [](CPolyVertex& c, std::vector<int32_t>&) { c.m_vertex = 0; }},
      {"corner index", [](CPolyVertex& c, std::vector<int32_t>&) { c.m_corner = 3; }},
      {"colour", [](CPolyVertex& c, std::vector<int32_t>&) { c.m_colour = 0xFF112233u; }},
      {"corner byte", [](CPolyVertex& c, std::vector<int32_t>&) { c.m_cornerByte = 8; }},
      {"set 1 u", [](CPolyVertex& c, std::vector<int32_t>&) { c.m_uv[0][0] = 0.9f; }},
      {"set 1 v", [](CPolyVertex& c, std::vector<int32_t>&) { c.m_uv[0][1] = 0.9f; }},
      {"set 2 u", [](CPolyVertex& c, std::vector<int32_t>&) { c.m_uv[1][0] = 0.9f; }},
      {"set 2 v", [](CPolyVertex& c, std::vector<int32_t>&) { c.m_uv[1][1] = 0.9f; }},
      {"set 3 u", [](CPolyVertex& c, std::vector<int32_t>&) { c.m_uv[2][0] = 0.9f; }},
      {"set 3 v", [](CPolyVertex& c, std::vector<int32_t>&) { c.m_uv[2][1] = 0.9f; }},
      {"bone index", [](CPolyVertex&, std::vector<int32_t>& b) { b[1] = 5; }},
      {"bone count", [](CPolyVertex&, std::vector<int32_t>& b) { b.push_back(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const CPolyVertex first = Corner();
    CPolyVertex second = Corner();
    std::vector<int32_t> bones = {3, 4};
    c.change(second, bones);
    CWriteVertexList list;
    EXPECT_EQ(list.Add(CWriteVertex(&first, {3, 4})), 0);
    // One number serves three checks: for a changed field it is 1, so the second vertex gets index
    // 1, the list holds 2 and one of the two Less calls is true. For none it is 0: index 0, a
    // count of 1 and no lesser vertex.
    const int32_t expected = c.field == "none" ? 0 : 1;
    EXPECT_EQ(list.Add(CWriteVertex(&second, bones)), expected);
    EXPECT_EQ(list.Add(CWriteVertex(&first, {3, 4})), 0);  // found again after the insert
    EXPECT_EQ(list.GetCount(), size_t(expected + 1));
    // The order stays strict: exactly one of the two differing vertices is the lesser.
    const CWriteVertex a(&first, {3, 4}), b(&second, bones);
    EXPECT_EQ(int(a.Less(b)) + int(b.Less(a)), expected);
  }
}

TEST(WriteVertexList, ZeroSignsAndNaNCoordinatesKeepOneOrder) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The vector is at its full size before pointers into it are taken, because growing it would
  // move the corners.
  std::vector<CPolyVertex> corners(6, Corner());
  corners[0].m_uv[0][0] = 0.0f;
  corners[1].m_uv[0][0] = -0.0f;  // equal under <: the same vertex as 0
  corners[2].m_uv[0][0] = nan;
  corners[3].m_uv[0][0] = -nan;  // a NaN of either sign equals a NaN
  corners[4].m_uv[0][0] = std::numeric_limits<float>::infinity();
  corners[5].m_uv[2][1] = nan;
  CWriteVertexList list;
  std::vector<int32_t> indices;
  // Many inserts around the NaNs, so a broken order would upset the tree (the sanitizers and the
  // lookups below see it).
  for (int round = 0; round < 3; ++round)
    for (const CPolyVertex& c : corners) indices.push_back(list.Add(CWriteVertex(&c, {})));
  // The 18 calls to Add leave four vertices: zero, NaN, infinity, and the corner with NaN in set
  // 3, whose set 1 is still 0.1 and 0.2.
  EXPECT_EQ(list.GetCount(), 4u);
  EXPECT_EQ(std::vector<int32_t>(indices.begin(), indices.begin() + 6),
            (std::vector<int32_t>{0, 0, 1, 1, 2, 3}));
  for (size_t i = 6; i < indices.size(); ++i) EXPECT_EQ(indices[i], indices[i % 6]);
  const CWriteVertex number(&corners[4], {}), notNumber(&corners[2], {});
  EXPECT_TRUE(number.Less(notNumber));  // NaN above infinity
  EXPECT_FALSE(notNumber.Less(number));
  // A missing corner reads as indices -1 and so comes before every real one.
  EXPECT_TRUE(CWriteVertex(nullptr, {}).Less(number));
}

/* ===== writing ===== */

class WriteVerticesTest : public omrtest::ErrorQueueTest {
 protected:
  void SetUp() override {
    ErrorQueueTest::SetUp();
    // The sample model: vertex 0 weighs bones 1 and 2 by 0.75 and 0.25.
    omrtest::PolSpec spec = omrtest::SamplePol(5);
    spec.objects[0].vertices[0].weights = {{1, 0.75f}, {2, 0.25f}};
    Load(spec);
  }
  void Load(const omrtest::PolSpec& spec) {
    if (m_data) m_data->Release();
    const std::vector<uint8_t> pol = omrtest::MakePol(spec);
    m_data = new CPolyData("m", &m_textures, nullptr);
    ASSERT_TRUE(
        m_data->Load(pol.data(), pol.size(), nullptr, 0, "m\\m.pol", nullptr, nullptr, false))
        << Reported();
    // Tests count on these sizes: index 4 is the first one outside the vertex records, and
    // CornerOf needs a corner 0.
    ASSERT_EQ(m_data->GetVertices().size(), 4u);
    ASSERT_FALSE(m_data->GetCorners().empty());
  }
  void TearDown() override {
    // The model was given a pointer to m_textures, so it is released here, while that member still
    // exists.
    if (m_data) m_data->Release();
    ErrorQueueTest::TearDown();
  }

  // Writes the list and answers the vertices.
  std::vector<ModelVertex> Write(const CWriteVertexList& list, VertexFields fields) {
    // WriteVertices takes a bare pointer and no length, so the buffer is sized from the list.
    // Vertices come out in the order of their indices.
    std::vector<ModelVertex> out(list.GetCount());
    EXPECT_TRUE(list.WriteVertices(out.data(), *m_data, fields));
    return out;
  }

  CPolyVertex CornerOf(int32_t vertex) {
    CPolyVertex c = Corner();
    c.m_vertex = vertex;
    c.m_corner = 0;
    return c;
  }

  omrtest::AnyNameTextureManager m_textures;
  CPolyData* m_data = nullptr;
};

TEST_F(WriteVerticesTest, EveryFieldAtItsOffset) {
  const CPolyVertex corner = CornerOf(0);
  CWriteVertexList list;
  list.Add(CWriteVertex(&corner, {3, 9}));
  const ModelVertex v =
      Write(list, {.texCoord2 = true, .tangent = true, .lapping = true, .skinned = true})[0];
  // The position is looked up by vertex index, the normal and tangent by corner index. Twelve
  // bytes are three floats, compared bit for bit.
  const float* normal = m_data->GetCorners()[0].m_normal;
  EXPECT_EQ(std::memcmp(v.position, m_data->GetVertices()[0].m_position, 12), 0);
  EXPECT_EQ(std::memcmp(v.normal, normal, 12), 0);
  const auto& tangent = m_data->GetTangents().at(0);
  ASSERT_NE(tangent, (std::array<float, 3>{0, 0, 0}));  // the normal map asked for tangents
  EXPECT_EQ(std::memcmp(v.tangent, tangent.data(), 12), 0);
  EXPECT_EQ(v.colour0, 0x80112233u);  // unchanged
  EXPECT_EQ(v.colour1, 0x07000000u);  // the corner byte on top
  EXPECT_EQ((std::vector<float>{v.uv1[0], v.uv1[1], v.uv2[0], v.uv2[1], v.uv3[0], v.uv3[1]}),
            (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
  // The bone numbers come from the vertex's own list, 3 and 9, not from the model's bones 1 and 2;
  // the weights 0.75 and 0.25 do come from the model. Slots past the list are 0.
  EXPECT_EQ((std::vector<uint8_t>(v.bones, v.bones + 4)), (std::vector<uint8_t>{3, 9, 0, 0}));
  EXPECT_EQ((std::vector<float>(v.weights, v.weights + 4)),
            (std::vector<float>{0.75f, 0.25f, 0.0f, 0.0f}));
}

TEST_F(WriteVerticesTest, FieldsLeftOutWriteTheirNeutralValues) {
  const CPolyVertex weighted = CornerOf(0), unweighted = CornerOf(2);
  CWriteVertexList list;
  list.Add(CWriteVertex(&weighted, {3, 9}));
  list.Add(CWriteVertex(&unweighted, {4}));
  // Every flag off: no tangent, colour 1 all bits set, no sets 2 and 3, no bones.
  for (const ModelVertex& v : Write(list, {})) {
    EXPECT_EQ((std::vector<float>(v.tangent, v.tangent + 3)), (std::vector<float>(3, 0.0f)));
    // The corner byte is 7 here as well, but with the flags off it does not reach colour 1.
    EXPECT_EQ(v.colour1, 0xFFFFFFFFu);
    EXPECT_EQ((std::vector<float>{v.uv2[0], v.uv2[1], v.uv3[0], v.uv3[1]}),
              (std::vector<float>(4, 0.0f)));
    EXPECT_EQ((std::vector<uint8_t>(v.bones, v.bones + 4)), (std::vector<uint8_t>(4, 0)));
    // Vertex 0 weighs 0.75 and 0.25 in the model. Without skinning that is ignored and the first
    // slot takes the whole weight.
    EXPECT_EQ((std::vector<float>(v.weights, v.weights + 4)),
              (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f}));
  }
  // Skinned, a record without weights (only a model without bones has one) still weighs 1 on its
  // first slot.
  omrtest::PolSpec spec = omrtest::SamplePol(5);
  spec.bones.clear();
  spec.objects[0].vertices[2].weights.clear();
  Load(spec);
  ASSERT_TRUE(m_data->GetVertices()[2].m_weights.empty());
  // The list filled before the reload is written against the new model, since its corners hold
  // record indices that are looked up at writing. Index 1 is the second vertex added.
  const ModelVertex v = Write(list, {.skinned = true})[1];
  EXPECT_EQ(v.bones[0], 4);
  EXPECT_EQ((std::vector<float>(v.weights, v.weights + 4)),
            (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(WriteVerticesTest, ABoneWithoutPaletteSlotWeighsNothing) {
  const CPolyVertex corner = CornerOf(0);
  CWriteVertexList list;
  list.Add(CWriteVertex(&corner, {-1, 6}));
  const ModelVertex v = Write(list, {.skinned = true})[0];
  // The -1 in the first slot is written as bone 0 with weight 0. The remaining 0.25 is not scaled
  // up, so the weights add up to 0.25 and not to 1.
  EXPECT_EQ((std::vector<uint8_t>(v.bones, v.bones + 4)), (std::vector<uint8_t>{0, 6, 0, 0}));
  EXPECT_EQ((std::vector<float>(v.weights, v.weights + 4)),
            (std::vector<float>{0.0f, 0.25f, 0.0f, 0.0f}));
}

TEST_F(WriteVerticesTest, EmptyListWritesNothingAndABadRecordFails) {
  CWriteVertexList list;
  // Room for one vertex: 36 bytes of position, normal and tangent, 8 of colours, 24 of texture
  // coordinates, 4 of bones and 16 of weights make 88.
  uint8_t guard[88];
  std::memset(guard, 0xAB, sizeof guard);
  EXPECT_TRUE(list.WriteVertices(guard, *m_data, {}));
  EXPECT_EQ(guard[0], 0xAB);
  EXPECT_EQ(guard[87], 0xAB);
  CPolyVertex outside = CornerOf(4);  // the model has four vertex records
  list.Add(CWriteVertex(&outside, {}));
  // Add takes the corner without a model to check it against, so the bad index is found only when
  // the list is written.
  EXPECT_FALSE(list.WriteVertices(guard, *m_data, {}));
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.Add(CWriteVertex(&outside, {})), 0);
}

}  // namespace
