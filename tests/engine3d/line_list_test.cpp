// Line lists and debug normals on a recording engine: the colour product, the vertex bytes, the
// buffer kept by an empty list, the pass a list draws in, and the skinned normal lines of corners
// with one bone, several, none and a bone the palette does not hold.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/render/line_list_view.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/write_vertex.h"
#include "support/engine3d/draw_capture_engine.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/texture_fakes.h"

namespace {

using murlengine::CDebugNormal;
using murlengine::CLine;
using murlengine::CLineListView;
using murlengine::CPoint;
using murlengine::ModelVertex;
using Calls = std::vector<std::string>;
using Colour = std::array<float, 4>;

constexpr Colour kWhite = {1, 1, 1, 1};

CLine Line(float x0, uint32_t c0, float x1, uint32_t c1) {
  return CLine(CPoint{x0, 1, 2, c0}, CPoint{x1, 3, 4, c1});
}

class LineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer.GetRenderConfig().m_renderLevel = 2;
    ASSERT_TRUE(renderer.CreateShader(&engine));
    engine.Clear();
  }
  const ModelVertex* Vertices() {
    return reinterpret_cast<const ModelVertex*>(engine.LastBuffer()->m_bytes.data());
  }
  // The passes in which the list drew something; m_drawn holds the calls of the last of them.
  std::vector<int32_t> DrawnPasses(CLineListView& list) {
    std::vector<int32_t> passes;
    m_drawn.clear();
    for (int32_t pass = 0; pass <= 6; ++pass) {
      engine.Clear();
      EXPECT_TRUE(list.Draw(pass, &renderer, &engine)) << pass;
      if (engine.Actions().empty()) continue;
      passes.push_back(pass);
      m_drawn = engine.Actions();
    }
    return passes;
  }

  Calls m_drawn;
  omrtest::DrawCaptureEngine engine;
  murlengine::CRenderer renderer;
};

// Channel by channel (a x b) / 255, truncated.
TEST(MultiplyARGB, ChannelProductsTruncate) {
  const struct {
    uint32_t a, b, want;
  } cases[] = {
      {0xFFFFFFFFu, 0x80123456u, 0x80123456u},  // white keeps the colour
      {0xFF000000u, 0x80123456u, 0x80000000u},  // opaque black keeps only the alpha
      {0xFF808080u, 0xFFFFFFFFu, 0xFF808080u},  // 0x80 x 0xFF
      {0xC0C0C0C0u, 0xC0C0C0C0u, 0x90909090u},  // 144.56 truncates to 144
      {0x01020304u, 0x00000000u, 0x00000000u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(murlengine::MultiplyARGB(c.a, c.b), c.want) << std::hex << c.a << " " << c.b;
    EXPECT_EQ(murlengine::MultiplyARGB(c.b, c.a), c.want) << std::hex << c.a << " " << c.b;
  }
}

TEST_F(LineTest, BuildWritesTwoModelVerticesALine) {
  CLineListView list;
  const std::vector<CLine> lines = {Line(5, 0x80123456u, 6, 0xFFFFFFFFu),
                                    Line(7, 0xFF00FF00u, 8, 0x40FF8000u)};
  ASSERT_TRUE(list.Build(lines, {1.0f, 0.5f, 0.2f, 1.0f}, false, false, &engine));
  EXPECT_EQ(engine.Actions(),
            (Calls{"CreateVertexBuffer", "VertexBuffer.CreateDynamic(4,1,2,3,4,5,6,7,8,9,10,1)",
                   "VertexBuffer.Lock", "VertexBuffer.Unlock"}));
  EXPECT_EQ(list.GetLineCount(), 2);
  ModelVertex first{};
  first.position[0] = 5, first.position[1] = 1, first.position[2] = 2;
  first.colour0 = 0x80121911u;  // 0x80123456 times (FF, FF, 7F, 33)
  first.colour1 = 0xFFFFFFFFu;
  EXPECT_EQ(std::memcmp(&Vertices()[0], &first, sizeof first), 0);
  EXPECT_EQ((std::vector<float>(Vertices()[1].position, Vertices()[1].position + 3)),
            (std::vector<float>{6, 3, 4}));
  EXPECT_EQ(Vertices()[1].colour0, 0xFFFF7F33u);
  EXPECT_EQ(Vertices()[3].colour0, 0x40FF3F00u);
}

TEST_F(LineTest, BlackKeepsEachEndsAlphaAndWhiteItsColour) {
  CLineListView list;
  const std::vector<CLine> lines = {Line(0, 0x80123456u, 1, 0x20FEDCBAu)};
  ASSERT_TRUE(list.Build(lines, {0, 0, 0, 1}, false, false, &engine));
  EXPECT_EQ(Vertices()[0].colour0, 0x80000000u);
  EXPECT_EQ(Vertices()[1].colour0, 0x20000000u);
  ASSERT_TRUE(list.Build(lines, kWhite, false, false, &engine));
  EXPECT_EQ(Vertices()[0].colour0, 0x80123456u);
  EXPECT_EQ(Vertices()[1].colour0, 0x20FEDCBAu);
}

TEST_F(LineTest, EmptyListKeepsTheBufferAndDrawsNothing) {
  CLineListView list;
  const std::vector<CLine> two = {Line(0, ~0u, 1, ~0u), Line(2, ~0u, 3, ~0u)};
  ASSERT_TRUE(list.Build(two, kWhite, false, false, &engine));
  const std::vector<uint8_t> bytes = engine.LastBuffer()->m_bytes;
  engine.Clear();
  ASSERT_TRUE(list.Build({}, kWhite, false, false, &engine));
  EXPECT_TRUE(engine.Actions().empty()) << "no buffer made, released or written";
  EXPECT_EQ(engine.LastBuffer()->m_bytes, bytes);
  EXPECT_EQ(list.GetLineCount(), 0);
  EXPECT_TRUE(DrawnPasses(list).empty());

  // The same buffer is made again for lines after the empty list; a list of the same count only
  // rewrites it.
  engine.Clear();
  ASSERT_TRUE(list.Build(two, kWhite, false, false, &engine));
  EXPECT_EQ(engine.Actions(), (Calls{"VertexBuffer.CreateDynamic(4,1,2,3,4,5,6,7,8,9,10,1)",
                                     "VertexBuffer.Lock", "VertexBuffer.Unlock"}));
  engine.Clear();
  ASSERT_TRUE(list.Build(two, kWhite, false, false, &engine));
  EXPECT_EQ(engine.Actions(), (Calls{"VertexBuffer.Lock", "VertexBuffer.Unlock"}));
  EXPECT_EQ(DrawnPasses(list), (std::vector<int32_t>{6}));
}

// Depth test or write: the opaque pass with those flags; neither: the line pass.
TEST_F(LineTest, DepthFlagsChooseThePass) {
  const struct {
    bool test, write;
    int32_t pass;
  } cases[] = {{true, false, 0}, {false, true, 0}, {true, true, 0}, {false, false, 6}};
  for (const auto& c : cases) {
    CLineListView list;
    ASSERT_TRUE(list.Build({Line(0, ~0u, 1, ~0u)}, kWhite, c.test, c.write, &engine));
    EXPECT_EQ(DrawnPasses(list), (std::vector<int32_t>{c.pass})) << c.test << c.write;
    EXPECT_EQ(m_drawn,
              (Calls{"SetDepthTest(" + std::to_string(c.test) + ")",
                     "SetDepthWrite(" + std::to_string(c.write) + ")", "SetBlendMode(0)",
                     "VertexBuffer.Bind", "BeginModelShader", "VertexBuffer.DrawLineList"}))
        << c.test << c.write;
  }
  const omrtest::CapturedDraw& draw = engine.m_draws.back();
  EXPECT_FALSE(draw.lighting);
  EXPECT_EQ(draw.alpha, 1.0f);
  EXPECT_EQ(draw.mul, (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(draw.add, (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(draw.world.m[3][0], 0.0f);
  EXPECT_EQ(draw.world.m[0][0], 1.0f);
}

TEST_F(LineTest, UnfilledOrFailedBufferDrawsNothing) {
  CLineListView list;
  ASSERT_TRUE(list.Build({Line(0, ~0u, 1, ~0u)}, kWhite, false, false, &engine));
  engine.LoseContents();
  EXPECT_TRUE(DrawnPasses(list).empty()) << "contents lost";

  // A buffer that could not be made again is made anew by the next build of any count.
  engine.Clear();
  engine.m_failing = {"VertexBuffer.CreateDynamic"};
  EXPECT_FALSE(
      list.Build({Line(0, ~0u, 1, ~0u), Line(0, ~0u, 1, ~0u)}, kWhite, false, false, &engine));
  engine.m_failing.clear();
  ASSERT_TRUE(
      list.Build({Line(0, ~0u, 1, ~0u), Line(0, ~0u, 1, ~0u)}, kWhite, false, false, &engine));
  EXPECT_EQ(DrawnPasses(list), (std::vector<int32_t>{6}));

  CLineListView noEngine;
  EXPECT_FALSE(noEngine.Build({Line(0, ~0u, 1, ~0u)}, kWhite, false, false, nullptr));
  EXPECT_TRUE(noEngine.Draw(6, &renderer, &engine));
}

/* ===== debug normals ===== */

class DebugNormalTest : public omrtest::ErrorQueueTest {
 protected:
  /* Corners of four vertices: 0 on one bone (id 1, index 0), 1 on bone id 2 (index 1), 2 on a
     bone id no bone has (index -1), 3 on bones 0 and 1 by 0.25 and 0.75. Every normal is
     (0, 1, 0). */
  void SetUp() override {
    ErrorQueueTest::SetUp();
    renderer.GetRenderConfig().m_renderLevel = 2;
    ASSERT_TRUE(renderer.CreateShader(&engine));
    omrtest::PolSpec spec = omrtest::SamplePol(5);
    omrtest::PolObject& o = spec.objects[0];
    o.vertices = {omrtest::PolVertex{{10, 20, 30}, {{1, 1.0f}}, {}},
                  omrtest::PolVertex{{40, 50, 60}, {{2, 1.0f}}, {}},
                  omrtest::PolVertex{{70, 80, 90}, {{9, 1.0f}}, {}},
                  omrtest::PolVertex{{1, 2, 3}, {{1, 0.25f}, {2, 0.75f}}, {}}};
    o.faces.resize(1);
    o.faces[0].vertex[0] = 0, o.faces[0].vertex[1] = 1, o.faces[0].vertex[2] = 2;
    o.faces.push_back(o.faces[0]);
    o.faces[1].vertex[0] = 3;
    Load(spec);
    ASSERT_EQ(m_data->GetCorners().size(), 4u);
    ASSERT_EQ(m_data->GetVertices()[2].m_bones, (std::vector<int32_t>{-1}));
    engine.Clear();
  }
  void Load(const omrtest::PolSpec& spec) {
    if (m_data) m_data->Release();
    const std::vector<uint8_t> pol = omrtest::MakePol(spec);
    m_data = new murlengine::CPolyData("m", &m_textures, nullptr);
    ASSERT_TRUE(
        m_data->Load(pol.data(), pol.size(), nullptr, 0, "m\\m.pol", nullptr, nullptr, false))
        << Reported();
  }
  void TearDown() override {
    if (m_data) m_data->Release();
    ErrorQueueTest::TearDown();
  }
  // The line of the corner on vertex v: start and end positions.
  std::array<math::Vector3, 2> LineOf(int32_t v) {
    const auto& corners = m_data->GetCorners();
    const auto* out = reinterpret_cast<const ModelVertex*>(engine.LastBuffer()->m_bytes.data());
    for (size_t i = 0; i < corners.size(); ++i)
      if (corners[i].m_vertex == v) {
        const ModelVertex& a = out[2 * i];
        const ModelVertex& b = out[2 * i + 1];
        EXPECT_EQ(a.colour0, 0xFFFF0000u);
        EXPECT_EQ(b.colour0, 0xFF00FF00u);
        EXPECT_EQ(a.colour1, 0xFFFFFFFFu);
        return {math::Vector3{a.position[0], a.position[1], a.position[2]},
                math::Vector3{b.position[0], b.position[1], b.position[2]}};
      }
    ADD_FAILURE() << "no corner on vertex " << v;
    return {};
  }
  static void ExpectNear(const math::Vector3& got, const math::Vector3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
  }

  omrtest::DrawCaptureEngine engine;
  murlengine::CRenderer renderer;
  omrtest::AnyNameTextureManager m_textures;
  murlengine::CPolyData* m_data = nullptr;
};

TEST_F(DebugNormalTest, LinesStartAtTheSkinnedPositionsAlongTheSkinnedNormals) {
  CDebugNormal normals;
  ASSERT_TRUE(normals.Create(4, &engine));
  EXPECT_EQ(engine.Actions(),
            (Calls{"CreateVertexBuffer", "VertexBuffer.CreateDynamic(8,1,2,3,4,5,6,7,8,9,10,1)"}));
  // Bone 0 turns by 90 degrees about z and moves by (10, 0, 0); bone 1 moves by (0, 8, 0). The
  // palette ends there: the bone at -1 must not be read (the sanitizers watch).
  math::Matrix4 turn;
  math::MatrixRotationZ(turn, 90.0f);
  turn.m[3][0] = 10;
  const std::vector<math::Matrix4> palette = {turn, murlengine::MatrixTranslation({0, 8, 0})};
  ASSERT_TRUE(normals.Build(palette, *m_data));
  EXPECT_TRUE(normals.IsFilled());

  const float* p0 = m_data->GetVertices()[0].m_position;
  auto line = LineOf(0);
  ExpectNear(line[0], {10 - p0[1], p0[0], p0[2]}, "one bone: the skinned position");
  ExpectNear(line[1], {10 - p0[1] - 0.015f, p0[0], p0[2]}, "along the turned normal");

  line = LineOf(2);
  ExpectNear(line[0], {}, "no usable bone: the origin");
  ExpectNear(line[1], {}, "with a zero normal");

  // Blended: 0.25 of the turned and moved position and 0.75 of the raised one; the normal is
  // the weighted sum of (-1, 0, 0) and (0, 1, 0), normalised.
  const float* p3 = m_data->GetVertices()[3].m_position;
  line = LineOf(3);
  const math::Vector3 want = {0.25f * (10 - p3[1]) + 0.75f * p3[0],
                              0.25f * p3[0] + 0.75f * (p3[1] + 8), p3[2]};
  ExpectNear(line[0], want, "blended position");
  const float n = 0.015f / std::sqrt(0.25f * 0.25f + 0.75f * 0.75f);
  ExpectNear(line[1], {want.x - 0.25f * n, want.y + 0.75f * n, want.z}, "blended normal");
}

TEST_F(DebugNormalTest, CornersWithoutBonesArePointsAtTheOrigin) {
  omrtest::PolSpec spec = omrtest::SamplePol(5);
  spec.bones.clear();
  for (omrtest::PolVertex& v : spec.objects[0].vertices) v.weights.clear();
  Load(spec);
  CDebugNormal normals;
  ASSERT_TRUE(normals.Create(int32_t(m_data->GetCorners().size()), &engine));
  ASSERT_TRUE(normals.Build({murlengine::MatrixTranslation({1, 2, 3})}, *m_data));
  const auto* out = reinterpret_cast<const ModelVertex*>(engine.LastBuffer()->m_bytes.data());
  for (size_t i = 0; i < 2 * m_data->GetCorners().size(); ++i)
    EXPECT_EQ((std::vector<float>(out[i].position, out[i].position + 3)),
              (std::vector<float>(3, 0.0f)))
        << i;
}

TEST_F(DebugNormalTest, BuffersBoundTheWork) {
  CDebugNormal normals;
  for (int32_t count : {0, -3}) {
    ASSERT_TRUE(normals.Create(count, &engine)) << count;
    EXPECT_FALSE(normals.Build({}, *m_data)) << "no buffer";
  }
  EXPECT_TRUE(engine.Actions().empty());
  EXPECT_TRUE(normals.Draw(&renderer, &engine, math::Matrix4{})) << "nothing to draw";

  // Fewer vertices than corners: only the first corners are written (the buffer's bytes are
  // exactly two vertices, so the sanitizers see any write past them).
  ASSERT_TRUE(normals.Create(1, &engine));
  ASSERT_TRUE(normals.Build({}, *m_data));
  EXPECT_EQ(engine.LastBuffer()->m_bytes.size(), 2 * sizeof(ModelVertex));

  engine.Clear();
  engine.m_failing = {"VertexBuffer.Unlock"};
  EXPECT_FALSE(normals.Build({}, *m_data));
  EXPECT_FALSE(normals.IsFilled());
  EXPECT_TRUE(normals.Draw(&renderer, &engine, math::Matrix4{}));
  EXPECT_EQ(engine.Actions(), (Calls{"VertexBuffer.Lock", "VertexBuffer.Unlock"}));
}

TEST_F(DebugNormalTest, DrawUsesTheWorldGivenWithDepthOn) {
  CDebugNormal normals;
  ASSERT_TRUE(normals.Create(4, &engine));
  ASSERT_TRUE(normals.Build({}, *m_data));
  engine.Clear();
  const math::Matrix4 world = murlengine::MatrixTranslation({1, 2, 3});
  ASSERT_TRUE(normals.Draw(&renderer, &engine, world));
  EXPECT_EQ(engine.Actions(), (Calls{"SetDepthTest(1)", "SetDepthWrite(1)", "VertexBuffer.Bind",
                                     "BeginModelShader", "VertexBuffer.DrawLineList"}));
  const omrtest::CapturedDraw& draw = engine.m_draws.back();
  EXPECT_FALSE(draw.lighting);
  EXPECT_EQ(draw.alpha, 1.0f);
  EXPECT_EQ(draw.mul, (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(draw.add, (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(std::memcmp(&draw.world, &world, sizeof world), 0);
}

}  // namespace
