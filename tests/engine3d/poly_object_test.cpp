// The polygon object on a recording engine: its buffers, what it does before they exist, its
// draws and shadow casts, and its depth.
#include "engine3d/model/poly_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine3d/model/poly_data.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/shadow_map.h"
#include "engine3d/render/surface_texture.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/recording_effect_engine.h"
#include "support/engine3d/static_buffers.h"
#include "support/engine3d/texture_fakes.h"

namespace {

using murlengine::CPolyData;
using murlengine::CPolyObject;
using Calls = std::vector<std::string>;

// Hands out buffers that keep what is written to them and which draws they receive, so a test can
// read the contents as well as the order of engine calls. Each creation is recorded first; when
// Record returns false the caller gets null, and the live count and the kept pointers stay as they
// were.
class StaticBufferEngine : public omrtest::RecordingEffectEngine {
 public:
  IVertexBuffer* CreateVertexBuffer() override {
    if (!Record("CreateVertexBuffer")) return nullptr;
    ++m_liveObjects;
    m_vertices = new omrtest::StaticVertexBuffer(*this);
    m_lastVertexBuffer = m_vertices;
    return m_vertices;
  }
  IIndexBuffer* CreateIndexBuffer() override {
    if (!Record("CreateIndexBuffer")) return nullptr;
    ++m_liveObjects;
    m_indices = new omrtest::StaticIndexBuffer(*this);
    return m_indices;
  }
  // The argument becomes part of the recorded name, which lets a test tell switching off from
  // switching on in the call list.
  bool SetColorWrite(bool enable) override {
    return Record(enable ? "SetColorWrite(1)" : "SetColorWrite(0)");
  }
  // No reference is taken for these two pointers, and a later creation overwrites them. A test
  // that needs an earlier buffer must copy the pointer first.
  omrtest::StaticVertexBuffer* m_vertices = nullptr;  // the last made
  omrtest::StaticIndexBuffer* m_indices = nullptr;
};

class PolyObjectTest : public omrtest::ErrorQueueTest {
 protected:
  void SetUp() override {
    ErrorQueueTest::SetUp();
    // Set before CreateShader so that the level is already in place when the shaders are created.
    m_renderer.GetRenderConfig().m_renderLevel = 2;
    ASSERT_TRUE(m_renderer.CreateShader(&m_engine));
  }
  void TearDown() override {
    // The object goes first because it was created over the data, which is released last. The null
    // checks cover a test that stopped early: a failed Load leaves data without an object.
    if (m_object) m_object->Release();
    m_renderer.DeleteShader();
    if (m_data) m_data->Release();
    ErrorQueueTest::TearDown();
  }
  // An object over the described model file, created (not yet buffered).
  void Make(const omrtest::PolSpec& spec) {
    const std::vector<uint8_t> pol = omrtest::MakePol(spec);
    // Both members are overwritten without a release, so a test that calls Make twice must release
    // and null them in between.
    m_data = new CPolyData("m", &m_textures, nullptr);
    ASSERT_TRUE(
        m_data->Load(pol.data(), pol.size(), nullptr, 0, "m\\m.pol", nullptr, nullptr, false))
        << Reported();
    m_object = new CPolyObject;
    ASSERT_TRUE(m_object->Create(m_data, true, &m_manager)) << Reported();
  }
  static omrtest::PolSpec Quad() {
    omrtest::PolSpec spec;
    spec.materials = {omrtest::PolMaterial{}};
    spec.objects = {omrtest::QuadObject("quad")};
    return spec;
  }
  // Runs one frame's preparation in order: placement, switches and colours first, then Update,
  // which works from them, then PrepareDraw. With identity matrices the object's z of 10 is also
  // its depth. An alpha of 0.5 makes it translucent.
  void Place(float alpha, bool castShadow) {
    math::Matrix4 identity;
    math::MatrixSetIdentity(identity);
    m_object->SetPlacement({0.0f, 0.0f, 10.0f}, identity, {1.0f, 1.0f, 1.0f});
    m_object->SetSwitches({0, uint8_t(castShadow), 0}, 0);
    m_object->SetColours({1, 1, 1, 1}, {0, 0, 0, 0}, alpha, 0.0f);
    ASSERT_TRUE(m_object->Update(identity, identity, 16));
    m_object->PrepareDraw(false);
  }

  omrtest::AnyNameTextureManager m_textures;
  murlengine::CSurfaceTextureManager m_manager;
  // Declared before the renderer, so it is destroyed after it; the renderer creates its shader on
  // this engine.
  StaticBufferEngine m_engine;
  murlengine::CRenderer m_renderer;
  CPolyData* m_data = nullptr;
  CPolyObject* m_object = nullptr;
};

TEST_F(PolyObjectTest, QuadBuffersAndItsPassZeroDraw) {
  Make(Quad());
  ASSERT_TRUE(m_object->CreateBuffers(&m_engine));
  ASSERT_NE(m_engine.m_vertices, nullptr);
  EXPECT_EQ(m_engine.m_vertices->m_count, 4);
  EXPECT_EQ(m_engine.m_vertices->m_codes, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Four vertices of 88 bytes each, 352 bytes in all.
  EXPECT_EQ(m_engine.m_vertices->m_bytes.size(), 4u * 88u);
  ASSERT_NE(m_engine.m_indices, nullptr);
  // Two triangles share the quad's four corners, giving six indices, and so few vertices fit
  // 16-bit indices.
  EXPECT_EQ(m_engine.m_indices->m_count, 6);
  EXPECT_FALSE(m_engine.m_indices->m_bits32);
  ASSERT_TRUE(m_object->IsReady());

  Place(1.0f, false);
  EXPECT_EQ(m_object->GetDepth(), 10.0f);  // position (0, 0, 10) under an identity view
  murlengine::CDrawInstanceList list;
  m_object->CollectDrawInstances(list);
  ASSERT_EQ(list.Size(), 1u);  // the mesh, not the object
  // Drops the calls made while creating buffers, so the list below holds only what the pass itself
  // does.
  m_engine.Clear();
  ASSERT_TRUE(list.DrawPass(0, &m_renderer, &m_engine));
  const Calls calls = m_engine.Actions();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "BeginModelShader"), calls.end());
  EXPECT_EQ(calls.back(), "VertexBuffer.DrawIndexedTriangleList");
  EXPECT_EQ(m_engine.m_vertices->m_draws, (std::vector<std::vector<int32_t>>{{0, 0, 4, 0, 2}}));
}

TEST_F(PolyObjectTest, IndexWidthFollowsTheVertexCount) {
  // With 65535 vertices the highest index is 65534, which fits 16 bits; with 70000 it is 69999,
  // which needs 32.
  for (const auto& [count, bits32] :
       std::vector<std::pair<int32_t, bool>>{{65535, false}, {70000, true}}) {
    // Nulled as well as released, because Make may stop before assigning the object and TearDown
    // would then release the old one a second time.
    if (m_object) m_object->Release(), m_object = nullptr;
    if (m_data) m_data->Release(), m_data = nullptr;
    Make(omrtest::ManyVertexPol(count));
    ASSERT_EQ(m_object->GetMeshList().GetVertexList().GetCount(), size_t(count));
    ASSERT_TRUE(m_object->CreateBuffers(&m_engine));
    EXPECT_EQ(m_engine.m_indices->m_bits32, bits32) << count;
    EXPECT_EQ(m_engine.m_indices->m_count, m_object->GetMeshList().IndexCount()) << count;
  }
}

TEST_F(PolyObjectTest, NothingHappensBeforeTheBuffersOrWithoutVertices) {
  Make(Quad());
  murlengine::CShadowMap map(&m_engine);
  // Cleared after the map is constructed, so nothing its constructor does can show up in the empty
  // list expected below.
  m_engine.Clear();
  // Opaque and with the shadow switch on, so the absent buffers are the only thing that keeps the
  // object from drawing or casting.
  Place(1.0f, true);
  murlengine::CDrawInstanceList list;
  m_object->CollectDrawInstances(list);
  EXPECT_EQ(list.Size(), 0u);
  // Being unready is not an error: each pass from 0 to 6 returns true and leaves the engine
  // untouched.
  for (int32_t pass = 0; pass < 7; ++pass)
    EXPECT_TRUE(m_object->Draw(pass, &m_renderer, &m_engine));
  EXPECT_TRUE(m_object->DrawShadowMap(&map, &m_engine));
  EXPECT_TRUE(m_engine.Actions().empty());

  // A model without faces: no vertex buffer, never ready.
  omrtest::PolSpec empty = Quad();
  empty.objects[0].faces.clear();
  m_object->Release(), m_object = nullptr;
  m_data->Release(), m_data = nullptr;
  Make(empty);
  // Reset so that a pointer found afterwards could only come from the CreateBuffers call below,
  // which succeeds without making a vertex buffer.
  m_engine.m_vertices = nullptr;
  ASSERT_TRUE(m_object->CreateBuffers(&m_engine));
  EXPECT_EQ(m_engine.m_vertices, nullptr);
  EXPECT_FALSE(m_object->IsReady());
}

TEST_F(PolyObjectTest, ShadowCastsOnlyWithTheSwitch) {
  Make(Quad());
  ASSERT_TRUE(m_object->CreateBuffers(&m_engine));
  omrtest::StaticVertexBuffer* vertices = m_engine.m_vertices;  // before the map makes its own
  murlengine::CShadowMap map(&m_engine);
  ASSERT_TRUE(map.Create(10));
  for (const bool cast : {false, true}) {
    Place(1.0f, cast);
    // Cleared each round so that only the current cast is counted. Without the switch
    // DrawShadowMap still returns true but adds no draw; with it the quad is drawn once.
    vertices->m_draws.clear();
    EXPECT_TRUE(m_object->DrawShadowMap(&map, &m_engine));
    EXPECT_EQ(vertices->m_draws, cast ? (std::vector<std::vector<int32_t>>{{0, 0, 4, 0, 2}})
                                      : std::vector<std::vector<int32_t>>{})
        << cast;
  }
}

TEST_F(PolyObjectTest, TranslucentPassTogglesColourWritesAroundThePrePass) {
  Make(Quad());
  ASSERT_TRUE(m_object->CreateBuffers(&m_engine));
  Place(0.5f, false);
  // Clearing after Place leaves only the calls of the one Draw, so the first colour-write switch
  // found belongs to pass 4.
  m_engine.Clear();
  ASSERT_TRUE(m_object->Draw(4, &m_renderer, &m_engine));
  const Calls calls = m_engine.Actions();
  // Both searches return the first match. Their order matters for the range search below, which
  // returns its end, the switch-on call, when no draw lies between the two.
  const auto off = std::find(calls.begin(), calls.end(), "SetColorWrite(0)");
  const auto on = std::find(calls.begin(), calls.end(), "SetColorWrite(1)");
  ASSERT_NE(off, calls.end());
  ASSERT_NE(on, calls.end());
  EXPECT_LT(off, on);
  // No pre-pass mesh: nothing draws between them; the pass-4 draw comes after.
  EXPECT_EQ(std::find(off, on, "VertexBuffer.DrawIndexedTriangleList"), on);
  // The visible draw is the last call, after colour writes are on again; drawn any earlier it
  // would leave no colour in the target.
  EXPECT_EQ(calls.back(), "VertexBuffer.DrawIndexedTriangleList");
  EXPECT_TRUE(m_object->IsTranslucent());
}

}  // namespace
