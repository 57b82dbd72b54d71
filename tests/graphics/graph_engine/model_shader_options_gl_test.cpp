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

  // A sun from above and in front of the quad, and sky and ground light.
  void SetLights() {
    render.values.assign(41, 0);
    for (size_t i = 0; i < 3; ++i) {
      render.values[8 + i] = kSunTravel[i];
      render.values[11 + i] = kSun[i];
      render.values[14 + i] = kSky[i];
      render.values[17 + i] = kGround[i];
    }
  }
  // mix(ground, sky, 0.5 + 0.5 n.y) + sun x max(n.l, 0) for a unit world normal n.
  static Vec3 LightTerm(const Vec3& n) {
    const Vec3 toSun = Normalised({-kSunTravel[0], -kSunTravel[1], -kSunTravel[2]});
    const float facing = std::max(Dot(n, toSun), 0.0f), up = 0.5f + 0.5f * n[1];
    Vec3 out;
    for (size_t i = 0; i < 3; ++i)
      out[i] = kGround[i] + (kSky[i] - kGround[i]) * up + kSun[i] * facing;
    return out;
  }
  static constexpr Vec3 kSunTravel = {0, -0.6f, 0.8f}, kSun = {0.5f, 0.25f, 0.7f},
                        kSky = {0.2f, 0.1f, 0.3f}, kGround = {0.1f, 0.3f, 0.05f};
};

// Bytes of a tangent-space normal in a normal map.
std::array<uint8_t, 3> NormalBytes(const Vec3& n) {
  return {uint8_t(std::lround((n[0] + 1) * 127.5f)), uint8_t(std::lround((n[1] + 1) * 127.5f)),
          uint8_t(std::lround((n[2] + 1) * 127.5f))};
}
// The quad's world normal for a tangent-space one: tangent +x, bitangent -y, normal -z.
Vec3 QuadWorldNormal(const Vec3& local) { return Normalised({local[0], -local[1], -local[2]}); }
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

  BindShadowLightAndTwoBones();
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

// Lapping: the lapping texture (stage 3) lies over the texture by its alpha and the lapping
// normal map (stage 4) over the surface normal by its alpha, both on the third coordinate pair
// (here mirrored in u against the others, so the screen's left reads the maps' right column).
TEST_F(Fixture, LappingMapsLieOverTheTextureAndTheNormal) {
  const std::array<uint8_t, 4> base = {200, 100, 50, 255};
  const std::array<std::array<uint8_t, 4>, 2> lap = {{{0, 255, 0, 128}, {0, 0, 255, 255}}};
  ITexture* texture = MakeColor(base);
  ITexture* lapping = MakePattern(2, 1, [&](int32_t x, int32_t) { return lap[size_t(x)]; });
  const Vec3 tilted = Normalised({0.3f, -0.5f, 0.6f});
  const std::array<uint8_t, 3> tiltedBytes = NormalBytes(tilted);
  const uint8_t normalAlpha = 128;
  ITexture* lappingNormal =
      MakeColor({tiltedBytes[0], tiltedBytes[1], tiltedBytes[2], normalAlpha});
  std::vector<ModelVertex> quad = Quad(-1, -1, 1, 1, 0.5f);
  for (ModelVertex& v : quad) {
    v.uv2[0] = 1 - v.uv0[0];
    v.uv2[1] = v.uv0[1];
  }
  SetLights();
  shader.v[15] = shader.v[12] = 1;  // texture, lighting
  // The lapped normal: (0, 0, 1) mixed towards the map's by its alpha.
  Vec3 lappedLocal;
  for (size_t i = 0; i < 3; ++i) {
    const float decoded = tiltedBytes[i] / 255.0f * 2 - 1, plain = i == 2 ? 1.0f : 0.0f;
    lappedLocal[i] = plain + (decoded - plain) * (normalAlpha / 255.0f);
  }
  const Vec3 plainNormal = {0, 0, -1}, lappedNormal = QuadWorldNormal(lappedLocal);
  for (int32_t mode = 0; mode <= 3; ++mode) {
    SCOPED_TRACE(testing::Message() << "lapping " << mode);
    shader.v[14] = mode;
    ASSERT_TRUE(DrawAndRead(quad, [&] {
      return texture->SetToStage(0, 0, 0, true) && lapping->SetToStage(3, 0, 0, true) &&
             lappingNormal->SetToStage(4, 0, 0, true);
    }));
    const bool overColor = mode == 1 || mode == 2, overNormal = mode == 2 || mode == 3;
    const Vec3 light = LightTerm(overNormal ? lappedNormal : plainNormal);
    for (auto [x, column] : {std::pair{10, 1}, std::pair{50, 0}}) {
      const std::array<uint8_t, 4>& over = lap[size_t(column)];
      Vec3 want;
      for (size_t i = 0; i < 3; ++i) {
        float c = base[i] / 255.0f;
        if (overColor) c += (over[i] / 255.0f - c) * (over[3] / 255.0f);
        want[i] = c * light[i];
      }
      ExpectNear(x, 24, Bytes(want), "lapped");
    }
  }
  lappingNormal->Release();
  lapping->Release();
  texture->Release();
}

// The alpha of the vertex's colour 1 (the corner byte) weighs the lapping layer as well.
TEST_F(Fixture, LappingWeightFollowsTheVertexColourAlpha) {
  const std::array<uint8_t, 4> base = {200, 100, 50, 255}, over = {0, 255, 0, 255};
  ITexture* texture = MakeColor(base);
  ITexture* lapping = MakeColor(over);
  shader.v[15] = 1;  // texture
  shader.v[14] = 1;  // lapping texture
  for (uint8_t weight : {uint8_t(0), uint8_t(0x40), uint8_t(255)}) {
    SCOPED_TRACE(int(weight));
    std::vector<ModelVertex> quad = Quad(-1, -1, 1, 1, 0.5f);
    for (ModelVertex& v : quad) {
      std::fill(std::begin(v.color1), std::end(v.color1), uint8_t(0));
      v.color1[3] = weight;
    }
    ASSERT_TRUE(DrawAndRead(quad, [&] {
      return texture->SetToStage(0, 0, 0, true) && lapping->SetToStage(3, 0, 0, true);
    }));
    Vec3 want;
    for (size_t i = 0; i < 3; ++i)
      want[i] = float(base[i]) + (float(over[i]) - float(base[i])) * (weight / 255.0f);
    ExpectNear(32, 24, want, "lapped by weight");
  }
  lapping->Release();
  texture->Release();
}

// Debug display: 1 the surface normal as colour, 2 the light term (1 unlit), 3 the view depth
// over the far plane as grey; the texture and add colour do not show.
TEST_F(Fixture, DebugDisplayShowsNormalsLightAndDepth) {
  ITexture* texture = MakeColor({200, 100, 50, 255});
  SetLights();
  render.f[5] = 2;    // far plane: the quad at depth 0.5 shows 0.25
  draw.f[11] = 0.2f;  // add colour
  const Vec3 n = Normalised({0.3f, 0.6f, -0.7f});
  std::vector<ModelVertex> quad = Quad(-1, -1, 1, 1, 0.5f);
  for (ModelVertex& v : quad) std::copy(n.begin(), n.end(), v.normal);
  const Vec3 light = LightTerm(n);
  struct Case {
    int32_t mode;
    bool lit;
    Vec3 want;
  };
  const Case cases[] = {
      {1, true, {n[0] * 0.5f + 0.5f, n[1] * 0.5f + 0.5f, n[2] * 0.5f + 0.5f}},
      {1, false, {n[0] * 0.5f + 0.5f, n[1] * 0.5f + 0.5f, n[2] * 0.5f + 0.5f}},
      {2, true, light},
      {2, false, {1, 1, 1}},
      {3, false, {0.25f, 0.25f, 0.25f}},
  };
  shader.v[15] = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "debug " << c.mode << " lit " << c.lit);
    shader.v[16] = c.mode;
    shader.v[12] = c.lit;
    ASSERT_TRUE(DrawAndRead(quad, [&] { return texture->SetToStage(0, 0, 0, true); }));
    ExpectNear(32, 24, Bytes(c.want), "debug");
  }
  texture->Release();
}

// Environment mapping reads the texture at sphere-map coordinates from the view ray reflected by
// the normal, in place of the scrolled first pair. The camera looks along +z from 1000 away, so
// the ray is nearly +z: facing the camera reads the centre, a normal turned right or down
// reads 0.8 of the way right or down.
TEST_F(Fixture, EnvironmentMappingReadsTheSphereMap) {
  ITexture* map = MakePattern(7, 7, [](int32_t x, int32_t y) {
    return std::array<uint8_t, 4>{uint8_t(x * 36), uint8_t(y * 36), 100, 255};
  });
  render.view.m[3][2] = 1000;
  render.projection.m[2][2] = 1.0f / 2000;  // depth (z + 1000) / 2000
  draw.f[36] = 0.25f;                       // the scroll, which the sphere map replaces
  shader.v[15] = shader.v[18] = 1;
  struct Case {
    Vec3 normal;
    int32_t column, row;  // of 7: u 0.5 reads column 3, 0.8 column 5, 0.2 column 1
  };
  const Case cases[] = {
      {{0, 0, -1}, 3, 3},
      {{0.6f, 0, -0.8f}, 5, 3},
      {{-0.6f, 0, -0.8f}, 1, 3},
      {{0, -0.6f, -0.8f}, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "normal " << c.normal[0] << "," << c.normal[1]);
    std::vector<ModelVertex> quad = Quad(-1, -1, 1, 1, 0.5f);
    for (ModelVertex& v : quad) std::copy(c.normal.begin(), c.normal.end(), v.normal);
    ASSERT_TRUE(DrawAndRead(quad, [&] { return map->SetToStage(0, 0, 0, true); }));
    for (auto [x, y] : {std::pair{32, 24}, std::pair{3, 3}, std::pair{60, 44}})
      ExpectNear(x, y, {float(c.column * 36), float(c.row * 36), 100}, "environment");
  }
  map->Release();
}

}  // namespace
