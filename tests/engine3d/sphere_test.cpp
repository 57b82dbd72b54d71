// The sphere drawable on a recording engine: its mesh (counts, first vertex, a closed surface
// wound one way), what a draw asks in which pass, the world matrix of a placement, the refill
// after lost contents and the failing steps of its making.
#include "engine3d/model/sphere.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine3d/render/renderer.h"
#include "engine3d/render/write_vertex.h"
#include "support/engine3d/draw_capture_engine.h"

namespace {

using murlengine::CSphere;
using murlengine::CSphereVolume;
using murlengine::ModelVertex;
using Calls = std::vector<std::string>;

// The engine is declared before the renderer and so is destroyed after it. Spheres are locals of
// the test bodies and go before both, which keeps the engine alive for everything made from it.
class SphereTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer.GetRenderConfig().m_renderLevel = 2;
    ASSERT_TRUE(renderer.CreateShader(&engine));
    // Forgets the calls made for the shader, so each test's action list starts with the sphere's
    // own.
    engine.Clear();
  }

  // Views the recorded bytes in place, so it needs a buffer already created and filled, and the
  // pointer holds only until those bytes are resized.
  const ModelVertex* Vertices() {
    return reinterpret_cast<const ModelVertex*>(engine.LastBuffer()->m_bytes.data());
  }
  const uint16_t* Indices() {
    return reinterpret_cast<const uint16_t*>(engine.m_lastIndexBuffer->m_bytes.data());
  }

  omrtest::DrawCaptureEngine engine;
  murlengine::CRenderer renderer;
};

TEST_F(SphereTest, MeshIsAClosedUnitSphereWoundOneWay) {
  CSphere sphere;
  ASSERT_TRUE(sphere.Create(&engine));
  // The counts fit two poles and 14 rings of 16 vertices: 2 + 14 * 16 = 226. The caps give 2 * 16
  // triangles and the 13 bands between rings 13 * 32, together 448, and 448 * 3 = 1344 indices.
  EXPECT_EQ(engine.Actions(),
            (Calls{"CreateVertexBuffer", "VertexBuffer.CreateDynamic(226,1,2,3,4,5,6,7,8,9,10,0)",
                   "VertexBuffer.Lock", "VertexBuffer.Unlock", "CreateIndexBuffer",
                   "IndexBuffer.CreateDynamic(1344,0)", "IndexBuffer.Lock", "IndexBuffer.Unlock"}));
  ASSERT_EQ(engine.LastBuffer()->m_bytes.size(), 226u * sizeof(ModelVertex));
  ASSERT_EQ(engine.m_lastIndexBuffer->m_bytes.size(), 1344u * 2);

  // Zeroed first, so the byte comparison also demands zero in every field not set below. It is
  // stricter than comparing floats: a -0 in x or z would fail.
  ModelVertex pole{};
  pole.position[1] = pole.normal[1] = 1.0f;
  pole.colour0 = 0x80FF0000u;
  pole.colour1 = 0xFFFFFFFFu;
  EXPECT_EQ(std::memcmp(&Vertices()[0], &pole, sizeof pole), 0) << "the north pole's bytes";
  pole.position[1] = pole.normal[1] = -1.0f;
  EXPECT_EQ(std::memcmp(&Vertices()[225], &pole, sizeof pole), 0) << "the south pole's bytes";

  // Every vertex on the unit sphere with its position as normal (renormalised); the second ring
  // starts on +z at 24 degrees from the pole.
  for (int i = 0; i < 226; ++i) {
    const ModelVertex& v = Vertices()[i];
    EXPECT_NEAR(std::hypot(v.position[0], v.position[1], v.position[2]), 1.0f, 1e-5f) << i;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(v.normal[c], v.position[c], 1e-6f) << i;
    EXPECT_EQ(v.colour0, 0x80FF0000u) << i;
  }
  // Index 17 is the pole plus the 16 vertices of the first ring, so the second ring starts there;
  // its height is cos 24 = 0.9135.
  EXPECT_NEAR(Vertices()[17].position[1], std::cos(24.0 * M_PI / 180), 1e-6);
  EXPECT_NEAR(Vertices()[17].position[0], 0.0f, 1e-6);

  // 448 triangles over the 226 vertices; each edge borders exactly two triangles, each once in
  // either direction (one winding), and every face looks the same way from the centre.
  std::map<std::pair<int, int>, int> edges;
  int outward = 0;
  for (int t = 0; t < 448; ++t) {
    const uint16_t* tri = Indices() + t * 3;
    std::array<const float*, 3> p;
    for (int c = 0; c < 3; ++c) {
      ASSERT_LT(tri[c], 226) << t;
      p[size_t(c)] = Vertices()[tri[c]].position;
      // The key is a directed edge, from corner c to the next, with % 3 closing the triangle. A
      // neighbour wound the same way runs along the shared edge in the opposite direction and so
      // gets a different key.
      ++edges[{tri[c], tri[(c + 1) % 3]}];
    }
    const float e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const float e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                        e1[0] * e2[1] - e1[1] * e2[0]};
    // The mesh is centred on the origin, so corner 0 also points outwards there; a positive dot
    // product with the face normal means that the face looks out.
    outward += n[0] * p[0][0] + n[1] * p[0][1] + n[2] * p[0][2] > 0;
  }
  // Either winding is accepted, but a mix is not: one flipped face would give 1 or 447.
  EXPECT_TRUE(outward == 0 || outward == 448) << outward << " faces look out";
  // There are as many keys as triangle sides, so no directed edge is used twice; the loop then
  // looks for each one's reverse, which would be missing at a hole.
  EXPECT_EQ(edges.size(), 448u * 3);
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
  }
}

TEST_F(SphereTest, DrawsOnlyInTheTranslucentPass) {
  CSphere sphere;
  EXPECT_TRUE(sphere.Draw(4, &renderer, &engine)) << "not created: nothing to draw";
  ASSERT_TRUE(sphere.Create(&engine));
  ASSERT_TRUE(sphere.SetTransform(CSphereVolume({1, 2, 3}, 2)));
  engine.Clear();
  // Skipped passes return true: having nothing to draw in a pass is not an error.
  for (int32_t pass : {0, 1, 2, 3, 5, 6}) EXPECT_TRUE(sphere.Draw(pass, &renderer, &engine));
  EXPECT_TRUE(engine.Actions().empty());
  EXPECT_TRUE(sphere.IsTranslucent());
  EXPECT_EQ(sphere.GetDepth(), 0.0f);
  EXPECT_EQ(sphere.GetSortTexture(1), nullptr);

  ASSERT_TRUE(sphere.Draw(4, &renderer, &engine));
  // The whole list is compared, so the order counts too: blending and depth state are set and both
  // buffers bound before the draw call. Depth is tested but not written, so the sphere does not
  // hide what is drawn after it.
  EXPECT_EQ(engine.Actions(), (Calls{"SetBlendMode(1)", "SetDepthTest(1)", "SetDepthWrite(0)",
                                     "BeginModelShader", "VertexBuffer.Bind", "IndexBuffer.Bind",
                                     "VertexBuffer.DrawIndexedTriangleList"}));
  EXPECT_EQ(engine.LastBuffer()->m_indexedArgs, (std::array<int32_t, 5>{0, 0, 226, 0, 448}));
  ASSERT_EQ(engine.m_draws.size(), 1u);
  EXPECT_EQ(engine.m_draws[0].alpha, 0.5f);
  // Scaled by the radius, then moved to the centre.
  const auto& w = engine.m_draws[0].world.m;
  EXPECT_EQ((std::array<float, 4>{w[0][0], w[1][1], w[2][2], w[3][3]}),
            (std::array<float, 4>{2, 2, 2, 1}));
  EXPECT_EQ((std::array<float, 3>{w[3][0], w[3][1], w[3][2]}), (std::array<float, 3>{1, 2, 3}));
}

TEST_F(SphereTest, RadiusZeroCollapsesToTheCentreAndStillDraws) {
  CSphere sphere;
  ASSERT_TRUE(sphere.Create(&engine));
  ASSERT_TRUE(sphere.SetTransform(CSphereVolume({4, 5, 6}, 0)));
  // A point on the unit sphere: scaled by 0 it falls to the origin, and the translation then takes
  // it to exactly (4, 5, 6).
  math::Vector3 p{1, 0, 0};
  math::Vector3TransformCoord(p, p, sphere.GetWorldMatrix());
  EXPECT_EQ((std::array<float, 3>{p.x, p.y, p.z}), (std::array<float, 3>{4, 5, 6}));
  engine.Clear();
  EXPECT_TRUE(sphere.Draw(4, &renderer, &engine));
  EXPECT_EQ(engine.Actions().back(), "VertexBuffer.DrawIndexedTriangleList");
}

TEST_F(SphereTest, PlacementRewritesContentsLostToADeviceRemake) {
  CSphere sphere;
  ASSERT_TRUE(sphere.Create(&engine));
  // Both byte vectors are copies, not references, because the buffers are wiped further down.
  const std::vector<uint8_t> vertices = engine.LastBuffer()->m_bytes;
  const std::vector<uint8_t> indices = engine.m_lastIndexBuffer->m_bytes;
  engine.Clear();
  ASSERT_TRUE(sphere.SetTransform(CSphereVolume({}, 1)));
  EXPECT_TRUE(engine.Actions().empty()) << "contents still there";

  engine.LoseContents();
  // The bytes are zeroed by hand so that the old contents cannot pass for rewritten ones in the
  // comparison below.
  std::fill(engine.LastBuffer()->m_bytes.begin(), engine.LastBuffer()->m_bytes.end(), 0);
  std::fill(engine.m_lastIndexBuffer->m_bytes.begin(), engine.m_lastIndexBuffer->m_bytes.end(), 0);
  ASSERT_TRUE(sphere.SetTransform(CSphereVolume({}, 1)));
  // Only locks and unlocks appear: the existing buffers are filled again and no new ones are
  // created.
  EXPECT_EQ(engine.Actions(), (Calls{"VertexBuffer.Lock", "VertexBuffer.Unlock", "IndexBuffer.Lock",
                                     "IndexBuffer.Unlock"}));
  EXPECT_EQ(engine.LastBuffer()->m_bytes, vertices);
  EXPECT_EQ(engine.m_lastIndexBuffer->m_bytes, indices);

  engine.LoseContents();
  // The contents are lost once more, so the placement has to refill, and the failing index lock
  // must come back as its result.
  engine.m_failing = {"IndexBuffer.Lock"};
  EXPECT_FALSE(sphere.SetTransform(CSphereVolume({}, 1)));
}

// Each failing step of the making fails Create, and the half-made sphere draws nothing.
TEST_F(SphereTest, FailedStepLeavesASphereThatDrawsNothing) {
  for (const char* step : {"CreateVertexBuffer", "VertexBuffer.CreateDynamic", "VertexBuffer.Lock",
                           "VertexBuffer.Unlock", "CreateIndexBuffer", "IndexBuffer.CreateDynamic",
                           "IndexBuffer.Lock", "IndexBuffer.Unlock"}) {
    // A fresh engine for each step keeps one failure from leaking into the next. It is declared
    // before the sphere so that it outlives it.
    omrtest::DrawCaptureEngine local;
    local.m_failing = {step};
    CSphere sphere;
    EXPECT_FALSE(sphere.Create(&local)) << step;
    EXPECT_FALSE(sphere.IsCreated()) << step;
    // Create has already recorded the steps up to the failing one; clearing them leaves only what
    // Draw asks for.
    local.Clear();
    EXPECT_TRUE(sphere.Draw(4, &renderer, &local)) << step;
    EXPECT_TRUE(local.Actions().empty()) << step;
  }
}

}  // namespace
