// Face packs: palette slots from the used bones, bones outside the slot table, shared corners
// and the vertex span, the bone lists' bounds, and the indexed draw through shader and caster.
#include "engine3d/model/face_pack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine3d/model/collision/primitives.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_mesh.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/shadow_map.h"
#include "graphics/draw_param_block.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/recording_effect_engine.h"
#include "support/engine3d/recording_model_engine.h"
#include "support/engine3d/texture_fakes.h"

namespace {

using murlengine::CFacePack;
using murlengine::CMatrixIndexList;
using murlengine::CMatrixList;
using murlengine::CPolyData;
using murlengine::CPolyMesh;
using murlengine::CWriteVertex;
using murlengine::CWriteVertexList;
using murlengine::ModelVertex;
using Calls = std::vector<std::string>;

// One object whose vertex i is weighted to the bone ids weights[i] (equal weights).
omrtest::PolSpec SkinnedSpec(int32_t boneCount, const std::vector<std::vector<int32_t>>& weights) {
  omrtest::PolSpec spec;
  spec.materials = {omrtest::PolMaterial{}};
  omrtest::PolObject o;
  for (size_t i = 0; i < weights.size(); ++i) {
    omrtest::PolVertex v;
    // Vertex i lies at (i, -2i, 0.5) before loading: x grows and y falls with the index, so the
    // last vertex gives the largest x and the smallest y in the bounds test.
    v.position[0] = float(i);
    v.position[1] = float(i) * -2.0f;
    v.position[2] = 0.5f;
    // The weights of a vertex add up to 1: two bones get 0.5 each. An empty list adds no weight,
    // and the division is never reached.
    for (int32_t id : weights[i]) v.weights.push_back({id, 1.0f / float(weights[i].size())});
    o.vertices.push_back(v);
  }
  o.coords1 = {{0, 0}};
  omrtest::PolFace face;  // vertices 0, 1, 2
  o.faces = {face};
  spec.objects = {o};
  // Bone ids run from 0 and equal the bone's position in the list, so an id of boneCount or more
  // matches no bone.
  for (int32_t id = 0; id < boneCount; ++id) {
    omrtest::PolBone bone;
    bone.name = "b" + std::to_string(id);
    bone.id = id;
    spec.bones.push_back(bone);
  }
  return spec;
}

class FacePackTest : public omrtest::ErrorQueueTest {
 protected:
  void TearDown() override {
    // The data is released while the texture manager it was given still exists. The pointer is
    // null when a test ends before Load.
    if (m_data) m_data->Release();
    ErrorQueueTest::TearDown();
  }
  const CPolyMesh& Load(const omrtest::PolSpec& spec) {
    const std::vector<uint8_t> pol = omrtest::MakePol(spec);
    // Load keeps one data object and does not release an earlier one, so call it at most once in a
    // test. The returned mesh is reached through m_data and must not be used after TearDown.
    m_data = new CPolyData("m", &m_textures, nullptr);
    EXPECT_TRUE(
        m_data->Load(pol.data(), pol.size(), nullptr, 0, "m\\m.pol", nullptr, nullptr, false))
        << Reported();
    EXPECT_EQ(m_data->GetMeshes().size(), 1u);
    return *m_data->GetMeshes()[0];
  }

  // The corner of the pack's first face that refers to the vertex record.
  static const CWriteVertex* CornerOf(const CFacePack& pack, int32_t record, int* at = nullptr) {
    // Corners are looked up by vertex record, so the tests do not depend on the order of corners
    // within the face. at() throws if the pack has no faces.
    const auto& corners = pack.GetFaces().at(0).m_vertices;
    for (int i = 0; i < 3; ++i) {
      if (corners[i].m_corner && corners[i].m_corner->m_vertex == record) {
        if (at) *at = i;
        return &corners[i];
      }
    }
    // The failure is recorded and null returned; BonesOf then gives an empty list and IndexOf
    // gives 0, so the test goes on without touching a missing corner.
    ADD_FAILURE() << "no corner on vertex " << record;
    return nullptr;
  }
  static std::vector<int32_t> BonesOf(const CFacePack& pack, int32_t record) {
    const CWriteVertex* corner = CornerOf(pack, record);
    return corner ? corner->m_bones : std::vector<int32_t>{};
  }
  static int32_t IndexOf(const CFacePack& pack, int32_t record) {
    int at = 0;
    return CornerOf(pack, record, &at) ? pack.GetFaces()[0].m_indices[at] : 0;
  }

  omrtest::AnyNameTextureManager m_textures;
  CPolyData* m_data = nullptr;
};

TEST_F(FacePackTest, PaletteSlotsFollowAscendingBoneOrder) {
  // The used bones 3, 7 and 12 take slots 0, 1 and 2. Vertex 0 lists bones 12 and 3 and so gets
  // slots 2 and 0: its own order is kept, not sorted.
  const CPolyMesh& mesh = Load(SkinnedSpec(13, {{12, 3}, {7}, {3}}));
  ASSERT_EQ(mesh.m_usedBones, (std::vector<int32_t>{3, 7, 12}));
  CFacePack pack;
  ASSERT_TRUE(pack.Create(mesh.m_faces, true, mesh.m_usedBones, *m_data, 9));
  CMatrixIndexList& list = pack.GetIndexList();
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ((std::vector<int32_t>{list.GetIndex(0), list.GetIndex(1), list.GetIndex(2)}),
            (std::vector<int32_t>{3, 7, 12}));
  // An index outside the list also gives 0, which could be a real bone, so the result alone does
  // not tell whether the slot exists.
  EXPECT_EQ(list.GetIndex(-1), 0);
  EXPECT_EQ(list.GetIndex(3), 0);
  EXPECT_EQ(pack.GetFirstIndex(), 9);
  EXPECT_EQ(BonesOf(pack, 0), (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(BonesOf(pack, 1), (std::vector<int32_t>{1}));
  EXPECT_EQ(BonesOf(pack, 2), (std::vector<int32_t>{0}));

  // Unskinned: no index list and no bone slots on any corner.
  ASSERT_TRUE(pack.Create(mesh.m_faces, false, mesh.m_usedBones, *m_data, 0));
  // The same pack is created again, so the three entries of the skinned run must be gone, although
  // the used bones were passed in once more.
  EXPECT_EQ(pack.GetIndexList().GetCount(), 0);
  for (const CWriteVertex& corner : pack.GetFaces().at(0).m_vertices)
    EXPECT_TRUE(corner.m_bones.empty());
}

// Bone 1024 lies past the slot table and bone id 5000 matches no bone (-1): both get no slot,
// and the written vertex takes slot 0 with weight 0 for them (the sanitizers watch the table).
TEST_F(FacePackTest, BonesOutsideTheSlotTableWriteSlotZeroWithoutWeight) {
  // With 1025 bones, index 1024 is a real bone and the first one past the table, while id 5000
  // finds none at all.
  const CPolyMesh& mesh = Load(SkinnedSpec(1025, {{1024, 2}, {5000, 2}, {2}}));
  ASSERT_EQ(m_data->GetVertices()[1].m_bones, (std::vector<int32_t>{-1, 2}));
  CFacePack pack;
  ASSERT_TRUE(pack.Create(mesh.m_faces, true, mesh.m_usedBones, *m_data, 0));
  EXPECT_EQ(BonesOf(pack, 0), (std::vector<int32_t>{-1, 0}));
  EXPECT_EQ(BonesOf(pack, 1), (std::vector<int32_t>{-1, 0}));
  CWriteVertexList list;
  pack.AddVertices(list);
  // Sized after AddVertices, because WriteVertices fills one element for each vertex in the list.
  std::vector<ModelVertex> out(list.GetCount());
  ASSERT_TRUE(list.WriteVertices(out.data(), *m_data, {.skinned = true}));
  for (int32_t record = 0; record < 2; ++record) {
    const ModelVertex& v = out[size_t(IndexOf(pack, record))];
    // Slot 0 also belongs to bone 2 here, so the zero weight is what keeps the missing bone from
    // counting. The other weight stays at 0.5 and is not raised to make up for it.
    EXPECT_EQ(v.bones[0], 0) << record;
    EXPECT_EQ(v.weights[0], 0.0f) << record;
    EXPECT_EQ(v.weights[1], 0.5f) << record;
  }
}

TEST_F(FacePackTest, SharedCornersAndTheVertexSpan) {
  omrtest::PolSpec spec = SkinnedSpec(0, {{}, {}, {}, {}});
  omrtest::PolFace second;
  // Shares vertices 1 and 2 with the first face and adds vertex 3, so the three faces have nine
  // corners but four different vertices.
  second.vertex[0] = 2, second.vertex[1] = 1, second.vertex[2] = 3;
  omrtest::PolFace repeat;  // the first face's corners again
  spec.objects[0].faces.push_back(second);
  spec.objects[0].faces.push_back(repeat);
  const CPolyMesh& mesh = Load(spec);
  ASSERT_EQ(mesh.m_faces.size(), 3u);

  // Ten vertices of another pack come first, so this pack spans indices 10 to 13.
  std::vector<murlengine::CPolyVertex> others(10);
  CWriteVertexList list;
  for (size_t i = 0; i < others.size(); ++i) {
    // Records 100 to 109 match none of the mesh's records 0 to 3, so no corner of the pack can be
    // merged with these. The vector has its full size before addresses into it are taken.
    others[i].m_vertex = 100 + int32_t(i);
    list.Add(CWriteVertex(&others[i], {}));
  }
  CFacePack pack;
  ASSERT_TRUE(pack.Create(mesh.m_faces, false, {}, *m_data, 0));
  pack.AddVertices(list);
  // Ten foreign vertices plus the four different ones of this pack; the other five corners reuse
  // an entry.
  EXPECT_EQ(list.GetCount(), 14u);
  // The repeated face takes the same indices as its twin.
  std::map<std::vector<int32_t>, std::vector<int32_t>> byRecords;
  for (const murlengine::CFace& face : pack.GetFaces()) {
    std::vector<int32_t> records, indices;
    for (int i = 0; i < 3; ++i) {
      records.push_back(face.m_vertices[i].m_corner->m_vertex);
      indices.push_back(face.m_indices[i]);
    }
    // emplace adds nothing when the same three records are already there, and the indices of the
    // two faces are then compared.
    auto [it, added] = byRecords.emplace(records, indices);
    if (!added) {
      EXPECT_EQ(it->second, indices);
    }
  }
  EXPECT_EQ(byRecords.size(), 2u);
  EXPECT_EQ(pack.GetMinimumVertex(), 10);
  // The range counts vertices, so 10 with a range of 4 ends at index 13.
  EXPECT_EQ(pack.GetVertexRange(), 4);

  // Bounds start from the given box and only widen (positions as loaded, in metres).
  murlengine::CClipBox box;
  // These two sides already lie outside the vertices and must stay. The other four come from the
  // vertices, and both z sides are equal because all vertices share one z.
  box.m_minX = -1.0f, box.m_maxY = 1.0f;
  pack.ExtendBounds(*m_data, box);
  const auto& v = m_data->GetVertices();
  EXPECT_EQ(
      (std::vector<float>{box.m_minX, box.m_maxX, box.m_minY, box.m_maxY, box.m_minZ, box.m_maxZ}),
      (std::vector<float>{-1.0f, v[3].m_position[0], v[3].m_position[1], 1.0f, v[0].m_position[2],
                          v[0].m_position[2]}));
}

TEST(MatrixListTest, OutsideIndexIsNull) {
  CMatrixList list;
  list.m_matrices.resize(2);
  list.SetIdentity();
  ASSERT_NE(list.GetMatrix(1), nullptr);
  EXPECT_EQ(list.GetMatrix(1)->m[3][3], 1.0f);
  // The index equal to the number of matrices is the first one outside.
  EXPECT_EQ(list.GetMatrix(2), nullptr);
  EXPECT_EQ(list.GetMatrix(-1), nullptr);
}

// A vertex buffer that keeps the arguments of its indexed draws.
class ArgumentBuffer : public omrtest::RecordingVertexBuffer {
 public:
  using RecordingVertexBuffer::RecordingVertexBuffer;
  bool DrawIndexedTriangleList(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) override {
    // Stored before the call is passed on, so a draw that the engine refuses is counted too. The
    // base class still logs the call and applies the failures set on the engine.
    m_draws.push_back({a, b, c, d, e});
    return RecordingVertexBuffer::DrawIndexedTriangleList(a, b, c, d, e);
  }
  std::vector<std::vector<int32_t>> m_draws;
};

TEST_F(FacePackTest, DrawBeginsTheShaderThenDrawsTheFacesIndexed) {
  const CPolyMesh& mesh = Load(SkinnedSpec(13, {{12}, {7}, {3}}));
  CFacePack pack;
  ASSERT_TRUE(pack.Create(mesh.m_faces, true, mesh.m_usedBones, *m_data, 6));
  CWriteVertexList list;
  // Gives the faces their vertex indices and the pack its vertex span, both of which the draw
  // below needs.
  pack.AddVertices(list);

  omrtest::RecordingModelEngine engine;
  ArgumentBuffer buffer(engine);
  murlengine::CRenderer renderer;
  renderer.GetRenderConfig().m_renderLevel = 2;
  CDrawParam draw;
  draw.m_skinned = true;
  EXPECT_FALSE(pack.Draw(&renderer, &draw, &buffer));  // no shader yet
  EXPECT_TRUE(buffer.m_draws.empty());

  ASSERT_TRUE(renderer.CreateShader(&engine));
  // Drops the calls made while creating the shader, so the log holds those of Draw alone.
  engine.Clear();
  ASSERT_TRUE(pack.Draw(&renderer, &draw, &buffer));
  // The draw parameters keep a pointer to the pack's own list, so the pack has to outlive their
  // use.
  EXPECT_EQ(draw.m_matrixIndexList, &pack.GetIndexList());
  EXPECT_EQ(engine.Actions(), (Calls{"BeginModelShader", "VertexBuffer.DrawIndexedTriangleList"}));
  // The 3 is the vertex span, the 6 the first index given to Create and the 1 the number of faces.
  EXPECT_EQ(buffer.m_draws, (std::vector<std::vector<int32_t>>{{0, 0, 3, 6, 1}}));

  // A refused shader stops before the draw.
  engine.Clear();
  engine.m_failing.insert("BeginModelShader");
  EXPECT_FALSE(pack.Draw(&renderer, &draw, &buffer));
  // Still the one draw from before: the refused shader added none.
  EXPECT_EQ(buffer.m_draws.size(), 1u);
}

TEST_F(FacePackTest, ShadowDrawStopsAtTheFirstFailure) {
  const CPolyMesh& mesh = Load(SkinnedSpec(13, {{12}, {7}, {3}}));
  CFacePack pack;
  ASSERT_TRUE(pack.Create(mesh.m_faces, true, mesh.m_usedBones, *m_data, 0));
  CWriteVertexList list;
  pack.AddVertices(list);

  omrtest::RecordingEffectEngine engine;
  murlengine::CShadowMap map(&engine);
  ASSERT_TRUE(map.Create(10));
  ASSERT_TRUE(map.Begin());
  ArgumentBuffer buffer(engine);
  CMatrixList bones;
  math::Matrix4 world;
  math::MatrixSetIdentity(world);
  // The empty name makes nothing fail. The other cases fail one step each, in call order, so the
  // draw count shows how far the caster came: none when the shader is refused, one from the draw
  // onwards.
  const struct {
    const char* failing;
    bool result;
    size_t draws;
  } cases[] = {{"", true, 1},
               {"BeginModelShader", false, 0},
               {"VertexBuffer.DrawIndexedTriangleList", false, 1},
               {"EndShader", false, 1}};
  for (const auto& c : cases) {
    // Replaces the failure of the previous case. Clear empties the call log but leaves this set
    // alone.
    engine.m_failing = {c.failing};
    engine.Clear();
    buffer.m_draws.clear();
    CDrawParam draw;
    EXPECT_EQ(pack.DrawShadowMap(&map, world, &bones, &buffer, true, &draw), c.result) << c.failing;
    EXPECT_EQ(buffer.m_draws.size(), c.draws) << c.failing;
    // Holds for the refused shader as well, so the list must be set before the shader begins.
    EXPECT_EQ(draw.m_matrixIndexList, &pack.GetIndexList()) << c.failing;
    // Only a finished caster ends the program and turns the alpha test off after the draw.
    const Calls calls = engine.Actions();
    // The last two calls must be EndShader and then SetAlphaTest; rfind from position 0 is a
    // prefix test, as the logged name may carry arguments. The size check keeps the index valid
    // when a case stops early.
    const bool ended = calls.size() >= 2 && calls[calls.size() - 2] == "EndShader" &&
                       calls.back().rfind("SetAlphaTest", 0) == 0;
    EXPECT_EQ(ended, c.result) << c.failing;
  }
}

}  // namespace
