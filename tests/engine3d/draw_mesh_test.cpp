// Draw meshes: which passes a mesh takes part in, what its draw asks of the engine, texture
// scrolling, depths, and the materials a mesh list chooses.
#include "engine3d/model/draw_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine3d/model/draw_material.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_material.h"
#include "engine3d/model/poly_mesh.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/surface_texture.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/recording_effect_engine.h"
#include "support/engine3d/texture_fakes.h"

namespace {

using murlengine::CMaterial;
using murlengine::CMesh;
using murlengine::CMeshList;
using murlengine::CPolyData;
using murlengine::CPolyMesh;

// What each model shader begun was handed.
class DrawSeeingEngine : public omrtest::RecordingEffectEngine {
 public:
  // Copies the values out before passing the call on. Each shader begun adds one entry to every
  // vector, so equal indices belong to the same draw.
  bool BeginModelShader(IRenderParam* render, IDrawParam* draw, IShaderParam* shader) override {
    m_lit.push_back(draw->IsLighting());
    m_alphas.push_back(draw->GetAlpha());
    m_textured.push_back(draw->HasTexture());
    m_diffuse.push_back(draw->GetTexture());
    return RecordingEffectEngine::BeginModelShader(render, draw, shader);
  }
  std::vector<bool> m_lit, m_textured;
  std::vector<float> m_alphas;
  // Held only for comparison; no reference is taken.
  std::vector<ITexture*> m_diffuse;
};

class DrawMeshTest : public omrtest::ErrorQueueTest {
 protected:
  void SetUp() override {
    ErrorQueueTest::SetUp();
    m_data = new CPolyData("m", nullptr, nullptr);
    m_poly.m_faces.resize(1);
    m_renderer.GetRenderConfig().m_renderLevel = 2;
    ASSERT_TRUE(m_renderer.CreateShader(&m_engine));
    m_vertices = m_engine.CreateVertexBuffer();
    m_indices = m_engine.CreateIndexBuffer();
  }
  void TearDown() override {
    // The engine is a member and still exists here, so the buffers and shader it made can be given
    // back before it is destroyed.
    m_vertices->Release();
    m_indices->Release();
    m_renderer.DeleteShader();
    m_data->Release();
    ErrorQueueTest::TearDown();
  }
  // A mesh over m_poly, set up to draw, with the given alpha.
  void Make(CMesh& mesh, float alpha) {
    // Set the flags of m_poly before calling this, as the tests do. The buffers go in as bare
    // pointers, and the fixture gives up its one reference to each in TearDown.
    ASSERT_TRUE(mesh.Create(&m_material, nullptr, m_poly.m_faces, 0, *m_data, false, &m_poly));
    mesh.m_alpha = alpha;
    mesh.m_indexBuffer = m_indices;
    mesh.m_vertexBuffer = m_vertices;
  }

  CPolyData* m_data = nullptr;
  CPolyMesh m_poly{0, 0, false, false, false};
  CMaterial m_material;  // no frames: draws go on without a texture
  DrawSeeingEngine m_engine;
  murlengine::CRenderer m_renderer;
  IVertexBuffer* m_vertices = nullptr;
  IIndexBuffer* m_indices = nullptr;
};

TEST_F(DrawMeshTest, PassesFollowOpacityAlphaAndSwitches) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // An opaque mesh takes passes 0, 3 and 7, and pass 1 with its edge switched on. A translucent
  // one takes 4, or 5 with blend mode 1, and adds 2 for the depth pre-pass; the edge switch then
  // changes nothing. At alpha 0 no pass is left, pre-pass included.
  const struct {
    float alpha;
    bool alphaFlag, prePass, edge;
    int32_t blend;
    std::vector<int32_t> passes;  // of 0-7
  } cases[] = {
      {1.0f, false, false, false, 0, {0, 3, 7}}, {1.0f, false, false, true, 0, {0, 1, 3, 7}},
      {0.5f, false, false, true, 0, {4}},        {0.5f, false, false, false, 1, {5}},
      {0.5f, false, true, false, 0, {2, 4}},     {0.0f, false, true, false, 0, {}},
      {1.0f, true, false, false, 0, {4}},  // "(alpha)" at full alpha is translucent
      {nan, false, true, false, 0, {}},    // NaN: translucent, yet not above 0
  };
  for (const auto& c : cases) {
    m_poly.m_alpha = c.alphaFlag;
    m_poly.m_blendMode = c.blend;
    // A new mesh for each case, created after the flags of m_poly have changed.
    CMesh mesh;
    Make(mesh, c.alpha);
    mesh.m_depthPrePass = c.prePass;
    mesh.m_edgeSwitch = c.edge;
    std::vector<int32_t> passes;
    for (int32_t pass = 0; pass < 8; ++pass)
      if (mesh.WantsPass(pass)) passes.push_back(pass);
    EXPECT_EQ(passes, c.passes) << c.alpha << " flag " << c.alphaFlag << " blend " << c.blend;
    // NaN is unequal to 1 and so counts as translucent; a test for alpha below 1 would miss it.
    EXPECT_EQ(mesh.IsTranslucent(), c.alphaFlag || !(c.alpha == 1.0f));
  }
}

TEST_F(DrawMeshTest, DrawStatesPerPass) {
  CMesh mesh;
  Make(mesh, 0.5f);
  mesh.m_depthPrePass = true;
  // Pass 2 draws unlit at alpha 1; pass 4 blends (mode 1) at the mesh's alpha without depth
  // writes; passes the mesh does not want record nothing.
  m_engine.Clear();
  // A pass the mesh does not want succeeds without touching the engine, so false is left to mean a
  // real failure, as with the missing buffer below.
  ASSERT_TRUE(mesh.Draw(0, &m_renderer, &m_engine));
  EXPECT_TRUE(m_engine.Actions().empty());
  ASSERT_TRUE(mesh.Draw(2, &m_renderer, &m_engine));
  ASSERT_TRUE(mesh.Draw(4, &m_renderer, &m_engine));
  // Two entries, for passes 2 and 4 in that order; pass 0 began no shader.
  EXPECT_EQ(m_engine.m_lit, (std::vector<bool>{false, true}));
  EXPECT_EQ(m_engine.m_alphas, (std::vector<float>{1.0f, 0.5f}));
  EXPECT_EQ(m_engine.m_textured, (std::vector<bool>{false, false}));
  const std::vector<std::string> calls = m_engine.Actions();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SetBlendMode(1)"), calls.end());
  EXPECT_EQ(calls.back(), "VertexBuffer.DrawIndexedTriangleList");

  // Missing buffers fail the draw.
  mesh.m_indexBuffer = nullptr;
  EXPECT_FALSE(mesh.Draw(4, &m_renderer, &m_engine));
}

TEST_F(DrawMeshTest, CollisionMeshNeverDrawsAndSpriteCutsAlpha) {
  CMesh mesh;
  // At alpha 1 the mesh would otherwise take passes 0 and 3, so the silence below comes from this
  // flag alone.
  m_poly.m_collision = true;
  Make(mesh, 1.0f);
  m_engine.Clear();
  for (int32_t pass = 0; pass < 7; ++pass) EXPECT_TRUE(mesh.Draw(pass, &m_renderer, &m_engine));
  EXPECT_TRUE(m_engine.Actions().empty());

  // Built like m_poly except for the last argument, which is what brings in the alpha test.
  CPolyMesh sprite(0, 0, false, false, true);
  sprite.m_faces.resize(1);
  CMesh cut;
  // Make would tie the mesh to m_poly, so the same steps are done here by hand.
  ASSERT_TRUE(cut.Create(&m_material, nullptr, sprite.m_faces, 0, *m_data, false, &sprite));
  cut.m_alpha = 1.0f;
  cut.m_indexBuffer = m_indices;
  cut.m_vertexBuffer = m_vertices;
  m_engine.Clear();
  ASSERT_TRUE(cut.Draw(0, &m_renderer, &m_engine));
  const std::vector<std::string> calls = m_engine.Actions();
  std::vector<std::string> alpha;
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test whatever arguments follow the name.
  for (const std::string& call : calls)
    if (call.rfind("SetAlphaTest", 0) == 0) alpha.push_back(call);
  ASSERT_EQ(alpha.size(), 2u);  // on at 192 before the draw, off after it
  EXPECT_NE(alpha[0], alpha[1]);
  // Switching the test off comes after the draw itself, so the cut does not carry over to whatever
  // is drawn next.
  EXPECT_EQ(calls.back(), alpha[1]);
}

// A frame number past the material's frames draws its first frame.
TEST_F(DrawMeshTest, TextureFrameOutsideTheFramesDrawsFrameZero) {
  omrtest::PictureTextureManager pictures;
  murlengine::CPolyMaterial animated("anim", false, {});
  for (const char* name : {"f0", "f1", "f2"}) {
    pictures.Add(name, 2, 2, {255, 255, 255, 255});
    animated.GetColorTextures().Append(
        pictures.GetTexture(name, "", murlengine::SizeWarning::kOff));
  }
  // Declared before the material so that it is destroyed after it.
  murlengine::CSurfaceTextureManager surfaces;
  CMaterial material;
  ASSERT_TRUE(material.Create(animated, &surfaces));
  // The frames need their device textures before the draw, since those are what the engine is
  // handed and what is compared below.
  ASSERT_TRUE(surfaces.CreateTextures(&m_engine, false));
  ASSERT_EQ(material.GetFrames().GetCount(), 3u);
  CMesh mesh;
  ASSERT_TRUE(mesh.Create(&material, nullptr, m_poly.m_faces, 0, *m_data, false, &m_poly));
  mesh.m_alpha = 1.0f;
  mesh.m_indexBuffer = m_indices;
  mesh.m_vertexBuffer = m_vertices;
  // 7 is past the three frames and falls back to 0. 2 is inside them and shows that the frame
  // number is used at all.
  for (int32_t frame : {7, 2}) {
    mesh.m_textureFrame = frame;
    ASSERT_TRUE(mesh.Draw(0, &m_renderer, &m_engine));
  }
  ASSERT_EQ(m_engine.m_diffuse.size(), 2u);
  EXPECT_EQ(m_engine.m_diffuse[0], material.GetFrames().GetAt(0)->GetTexture());
  EXPECT_EQ(m_engine.m_diffuse[1], material.GetFrames().GetAt(2)->GetTexture());
  // Without this, the two checks above would also pass if both frames shared one texture or had
  // none.
  EXPECT_NE(m_engine.m_diffuse[0], m_engine.m_diffuse[1]);
}

TEST_F(DrawMeshTest, ScrollWrapsIntoTheUnitRange) {
  // Speed is in units per second and elapsed time in milliseconds. 0.5 over 2500 ms adds 1.25, and
  // 0.9 + 1.25 = 2.15 wraps to 0.15. Backwards, 0.1 - 0.25 = -0.15 wraps to 0.85. The last case
  // goes to -1.5, so adding 1 once would not be enough to bring it back to 0.5.
  const struct {
    float speed, elapsed, from, want;
  } cases[] = {{0.5f, 2500.0f, 0.9f, 0.15f},
               {-0.5f, 500.0f, 0.1f, 0.85f},
               {0.0f, 500.0f, 0.3f, 0.3f},
               {0.25f, 1000.0f, 0.5f, 0.75f},
               {-2.0f, 1000.0f, 0.5f, 0.5f}};
  for (const auto& c : cases) {
    m_poly.m_uvScroll[0] = c.speed;
    m_poly.m_uvScroll[1] = 0.0f;
    CMesh mesh;
    Make(mesh, 1.0f);
    mesh.m_scroll[0] = c.from;
    mesh.UpdateUVScroll(c.elapsed);
    EXPECT_NEAR(mesh.m_scroll[0], c.want, 1e-5f) << c.speed << " " << c.from;
    EXPECT_EQ(mesh.m_scroll[1], 0.0f);
  }
}

TEST(MeshDepthTest, ZOverWExceptAtWZeroOrOne) {
  const float point[3] = {0.0f, 0.0f, 10.0f};
  math::Matrix4 m;
  math::MatrixSetIdentity(m);
  EXPECT_EQ(murlengine::PointDepth(point, m), 10.0f);  // w = 1
  // The point is a row vector, so w = 10 * 0.2 + 0 = 2 and the depth is 10 / 2 = 5.
  m.m[2][3] = 0.2f, m.m[3][3] = 0.0f;                  // w = 2
  EXPECT_EQ(murlengine::PointDepth(point, m), 5.0f);
  // With w at 0 there is nothing to divide by, and z comes back as it is.
  m.m[2][3] = 0.0f;  // w = 0
  EXPECT_EQ(murlengine::PointDepth(point, m), 10.0f);
}

class MeshListTest : public omrtest::ErrorQueueTest {
 protected:
  // The mesh lists are locals of the tests and already gone here, so the model data outlives them.
  // It is null if a test stopped before loading.
  void TearDown() override {
    if (m_data) m_data->Release();
    ErrorQueueTest::TearDown();
  }
  void Load(const omrtest::PolSpec& spec) {
    const std::vector<uint8_t> pol = omrtest::MakePol(spec);
    m_data = new CPolyData("m", &m_textures, nullptr);
    ASSERT_TRUE(
        m_data->Load(pol.data(), pol.size(), nullptr, 0, "m\\m.pol", nullptr, nullptr, false))
        << Reported();
    ASSERT_TRUE(m_materials.Create(*m_data, &m_manager)) << Reported();
  }
  omrtest::AnyNameTextureManager m_textures;
  murlengine::CSurfaceTextureManager m_manager;
  murlengine::CMaterialList m_materials;
  CPolyData* m_data = nullptr;
};

TEST_F(MeshListTest, ThirdSetWithOneChildDrawsThatChildWithoutLapping) {
  Load(omrtest::SamplePol(5));
  CMeshList list;
  ASSERT_TRUE(list.Create(*m_data, m_materials, false, true)) << Reported();
  ASSERT_FALSE(list.GetMeshes().empty());
  int32_t faces = 0, lappingMeshes = 0;
  for (const auto& mesh : list.GetMeshes()) {
    if (mesh->GetPolyMesh()->m_hasThirdSet && mesh->GetPolyMesh()->m_material == 0) {
      EXPECT_EQ(mesh->GetMaterial()->GetName(), "child");
      EXPECT_EQ(mesh->GetLappingMaterial(), nullptr);
      // Counted so that the check after the loop fails if no mesh came through this branch;
      // otherwise its expectations could pass without running.
      ++lappingMeshes;
    }
    // The meshes share one index buffer and lie end to end in it, three indices to a face: after a
    // mesh of 2 faces the next starts at index 6.
    EXPECT_EQ(mesh->GetFacePack().GetFirstIndex(), 3 * faces);
    EXPECT_TRUE(mesh->m_hasBounds);
    faces += mesh->GetFacePack().GetFaceCount();
  }
  EXPECT_GT(lappingMeshes, 0);
  ASSERT_EQ(list.IndexCount(), 3 * faces);
  std::vector<uint16_t> small(size_t(list.IndexCount()));
  std::vector<uint32_t> large(size_t(list.IndexCount()));
  list.WriteIndices16(small.data());
  list.WriteIndices32(large.data());
  // The 16-bit indices are widened first, so both writers must give the same numbers in the same
  // order.
  EXPECT_EQ(std::vector<uint32_t>(small.begin(), small.end()), large);
  // An index equal to the count would already read past the last vertex.
  for (uint32_t index : large) EXPECT_LT(index, list.GetVertexList().GetCount());
}

TEST_F(MeshListTest, MeshWithoutAnyMaterialFails) {
  omrtest::PolSpec spec = omrtest::SamplePol(5);
  // The material list has nothing under 7, so the mesh has nothing to draw with; the whole list
  // must fail instead of leaving that mesh out.
  spec.objects[0].materialIndex = 7;
  Load(spec);
  CMeshList list;
  EXPECT_FALSE(list.Create(*m_data, m_materials, false, false));
  EXPECT_NE(Reported().find("mesh"), std::string::npos) << Reported();
}

}  // namespace
