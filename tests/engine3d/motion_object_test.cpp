// The motion object on a recording engine: its buffers, the palette from the bone matrices, the
// world matrix, the bounding sphere by shadow setting, its draws and shadow casts; and the
// shadow sphere drawable.
#include "engine3d/model/motion_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/model/motion_object_shadow_sphere.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/shadow_map.h"
#include "engine3d/render/surface_texture.h"
#include "support/engine3d/draw_capture_engine.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/math_expect.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/static_buffers.h"
#include "support/engine3d/texture_fakes.h"

namespace {

using murlengine::CMotionObject;
using murlengine::CPolyData;
using Calls = std::vector<std::string>;

// Hands out vertex and index buffers that keep what they are given, so that tests can read back
// counts, element codes, bytes and draws. When Record answers false the creation fails with null,
// as it would on an engine that cannot make the buffer.
class StaticCaptureEngine : public omrtest::DrawCaptureEngine {
 public:
  IVertexBuffer* CreateVertexBuffer() override {
    if (!Record("CreateVertexBuffer")) return nullptr;
    ++m_liveObjects;
    m_vertices = new omrtest::StaticVertexBuffer(*this);
    // The base class is told of the newest vertex buffer too, so both views of the engine name the
    // same one.
    m_lastVertexBuffer = m_vertices;
    return m_vertices;
  }
  IIndexBuffer* CreateIndexBuffer() override {
    if (!Record("CreateIndexBuffer")) return nullptr;
    ++m_liveObjects;
    m_indices = new omrtest::StaticIndexBuffer(*this);
    return m_indices;
  }
  // Borrowed pointers: whoever asked for the buffer owns it, and the next creation overwrites the
  // pointer here. A test that wants to know whether a buffer was made sets this to null first.
  omrtest::StaticVertexBuffer* m_vertices = nullptr;  // the last made
  omrtest::StaticIndexBuffer* m_indices = nullptr;
};

math::Matrix4 Identity() {
  math::Matrix4 m;
  math::MatrixSetIdentity(m);
  return m;
}

math::Matrix4 Translation(float x, float y, float z) {
  return murlengine::MatrixTranslation({x, y, z});
}

// The tolerance leaves room for the rounding of sines and cosines; a 90 degree turn does not give
// exact zeros in floats.
void ExpectMatrix(const math::Matrix4& actual, const math::Matrix4& expected, const char* what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << what << " [" << r << "][" << c << "]";
}

// Takes a matrix as it is written on paper, the translation in the last row. The callers pass four
// rows of four: entries left out are not set here, and further ones would be written outside the
// matrix.
math::Matrix4 Rows(std::initializer_list<std::initializer_list<float>> rows) {
  math::Matrix4 m;
  int r = 0;
  for (const auto& row : rows) {
    int c = 0;
    for (float v : row) m.m[r][c++] = v;
    ++r;
  }
  return m;
}

// A quad over two bones (a root and its child), every vertex on the root.
omrtest::PolSpec BonedQuad() {
  omrtest::PolSpec spec;
  spec.materials = {omrtest::PolMaterial{}};
  omrtest::PolObject quad = omrtest::QuadObject("quad");
  // With all the weight on bone 0, only the first palette entry moves the vertices, though the
  // palette still has an entry for the child.
  for (omrtest::PolVertex& v : quad.vertices) v.weights = {{0, 1.0f}};
  spec.objects = {quad};
  omrtest::PolBone root, child;
  root.name = "root";
  child.name = "child";
  child.id = 1;
  child.parentId = 0;
  spec.bones = {root, child};
  return spec;
}

// Holds one model and one motion object at a time by raw pointers, released by hand. The engine,
// the renderer and the texture managers are plain members, so they are still there when TearDown
// releases the object and its data.
class MotionObjectTest : public omrtest::ErrorQueueTest {
 protected:
  void SetUp() override {
    ErrorQueueTest::SetUp();
    m_renderer.GetRenderConfig().m_renderLevel = 2;
    ASSERT_TRUE(m_renderer.CreateShader(&m_engine));
  }
  void TearDown() override {
    // The object and its data go before the shader is deleted and before the members they were
    // created with are destroyed.
    Drop();
    m_renderer.DeleteShader();
    ErrorQueueTest::TearDown();
  }
  void Drop() {
    // The object goes before the data it was created over. Setting both pointers to null lets Drop
    // run again, as it does when Make starts and once more in TearDown.
    if (m_object) m_object->Release();
    if (m_data) m_data->Release();
    m_object = nullptr;
    m_data = nullptr;
  }
  // An object over the described model file, created and buffered.
  void Make(const omrtest::PolSpec& spec) {
    // A test may call Make several times; the earlier pair is released first.
    Drop();
    const std::vector<uint8_t> pol = omrtest::MakePol(spec);
    m_data = new CPolyData("m", &m_textures, nullptr);
    // A failed assertion leaves only Make, not the test that called it. If the load fails,
    // m_object is still null from Drop.
    ASSERT_TRUE(
        m_data->Load(pol.data(), pol.size(), nullptr, 0, "m\\m.pol", nullptr, nullptr, false))
        << Reported();
    m_object = new CMotionObject;
    ASSERT_TRUE(m_object->Create(m_data, false, &m_manager)) << Reported();
    // The buffers are a step of their own after Create, and until they exist the object does not
    // count as ready.
    ASSERT_TRUE(m_object->CreateBuffers(&m_engine));
  }
  // Scale (2, 1, 1) at (10, 0, 0), sphere radius 0.5, opaque.
  void Place(bool castShadow) {
    // The scale is uneven on purpose: a result that takes the x scale differs from one that takes
    // y or z, such as a sphere radius of 0.5 * 2 = 1.
    m_object->SetPlacement({10, 0, 0}, {0, 0, 0}, {2, 1, 1});
    m_object->SetSphereRadius(0.5f);
    m_object->SetSwitches({0, uint8_t(castShadow), 0}, 0);
    m_object->SetColours({1, 1, 1, 1}, {0, 0, 0, 0}, 1.0f, 0.0f, nullptr, 0.0f);
  }
  bool Update(const std::vector<math::Matrix4>& bones, int32_t shadowSetting) {
    // Identity camera matrices leave the placement as the only transform beyond the bones. The
    // 0.25 is the margin that the bounding box case adds, scaled, to its radius.
    return m_object->Update(bones, Identity(), Identity(), 16, 0.25f, shadowSetting);
  }

  omrtest::AnyNameTextureManager m_textures;
  murlengine::CSurfaceTextureManager m_manager;
  StaticCaptureEngine m_engine;
  murlengine::CRenderer m_renderer;
  CPolyData* m_data = nullptr;
  CMotionObject* m_object = nullptr;
};

TEST_F(MotionObjectTest, BuffersOfASkinnedQuad) {
  Make(BonedQuad());
  ASSERT_NE(m_engine.m_vertices, nullptr);
  EXPECT_EQ(m_engine.m_vertices->m_count, 4);
  EXPECT_EQ(m_engine.m_vertices->m_codes, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  std::vector<int32_t> elements;
  // The published element list and the codes the vertex buffer was made with must agree, since
  // both describe the same vertex layout.
  murlengine::GetModelVertexElements(elements);
  EXPECT_EQ(elements, m_engine.m_vertices->m_codes);
  // Lapping off: colour 1 is all bits set; skinned: bone 0 with weight 1.
  const murlengine::ModelVertex* v =
      reinterpret_cast<const murlengine::ModelVertex*>(m_engine.m_vertices->m_bytes.data());
  EXPECT_EQ(v[0].colour1, 0xFFFFFFFFu);
  ASSERT_NE(m_engine.m_indices, nullptr);
  // Two triangles of three indices each share the four corners.
  EXPECT_EQ(m_engine.m_indices->m_count, 6);
  EXPECT_FALSE(m_engine.m_indices->m_bits32);
  EXPECT_TRUE(m_object->IsReady());
  // The palette already has one identity matrix per bone before the first Update, so a draw at
  // this point would show the mesh as it was modelled.
  ASSERT_EQ(m_object->GetPalette().size(), 2u);
  for (const math::Matrix4& m : m_object->GetPalette()) ExpectMatrix(m, Identity(), "created");
}

// 16-bit indices cannot reach vertex 65,536 and on.
TEST_F(MotionObjectTest, IndexWidthFollowsTheVertexCount) {
  for (const auto& [count, bits32] :
       std::vector<std::pair<int32_t, bool>>{{65535, false}, {70000, true}}) {
    Make(omrtest::ManyVertexPol(count));
    // Makes sure that no vertices were merged or dropped on the way; otherwise the index width
    // would be tested with another count than intended.
    ASSERT_EQ(m_object->GetMeshList().GetVertexList().GetCount(), size_t(count));
    EXPECT_EQ(m_engine.m_indices->m_bits32, bits32) << count;
    EXPECT_EQ(m_engine.m_indices->m_count, m_object->GetMeshList().IndexCount()) << count;
    const size_t width = bits32 ? 4 : 2;
    const auto* bytes = m_engine.m_indices->m_bytes.data();
    const size_t last = m_engine.m_indices->m_bytes.size() / width - 1;
    // The variable starts at zero because with 16-bit indices only two of its four bytes are
    // copied, which on a little-endian machine are the low ones.
    uint32_t index = 0;
    std::memcpy(&index, bytes + last * width, width);
    // The last index must reach the last vertex. For 70,000 vertices that is 69,999, which would
    // come out as 4,463 if it were cut to 16 bits.
    EXPECT_EQ(index, uint32_t(count - 1)) << count;
  }
}

TEST_F(MotionObjectTest, WithoutVerticesNothingIsMadeOrDrawn) {
  omrtest::PolSpec empty = BonedQuad();
  // Without faces the object's vertex list stays empty, although the file still describes vertices
  // and bones.
  empty.objects[0].faces.clear();
  // Forgets any earlier buffer, so a pointer found after Make could only come from this object.
  m_engine.m_vertices = nullptr;
  Make(empty);
  EXPECT_EQ(m_engine.m_vertices, nullptr);
  EXPECT_FALSE(m_object->IsReady());
  Place(true);
  const std::vector<math::Matrix4> bones = {Translation(1, 2, 3), Translation(4, 5, 6)};
  // Offsets and moved bones are supplied so that an Update that did run would visibly change the
  // palette.
  m_object->SetOffsetMatrices({Identity(), Identity()});
  m_engine.Clear();
  // Having nothing to draw is not an error: Update and Draw both answer true, and callers need no
  // special case.
  ASSERT_TRUE(Update(bones, 2));
  m_object->PrepareDraw();
  for (int32_t pass = 0; pass < 7; ++pass)
    EXPECT_TRUE(m_object->Draw(pass, &m_renderer, &m_engine));
  EXPECT_TRUE(m_engine.Actions().empty());
  // Nothing ran before the buffers: the palette and the sphere are untouched.
  ExpectMatrix(m_object->GetPalette()[0], Identity(), "palette");
  // Placed like this, with the shadow switch on and setting 2, an object with buffers would have a
  // radius of 1.
  EXPECT_EQ(m_object->GetSphereVolume().m_radius, 0.0f);
}

TEST_F(MotionObjectTest, PaletteFromOffsetsAndBones) {
  Make(BonedQuad());
  Place(false);
  const math::Matrix4 scale2 = murlengine::MatrixScaling({2, 2, 2});
  // A scale on one bone and a move on the other, so that swapped bones or swapped factors cannot
  // pass unnoticed.
  const std::vector<math::Matrix4> bones = {scale2, Translation(0, 1, 0)};

  // No offsets yet: the identity.
  ASSERT_TRUE(Update(bones, 2));
  for (const math::Matrix4& m : m_object->GetPalette()) ExpectMatrix(m, Identity(), "no offsets");

  // Offset first, then the bone: the translation is scaled.
  m_object->SetOffsetMatrices({Translation(1, 2, 3), Identity()});
  EXPECT_TRUE(m_object->HasOffsetMatrices());
  ASSERT_TRUE(Update(bones, 2));
  // The offset moves by (1, 2, 3) and the bone then doubles that to (2, 4, 6). The other order
  // would leave (1, 2, 3) in the last row.
  ExpectMatrix(m_object->GetPalette()[0],
               Rows({{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {2, 4, 6, 1}}), "offset x bone");
  ExpectMatrix(m_object->GetPalette()[1], Translation(0, 1, 0), "bone 1");

  // Fewer matrices than bones: the palette stays as it was.
  ASSERT_TRUE(Update({Identity()}, 2));
  // Update still answers true with one matrix for two bones. Since the list is too short as a
  // whole, the old entries stay.
  ExpectMatrix(m_object->GetPalette()[1], Translation(0, 1, 0), "kept");
}

TEST_F(MotionObjectTest, WorldMatrixScalesThenTurnsThenMoves) {
  Make(BonedQuad());
  // The first angle turns about Y and is in degrees. The x axis, doubled by the scale, ends at (0,
  // 0, -2) and the z axis at (1, 0, 0). No Update is needed: the world matrix follows the
  // placement at once.
  m_object->SetPlacement({1, 2, 3}, {90, 0, 0}, {2, 1, 1});
  // Scaling (2, 1, 1) x RotationY (90) x Translation (1, 2, 3), row vectors.
  ExpectMatrix(m_object->GetWorldMatrix(),
               Rows({{0, 0, -2, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 2, 3, 1}}), "world");
  // Then Y, X, Z: (0, 90, 0) turns about X only.
  m_object->SetPlacement({0, 0, 0}, {0, 90, 0}, {1, 1, 1});
  // Now y goes to z and z to minus y, which only a turn of 90 degrees about X gives.
  ExpectMatrix(m_object->GetWorldMatrix(),
               Rows({{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}), "about x");
  EXPECT_EQ(murlengine::MatrixScalingUniform(3).m[1][1], 3.0f);
  // The last entry stays 1, so the matrix scales points and does not change their w.
  EXPECT_EQ(murlengine::MatrixScalingUniform(3).m[3][3], 1.0f);
}

TEST_F(MotionObjectTest, BoundingSphereBySetting) {
  // In the world the root lies at (3 * 2 + 10, 7, 5) = (16, 7, 5) and the child at (12, 1, 1).
  Make(BonedQuad());
  // Root at (3, 7, 5), its child at (1, 1, 1); world: scale x 2, moved to x 10.
  const std::vector<math::Matrix4> bones = {Translation(3, 7, 5), Translation(1, 1, 1)};
  // The box of the two origins measures 4 by 6 by 4, so half its diagonal is about 4.12. The
  // margin of 0.25 is doubled by the x scale, which brings the radius to about 4.62.
  const float boxRadius = std::sqrt(4.0f * 4 + 6 * 6 + 4 * 4) * 0.5f + 2 * 0.25f;
  // The standing sphere takes only x and z from the root bone. Its height is its own unscaled
  // radius, 0.5, and not the root's 7, while its radius takes the x scale: 0.5 * 2 = 1.
  struct Case {
    const char* what;
    bool cast;
    int32_t setting;
    std::vector<math::Matrix4> bones;
    math::Vector3 centre;
    float radius;
  } cases[] = {
      {"standing under the root", true, 2, bones, {16, 0.5f, 5}, 1.0f},
      {"setting 0 alike", true, 0, bones, {16, 0.5f, 5}, 1.0f},
      {"root outside the matrices: at the origin", true, 2, {}, {10, 0.5f, 0}, 1.0f},
      {"box of the bone origins plus the margin", true, 3, bones, {14, 4, 3}, boxRadius},
      {"no bones: no box", true, 3, {}, {0, 0, 0}, 0.0f},
      {"no shadow: no sphere", false, 2, bones, {0, 0, 0}, 0.0f},
      {"no shadow: no box", false, 3, bones, {0, 0, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    // All cases run on the same object, so those that expect a zero sphere also prove that the
    // sphere of an earlier case is cleared rather than kept.
    Place(c.cast);
    ASSERT_TRUE(Update(c.bones, c.setting)) << c.what;
    const murlengine::CSphereVolume s = m_object->GetSphereVolume();
    EXPECT_NEAR(s.m_center.x, c.centre.x, 1e-4f) << c.what;
    EXPECT_NEAR(s.m_center.y, c.centre.y, 1e-4f) << c.what;
    EXPECT_NEAR(s.m_center.z, c.centre.z, 1e-4f) << c.what;
    EXPECT_NEAR(s.m_radius, c.radius, 1e-4f) << c.what;
    EXPECT_TRUE(std::isfinite(s.m_radius)) << c.what;
  }
}

TEST_F(MotionObjectTest, DrawsItsPassWithThePaletteAndDepth) {
  Make(BonedQuad());
  Place(false);
  math::Matrix4 view = Identity();
  // Row 3 holds the translation, so this view pushes everything 5 along z.
  view.m[3][2] = 5.0f;
  ASSERT_TRUE(m_object->Update({Identity(), Identity()}, view, Identity(), 16, 0.25f, 2));
  EXPECT_EQ(m_object->GetDepth(), 5.0f);  // position z 0 moved by the view
  // PrepareDraw follows Update and comes before the first Draw of the frame; the later draws here
  // rely on the same preparation.
  m_object->PrepareDraw();
  EXPECT_FALSE(m_object->IsTranslucent());
  m_engine.Clear();
  m_engine.m_draws.clear();
  ASSERT_TRUE(m_object->Draw(0, &m_renderer, &m_engine));
  const Calls calls = m_engine.Actions();
  const auto blend = std::find(calls.begin(), calls.end(), "SetBlendMode(0)");
  const auto index = std::find(calls.begin(), calls.end(), "IndexBuffer.Bind");
  const auto vertex = std::find(calls.begin(), calls.end(), "VertexBuffer.Bind");
  // Checking this one against the end is enough. If the blend mode or the index buffer were
  // missing, its iterator would be the end, which lies behind the vertex buffer, and a comparison
  // below would fail.
  ASSERT_NE(vertex, calls.end());
  EXPECT_LT(blend, index);
  EXPECT_LT(index, vertex);
  EXPECT_EQ(calls.back(), "VertexBuffer.DrawIndexedTriangleList");
  ASSERT_EQ(m_engine.m_draws.size(), 1u);
  ExpectMatrix(m_engine.m_draws[0].world, m_object->GetWorldMatrix(), "draw world");

  m_engine.Clear();
  // An opaque object has nothing to add in these passes, and it answers true without touching the
  // engine.
  for (const int32_t pass : {4, 6})
    EXPECT_TRUE(m_object->Draw(pass, &m_renderer, &m_engine)) << pass;
  EXPECT_TRUE(m_engine.Actions().empty());
}

TEST_F(MotionObjectTest, ShadowCastAsDiscOrMeshes) {
  Make(BonedQuad());
  // Kept to tell the two kinds of cast apart: a draw recorded in this buffer is one of the
  // object's own mesh.
  omrtest::StaticVertexBuffer* vertices = m_engine.m_vertices;  // before the map makes its own
  murlengine::CShadowMap map(&m_engine);
  ASSERT_TRUE(map.Create(10));
  const std::vector<math::Matrix4> bones = {Translation(3, 7, 5), Translation(1, 1, 1)};

  // Without the switch nothing at all.
  Place(false);
  ASSERT_TRUE(Update(bones, 2));
  m_engine.Clear();
  // Skipping the cast counts as success, so a caller need not test the switch itself.
  EXPECT_TRUE(m_object->DrawShadowMap(&map, &m_engine, 2));
  EXPECT_TRUE(m_engine.Actions().empty());

  // Setting 2: the disc, radius 0.5, lifted to 0.5 under the root, through the world.
  Place(true);
  ASSERT_TRUE(Update(bones, 2));
  m_engine.m_draws.clear();
  vertices->m_draws.clear();
  ASSERT_TRUE(m_object->DrawShadowMap(&map, &m_engine, 2));
  ASSERT_EQ(m_engine.m_draws.size(), 1u);
  // A matrix of scale 0.5 at (3, 0.5, 5) goes through the world: x becomes 0.5 * 2 = 1 wide and
  // lands at 3 * 2 + 10 = 16, while y and z keep 0.5. The disc is thus stretched along x, unlike
  // the bounding sphere with its single radius of 1.
  ExpectMatrix(m_engine.m_draws[0].world,
               Rows({{1, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.5f, 0}, {16, 0.5f, 5, 1}}), "disc");
  // The disc comes from other geometry, so the object's own vertices must not be drawn.
  EXPECT_TRUE(vertices->m_draws.empty());

  // Setting 3: the skinned meshes themselves.
  m_engine.m_draws.clear();
  // The setting is passed to the cast itself, so the same updated object can switch to meshes
  // without another Update.
  ASSERT_TRUE(m_object->DrawShadowMap(&map, &m_engine, 3));
  EXPECT_EQ(vertices->m_draws, (std::vector<std::vector<int32_t>>{{0, 0, 4, 0, 2}}));
}

TEST_F(MotionObjectTest, ShadowSphereDrawsLastAsItsSphere) {
  murlengine::CMotionObjectShadowSphere sphere;
  EXPECT_TRUE(sphere.IsTranslucent());
  // This is the lowest finite float. No other finite depth lies below it, so in an order that
  // falls from far to near the sphere comes after everything else.
  EXPECT_EQ(sphere.GetDepth(), -3.4028235e38f);
  EXPECT_EQ(sphere.GetSortTexture(1), nullptr);
  EXPECT_FALSE(sphere.IsCreated());
  // Create makes what the sphere needs from the engine and has to come before Draw; until then
  // IsCreated answers false.
  ASSERT_TRUE(sphere.Create(&m_engine));
  EXPECT_TRUE(sphere.IsCreated());
  ASSERT_TRUE(sphere.SetSphere({{1, 2, 3}, 4}));
  m_engine.m_draws.clear();
  // Drawn in pass 4, one of the passes in which the opaque quad above leaves the engine alone.
  ASSERT_TRUE(sphere.Draw(4, &m_renderer, &m_engine));
  ASSERT_EQ(m_engine.m_draws.size(), 1u);
  ExpectMatrix(m_engine.m_draws[0].world,
               Rows({{4, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1}}), "sphere");
  // The volume builds the same kind of matrix itself: radius on the diagonal, centre in the last
  // row, so this entry is the centre's x.
  EXPECT_EQ(sphere.GetSphere().GetWorldMatrix().m[3][0], 1.0f);
}

}  // namespace
