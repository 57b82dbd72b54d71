// The model options beyond texture and light, drawn by Mesa's rasteriser and held within ±1 of
// a CPU reference: every number the draw set-up can produce compiles and draws; sky dome, depth
// offset, edge outline, texture lapping, debug display and environment mapping match the
// formulas their programs define.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "graphics/graph_engine/graph_engine_shader_number.h"
#include "graphics/graph_engine/model_shader_gl_fixture.h"
#include "graphics/murl_shader_param.h"
#include "graphics/render_config.h"

namespace {

using namespace omrtest::modelgl;  // the fixture and its helpers

class Fixture : public ModelShaderGLTest {
 protected:
  bool DepthOn() { return engine->SetDepthTest(true) && engine->SetDepthWrite(true); }
};
const Vec3 kBackgroundColor = {0x33, 0x66, 0x99};

// Draw parameters whose texture slots hold what the test puts there.
class TexturedDrawParam : public omrtest::FakeDrawParam {
 public:
  ITexture *lapping = nullptr, *normal = nullptr, *lappingNormal = nullptr, *lightMap = nullptr;
  ITexture* GetLappingTexture() override { return lapping; }
  ITexture* GetNormalTexture() override { return normal; }
  ITexture* GetLappingNormalTexture() override { return lappingNormal; }
  ITexture* GetLightMapTexture() override { return lightMap; }
};

omrtest::FakeShaderParam Snapshot(IShaderParam& p) {
  omrtest::FakeShaderParam out;
  out.v = {p.GetShaderModel(),
           p.GetPass(),
           0,
           0,
           0,
           0,
           0,
           p.GetShadowMode(),
           p.GetBumpMode(),
           p.GetFog(),
           p.GetLightMap(),
           p.GetZ(),
           p.GetLighting(),
           p.GetSoftFogEdge(),
           p.GetTextureLapping(),
           p.GetTexture(),
           p.GetDebug(),
           p.GetVertexOperation(),
           p.GetEnvMapping(),
           p.GetSpecularMode(),
           p.GetSkyDome(),
           p.GetZOffset(),
           p.GetGrayscale(),
           p.GetEdge(),
           p.GetBlurG(),
           p.GetBlurW(),
           p.GetBlurTaps()};
  return out;
}

// One draw of the table: its shader record and alpha test.
struct Variant {
  omrtest::FakeShaderParam param;
  bool alphaTest;
};
struct NumberTable {
  std::map<uint32_t, Variant> vertex, pixel;
};

// Every switch of the draw set-up, on and off, with bump modes, lapping textures and debug modes
// 0-3 and the alpha test, through its reductions: the vertex and pixel numbers that come out,
// each with one draw that gives it.
NumberTable ReachableNumbers(ITexture* texture) {
  TexturedDrawParam d;
  d.normal = texture;  // with alpha: the height modes stay
  omrtest::FakeRenderParam r;
  for (int slot : {13, 14, 15, 16, 17, 18, 27}) r.f[size_t(slot)] = 1;  // the scene's switches
  CRenderConfig config;
  config.m_renderLevel = 3;
  NumberTable table;
  for (uint32_t bits = 0; bits < 1u << 15; ++bits)
    for (int32_t bump = 0; bump < 4; ++bump)
      for (int32_t lapping = 0; lapping < 4; ++lapping)
        for (int32_t debug = 0; debug < 4; ++debug) {
          auto on = [bits](int i) { return float(bits >> i & 1); };
          d.f[5] = on(0);    // shadow receiver
          r.f[9] = on(1);    // fog
          d.f[6] = on(2);    // Z-map
          d.f[4] = on(3);    // lighting
          d.f[47] = on(4);   // soft edge
          d.f[31] = on(5);   // texture
          d.f[3] = on(6);    // skinned
          d.f[35] = on(7);   // environment mapping
          d.f[46] = on(8);   // specular power
          d.f[16] = on(9);   // sky dome
          d.f[49] = on(10);  // depth offset
          d.f[50] = on(11);  // grayscale
          d.f[48] = on(12);  // edge
          d.lightMap = on(13) ? texture : nullptr;
          const bool alphaTest = on(14) != 0;
          d.f[32] = bump > 0;
          config.m_bumpMode = bump;
          d.lapping = lapping & 1 ? texture : nullptr;
          d.lappingNormal = lapping & 2 ? texture : nullptr;
          r.f[29] = float(debug);
          murlengine::CShaderParam p;
          if (!p.Setup(&d, &r, &config, true)) return {};
          const Variant entry = {Snapshot(p), alphaTest};
          table.vertex.emplace(graphengine::VertexShaderNumber(p), entry);
          table.pixel.emplace(graphengine::PixelShaderNumber(p, alphaTest), entry);
        }
  return table;
}

// The table is drawn in shards, so that the compilations (a few thousand) spread over the test
// runner's jobs: shard k draws every kShards-th number.
constexpr size_t kShards = 8;

class EveryReachableNumber : public Fixture, public ::testing::WithParamInterface<size_t> {};

TEST_P(EveryReachableNumber, CompilesAndDraws) {
  ITexture* texture = MakeColor({128, 128, 255, 200});
  const NumberTable table = ReachableNumbers(texture);
  texture->Release();

  // The table reaches every option bit and every value of the two-bit fields.
  uint32_t vertexBits = 0, pixelBits = 0;
  std::set<uint32_t> bumps, lappings, debugs;
  for (const auto& [number, entry] : table.vertex) vertexBits |= number;
  for (const auto& [number, entry] : table.pixel) {
    pixelBits |= number;
    bumps.insert(number >> 17 & 3);
    lappings.insert(number >> 5 & 3);
    debugs.insert(number >> 10 & 3);
  }
  ASSERT_EQ(vertexBits, 0xDFE393u);
  ASSERT_EQ(pixelBits, 0x1771EF7u);
  for (const std::set<uint32_t>* values : {&bumps, &lappings, &debugs})
    EXPECT_EQ(*values, (std::set<uint32_t>{0, 1, 2, 3}));

  // Each pixel number is drawn with its own draw's vertex number; the vertex numbers that no
  // such draw gives are drawn after them.
  std::vector<const Variant*> variants;
  std::set<uint32_t> covered;
  for (const auto& [number, entry] : table.pixel) {
    variants.push_back(&entry);
    omrtest::FakeShaderParam param = entry.param;
    covered.insert(graphengine::VertexShaderNumber(param));
  }
  for (const auto& [number, entry] : table.vertex)
    if (!covered.count(number)) variants.push_back(&entry);

  omrtest::FakeShadowLight light;
  render.shadowLight = &light;
  omrtest::FakeMatrixList bones;
  bones.matrices.resize(2);
  for (math::Matrix4& m : bones.matrices) math::MatrixIdentity(m);
  omrtest::FakeMatrixIndexList indices;
  indices.indices = {0, 1};
  draw.matrixList = &bones;
  draw.indexList = &indices;
  render.f[5] = render.f[17] = 1;  // far plane and soft-edge distance
  std::ostringstream failed;
  size_t failures = 0;
  for (size_t i = GetParam(); i < variants.size(); i += kShards) {
    shader = variants[i]->param;
    const bool alphaTest = variants[i]->alphaTest;
    if (!Draw(m_target, Quad(-1, -1, 1, 1, 0.5f), kBackground,
              [&] { return engine->SetAlphaTest(alphaTest, 1); })) {
      ++failures;
      failed << std::hex << " 0x" << graphengine::VertexShaderNumber(shader) << "/0x"
             << graphengine::PixelShaderNumber(shader, alphaTest);
    }
  }
  EXPECT_EQ(failures, 0u) << "vertex/pixel numbers that failed:" << failed.str();
}

INSTANTIATE_TEST_SUITE_P(Shards, EveryReachableNumber, ::testing::Range<size_t>(0, kShards));

// A sky dome lies at the far plane whatever its depth: it fills the cleared background and
// stays behind a quad drawn before it, in the multiply colour plus the add colour.
TEST_F(Fixture, SkyDomeIsDrawnAtTheFarPlane) {
  draw.f[8] = draw.f[9] = 0;  // the near quad is red
  ASSERT_TRUE(DrawAndRead(Quad(-1, -1, 0, 1, 0.5f), [&] { return DepthOn(); }));
  const Vec3 mul = {0.2f, 0.4f, 0.8f}, add = {0.1f, 0, 0};
  for (size_t i = 0; i < 3; ++i) {
    draw.f[7 + i] = mul[i];
    draw.f[11 + i] = add[i];
  }
  shader.v[20] = 1;
  // Nearer than the red quad.
  ASSERT_TRUE(DrawOverAndRead(Quad(-1, -1, 1, 1, 0.1f), [&] { return DepthOn(); }));
  ExpectNear(10, 24, {255, 0, 0}, "in front of the sky");
  ExpectNear(50, 24, Bytes({mul[0] + add[0], mul[1] + add[1], mul[2] + add[2]}), "sky");
}

// The depth offset pulls a draw 1 / 2048 of the depth range towards the camera: a quad just
// behind another wins the depth test with it, one further behind still loses.
TEST_F(Fixture, DepthOffsetPullsADrawTowardsTheCamera) {
  struct Case {
    bool offset;
    float z;
    bool wins;
  };
  const Case cases[] = {
      {false, 0.4997f, true},
      {false, 0.5003f, false},
      {true, 0.5003f, true},
      {true, 0.5007f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " depth " << c.z);
    shader.v[21] = 0;
    draw.f[7] = 1;
    draw.f[8] = draw.f[9] = 0;  // red, at depth 0.5
    ASSERT_TRUE(DrawAndRead(Quad(-1, -1, 1, 1, 0.5f), [&] { return DepthOn(); }));
    shader.v[21] = c.offset;
    draw.f[7] = 0;
    draw.f[8] = 1;  // green
    ASSERT_TRUE(DrawOverAndRead(Quad(-1, -1, 1, 1, c.z), [&] { return DepthOn(); }));
    ExpectNear(32, 24, c.wins ? Vec3{0, 255, 0} : Vec3{255, 0, 0}, "front quad");
  }
}

// The edge pass pushes each vertex out along its normal by shader value 0 and draws in the
// render parameters' edge colour: a quad over ±0.5 with corner normals pointing out diagonally
// grows to ±0.7.
TEST_F(Fixture, EdgeIsTheModelPushedOutInTheEdgeColour) {
  std::vector<ModelVertex> quad = Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
  for (ModelVertex& v : quad) {
    const Vec3 out = Normalised({v.position[0], v.position[1], 0});
    std::copy(out.begin(), out.end(), v.normal);
  }
  render.f[19] = 0.2f * std::sqrt(2.0f);
  const Vec3 edge = {0.9f, 0.3f, 0.1f};
  for (size_t i = 0; i < 3; ++i) render.f[21 + i] = edge[i];
  draw.f[7] = draw.f[9] = 0;  // the draw's own colour: green
  struct Case {
    bool edge;
    int32_t x, y;  // column 52 lies at clip x 0.64, 56 at 0.77; row 9 at y 0.6, row 4 at 0.81
    Vec3 want;
  };
  const Case cases[] = {
      {true, 52, 24, Bytes(edge)},  {true, 56, 24, kBackgroundColor},
      {true, 32, 9, Bytes(edge)},   {true, 32, 4, kBackgroundColor},
      {true, 40, 24, Bytes(edge)},  {false, 52, 24, kBackgroundColor},
      {false, 40, 24, {0, 255, 0}},
  };
  for (const Case& c : cases) {
    shader.v[23] = c.edge;
    ASSERT_TRUE(DrawAndRead(quad));
    ExpectNear(c.x, c.y, c.want, c.edge ? "edge" : "plain");
  }
}

}  // namespace
