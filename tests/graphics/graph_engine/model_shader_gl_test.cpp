// The built-in model and shadow-map programs drawn by Mesa's rasteriser into a render texture,
// read back and held within ±1 of a CPU reference: every covered number compiles and draws; a
// lit quad, fog, skinning, the shadow-map pass and a shadowed draw match their formulas.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "graphics/graph_engine/graph_engine_shader_number.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "graphics/graph_engine/graph_engine_specular_table.h"
#include "graphics/graph_engine/model_shader_gl_fixture.h"
#include "support/fake_shader_params.h"
#include "support/message_capture.h"

namespace {

using namespace omrtest::modelgl;  // the fixture and its helpers

// Every option the programs draw, alone and mixed, compiles, links and draws; the shadow-map
// pass too, plain, skinned and alpha-tested.
TEST_F(ModelShaderGLTest, EveryCoveredNumberCompilesAndDraws) {
  BindShadowLightAndTwoBones();
  ITexture* texture = MakeColor({200, 100, 50, 255});
  ASSERT_TRUE(texture->SetToStage(0, 1, 0, true));
  ASSERT_TRUE(texture->SetToStage(2, 1, 0, true));
  // Slots of IShaderParam: 1 pass, 7 shadow, 8 bump, 9 fog, 10 light map, 11 Z-map, 12
  // lighting, 13 soft edge, 15 texture, 17 skinning, 19 specular, 22 grayscale.
  struct Variant {
    std::vector<std::pair<int, int>> slots;
    bool alphaTest;
  };
  const Variant variants[] = {
      {{}, false},
      {{{15, 1}}, false},
      {{{12, 1}}, false},
      {{{11, 1}}, false},
      {{{9, 1}}, false},
      {{{17, 1}}, false},
      {{{13, 1}}, false},
      {{{8, 1}}, false},
      {{{8, 2}}, false},
      {{{8, 3}}, false},
      {{{7, 1}}, false},
      {{{19, 1}}, false},
      {{{10, 1}}, false},
      {{{22, 1}}, false},
      {{}, true},
      {{{15, 1}, {12, 1}, {9, 1}, {19, 1}, {8, 2}, {7, 1}, {17, 1}}, true},
      {{{15, 1}, {12, 1}, {8, 3}, {19, 1}, {7, 1}}, false},
      {{{15, 1}, {13, 1}, {9, 1}, {17, 1}, {10, 1}, {22, 1}}, true},
      {{{12, 1}, {9, 1}, {7, 1}, {17, 1}}, false},
      {{{11, 1}, {17, 1}}, false},
      {{{7, 1},
        {8, 3},
        {9, 1},
        {10, 1},
        {11, 1},
        {12, 1},
        {13, 1},
        {15, 1},
        {17, 1},
        {19, 1},
        {22, 1}},
       true},
      {{{1, 1}}, false},
      {{{1, 1}, {17, 1}}, false},
      {{{1, 1}}, true},
      {{{1, 1}, {17, 1}}, true},
  };
  for (const Variant& variant : variants) {
    shader.v = {};
    shader.v[0] = 20;
    for (auto [slot, value] : variant.slots) shader.v[size_t(slot)] = value;
    SCOPED_TRACE(testing::Message()
                 << "vertex 0x" << std::hex << graphengine::PassVertexShaderNumber(shader)
                 << " pixel 0x" << graphengine::PassPixelShaderNumber(shader, variant.alphaTest));
    EXPECT_TRUE(DrawAndRead(Quad(-1, -1, 1, 1, 0.5f),
                            [&] { return engine->SetAlphaTest(variant.alphaTest, 1); }));
  }
  texture->Release();
}

// One directional light, sky and ground light, and the specular table, against the formula:
// texture x multiply x (mix(ground, sky, 0.5 + 0.5 n.y) + sun x max(n.l, 0)) + specular + add.
TEST_F(ModelShaderGLTest, LitQuadMatchesTheLightFormula) {
  const std::array<uint8_t, 4> texel = {200, 160, 100, 255};
  ITexture* texture = MakeColor(texel);
  render.values.assign(41, 0);
  const Vec3 sunTravel = {0, -0.6f, 0.8f}, sun = {0.5f, 0.25f, 0.7f}, sky = {0.2f, 0.1f, 0.3f},
             ground = {0.1f, 0.3f, 0.05f};
  for (size_t i = 0; i < 3; ++i) {
    render.values[8 + i] = sunTravel[i];
    render.values[11 + i] = sun[i];
    render.values[14 + i] = sky[i];
    render.values[17 + i] = ground[i];
  }
  const Vec3 mul = {0.8f, 1.0f, 0.6f}, add = {0.05f, 0, 0.1f};
  for (size_t i = 0; i < 3; ++i) {
    draw.f[7 + i] = mul[i];
    draw.f[11 + i] = add[i];
  }
  shader.v[15] = 1;  // texture
  shader.v[12] = 1;  // lighting
  auto expected = [&](const Vec3& n) {
    const Vec3 toSun = Normalised({-sunTravel[0], -sunTravel[1], -sunTravel[2]});
    const float facing = std::max(Dot(n, toSun), 0.0f), up = 0.5f + 0.5f * n[1];
    Vec3 out;
    for (size_t i = 0; i < 3; ++i) {
      const float light = ground[i] + (sky[i] - ground[i]) * up + sun[i] * facing;
      out[i] = texel[i] / 255.0f * mul[i] * light + add[i];
    }
    return Bytes(out);
  };
  // The quad's normal: towards the viewer, up, away from the sun.
  for (const Vec3& n : {Vec3{0, 0, -1}, Vec3{0, 1, 0}, Vec3{0, 0.6f, 0.8f}}) {
    std::vector<ModelVertex> quad = Quad(-1, -1, 1, 1, 0.5f);
    for (ModelVertex& v : quad) std::copy(n.begin(), n.end(), v.normal);
    ASSERT_TRUE(DrawAndRead(quad, [&] { return texture->SetToStage(0, 0, 0, true); }));
    SCOPED_TRACE(testing::Message() << "normal " << n[0] << "," << n[1] << "," << n[2]);
    ExpectNear(10, 10, expected(n), "lit");
    ExpectNear(50, 40, expected(n), "lit");
  }

  // A normal map tilting the surface normal gives the same light as that normal; the height
  // modes over a flat height move the coordinate over a one-colour texture only.
  const Vec3 tilted = Normalised({0.2f, -0.5f, 0.6f});  // tangent, bitangent, normal parts
  const std::array<uint8_t, 4> bump = {uint8_t(std::lround((tilted[0] + 1) * 127.5f)),
                                       uint8_t(std::lround((tilted[1] + 1) * 127.5f)),
                                       uint8_t(std::lround((tilted[2] + 1) * 127.5f)), 128};
  ITexture* normalMap = MakeColor(bump);
  Vec3 decoded;
  for (size_t i = 0; i < 3; ++i) decoded[i] = bump[i] / 255.0f * 2 - 1;
  // Tangent +x, bitangent = normal x tangent = -y, normal -z.
  const Vec3 bumped = Normalised({decoded[0], -decoded[1], -decoded[2]});
  draw.f[33] = draw.f[34] = 0.1f;  // parallax and relief scales
  for (int mode = 1; mode <= 3; ++mode) {
    shader.v[8] = mode;
    ASSERT_TRUE(DrawAndRead(Quad(-1, -1, 1, 1, 0.5f), [&] {
      return texture->SetToStage(0, 0, 0, false) && normalMap->SetToStage(2, 0, 0, false);
    }));
    SCOPED_TRACE(testing::Message() << "bump mode " << mode);
    ExpectNear(32, 24, expected(bumped), "bumped");
  }
  shader.v[8] = 0;

  // Specular light: the viewer and the sun straight ahead of the quad, so the halfway vector
  // is the normal and the table is read at its last column, in row power / 32 x 256.
  render.f[2] = -1000;  // camera z
  render.values[8] = render.values[9] = 0;
  render.values[10] = 1;
  const Vec3 specular = {0.3f, 0.2f, 0.1f};
  for (size_t i = 0; i < 3; ++i) draw.f[42 + i] = specular[i];
  const int32_t row = 63;
  draw.f[46] = (float(row) + 0.5f) / 8;  // the power whose row centre is row 63
  render.f[15] = 1;
  shader.v[19] = 1;
  std::vector<uint8_t> table(256 * 256 * 4);
  ASSERT_TRUE(graphengine::FillSpecularTable(table.data(), 256 * 4, 256, 256, 32));
  const float power = table[size_t(row) * 256 * 4 + 255 * 4] / 255.0f;
  // The first specular pass makes the table, and making a texture on the GL device unbinds the
  // stage bound last: the capture comes from the second pass.
  ASSERT_TRUE(DrawAndRead(Quad(-1, -1, 1, 1, 0.5f)));
  ASSERT_TRUE(
      DrawAndRead(Quad(-1, -1, 1, 1, 0.5f), [&] { return texture->SetToStage(0, 0, 0, true); }));
  Vec3 want;
  for (size_t i = 0; i < 3; ++i) {
    const float light = 0.5f * (ground[i] + sky[i]) + sun[i];
    want[i] = texel[i] / 255.0f * mul[i] * light + specular[i] * sun[i] * power + add[i];
  }
  ExpectNear(32, 24, Bytes(want), "specular");
  normalMap->Release();
  texture->Release();
}

// Scattering fog on an unlit quad whose corners all lie at one distance from the camera, so
// every pixel takes the corners' value: colour x exp(-(bR + bM) s) + inscattered sunlight.
TEST_F(ModelShaderGLTest, FogAtAKnownDistanceMatchesTheScatteringFormula) {
  render.values.assign(41, 0);
  const float rayleigh = 0.5f, mie = 0.25f, g = 0.2f, scale = 20;
  const Vec3 sunColor = {1, 0.8f, 0.6f}, strength = {0.5f, 0.5f, 0.5f};
  render.values[20] = rayleigh;
  render.values[21] = mie;
  render.values[22] = g;
  render.values[23] = scale;
  render.values[26] = 1;  // the sun's light travels along +z
  for (size_t i = 0; i < 3; ++i) {
    render.values[27 + i] = sunColor[i];
    render.values[30 + i] = strength[i];
  }
  render.f[2] = -9.5f;  // camera z: the corners (±1, ±1, 0.5) lie sqrt(102) away
  const Vec3 color = {0.2f, 0.4f, 0.6f};
  for (size_t i = 0; i < 3; ++i) draw.f[7 + i] = color[i];
  shader.v[9] = 1;
  ASSERT_TRUE(DrawAndRead(Quad(-1, -1, 1, 1, 0.5f)));

  const float distance = std::sqrt(102.0f), cosine = -10 / distance;
  const float extinction = std::exp(-(rayleigh + mie) * distance / scale);
  const float phase =
      rayleigh * 3 * kPi / 16 * (1 + cosine * cosine) +
      mie * kPi / 4 * (1 - g) * (1 - g) / std::pow(1 + g * g - 2 * g * cosine, 1.5f);
  Vec3 want;
  for (size_t i = 0; i < 3; ++i)
    want[i] = color[i] * extinction +
              phase / (rayleigh + mie) * (1 - extinction) * sunColor[i] * strength[i];
  ExpectNear(32, 24, Bytes(want), "fogged");
  ExpectNear(3, 45, Bytes(want), "fogged");
}

// A red quad bound to palette entry 0 (skeleton bone 2 through the index list) moves with that
// bone: translated, turned a quarter about z (row vectors: (x, y) to (-y, x)) and moved, and
// blended half and half with a second bone.
TEST_F(ModelShaderGLTest, SkinnedQuadFollowsItsBones) {
  omrtest::FakeMatrixList skeleton;
  skeleton.matrices.resize(3);
  for (math::Matrix4& m : skeleton.matrices) math::MatrixIdentity(m);
  omrtest::FakeMatrixIndexList indices;
  indices.indices = {2, 1};
  draw.matrixList = &skeleton;
  draw.indexList = &indices;
  draw.f[8] = draw.f[9] = 0;  // red
  shader.v[17] = 1;
  const Vec3 red = {255, 0, 0}, background = {0x33, 0x66, 0x99};
  auto translate = [](math::Matrix4& m, float x, float y) {
    math::MatrixIdentity(m);
    m.m[3][0] = x;
    m.m[3][1] = y;
  };
  struct Case {
    const char* what;
    std::function<void()> pose;
    float secondWeight;
    int32_t x, y;  // a pixel inside the moved quad
  };
  const Case cases[] = {
      {"translated", [&] { translate(skeleton.matrices[2], 0.6f, 0); }, 0, 32, 24},
      {"turned and moved",
       [&] {
         math::Matrix4& m = skeleton.matrices[2];
         translate(m, 0.2f, 0.1f);
         m.m[0][0] = m.m[1][1] = 0;
         m.m[0][1] = 1;
         m.m[1][0] = -1;
       },
       0, 38, 36},
      {"blended",
       [&] {
         translate(skeleton.matrices[2], 0.6f, 0);
         translate(skeleton.matrices[1], 0.6f, 0.6f);
       },
       0.5f, 32, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (math::Matrix4& m : skeleton.matrices) math::MatrixIdentity(m);
    c.pose();
    // Centred on (-0.6, 0): pixel (12, 24) before it moves.
    std::vector<ModelVertex> quad = Quad(-0.8f, -0.2f, -0.4f, 0.2f, 0.5f);
    for (ModelVertex& v : quad) {
      v.indices[1] = 1;
      v.weights[0] = 1 - c.secondWeight;
      v.weights[1] = c.secondWeight;
    }
    ASSERT_TRUE(DrawAndRead(quad));
    ExpectNear(c.x, c.y, red, "moved quad");
    ExpectNear(12, 24, background, "where it was");
  }
  // A skeleton shorter than the index list fails the pass before anything draws.
  skeleton.matrices.resize(2);
  EXPECT_FALSE(DrawAndRead(Quad(-0.8f, -0.2f, -0.4f, 0.2f, 0.5f)));
}

// The caster pass writes depth and depth squared where the caster's texture passes the alpha
// test; a shadow-mode draw then darkens by the shadow density where the map holds a nearer
// caster, and leaves the rest.
TEST_F(ModelShaderGLTest, ShadowMapPassAndShadowedDraw) {
  IRenderTexture* map = engine->CreateRenderTexture();
  ASSERT_TRUE(map->Create(kWidth, kHeight, 1, 3, 0, true));  // two 16-bit float channels
  // Only the caster's top-left quarter passes the alpha test.
  ITexture* caster = MakePattern(2, 2, [](int32_t x, int32_t y) {
    return std::array<uint8_t, 4>{0, 0, 0, uint8_t(x || y ? 100 : 255)};
  });
  shader.v[1] = 1;  // the shadow-map pass
  auto drawCaster = [&](IRenderTexture* target) {
    const bool ok = Draw(target, Quad(-1, -1, 1, 1, 0.25f), 0xFFFFFFFF, [&] {
      return caster->SetToStage(0, 0, 0, true) && engine->SetAlphaTest(true, 192);
    });
    return engine->SetAlphaTest(false, 0) && ok;
  };
  // Read back through an 8-bit target (the device reads back only those), then drawn for use.
  ASSERT_TRUE(drawCaster(m_target));
  ASSERT_TRUE(m_target->CopyToSurface(m_result));
  ExpectNear(10, 10, {0.25f * 255, 0.0625f * 255, 0}, "caster depth");
  ExpectNear(50, 10, {255, 255, 255}, "cut out: still clear");
  ExpectNear(10, 40, {255, 255, 255}, "cut out: still clear");
  ASSERT_TRUE(drawCaster(map));

  // Light space = clip space, mapped to the map's texture coordinates by the shadow map's bias
  // matrix, half a texel shifted.
  omrtest::FakeShadowLight light;
  light.matrix.m[0][0] = 0.5f;
  light.matrix.m[1][1] = -0.5f;
  light.matrix.m[3][0] = 0.5f + 0.5f / kWidth;
  light.matrix.m[3][1] = 0.5f + 0.5f / kHeight;
  render.shadowLight = &light;
  render.f[19] = 0.02f;  // depth bias
  render.f[28] = 0.5f;   // shadow density
  const Vec3 color = {0.8f, 0.6f, 0.4f};
  for (size_t i = 0; i < 3; ++i) draw.f[7 + i] = color[i];
  shader.v = {};
  shader.v[0] = 20;
  shader.v[7] = 1;
  ASSERT_TRUE(
      DrawAndRead(Quad(-1, -1, 1, 1, 0.5f), [&] { return map->SetToStage(5, 0, 0, true); }));
  // Mean 0.25, variance at its floor of 1e-4, depth 0.5 - 0.02.
  const float gap = 0.48f, chance = 1e-4f / (1e-4f + gap * gap), factor = 1 - 0.5f * (1 - chance);
  // Each pixel reads its own texel: the shadow ends between columns 31 and 32.
  for (auto [x, y] : {std::pair{10, 10}, std::pair{31, 10}})
    ExpectNear(x, y, Bytes({color[0] * factor, color[1] * factor, color[2] * factor}), "shadow");
  for (auto [x, y] : {std::pair{32, 10}, std::pair{50, 10}, std::pair{10, 40}, std::pair{50, 40}})
    ExpectNear(x, y, Bytes(color), "lit");

  // Lit, the shadow takes only the sun's part: sun (0.5) facing the quad, sky and ground 0.2.
  render.values.assign(41, 0);
  render.values[10] = 1;
  for (size_t i = 0; i < 3; ++i) {
    render.values[11 + i] = 0.5f;
    render.values[14 + i] = render.values[17 + i] = 0.2f;
  }
  shader.v[12] = 1;
  ASSERT_TRUE(
      DrawAndRead(Quad(-1, -1, 1, 1, 0.5f), [&] { return map->SetToStage(5, 0, 0, true); }));
  auto lit = [&](float shadow) {
    return Bytes({color[0] * (0.2f + 0.5f * shadow), color[1] * (0.2f + 0.5f * shadow),
                  color[2] * (0.2f + 0.5f * shadow)});
  };
  ExpectNear(10, 10, lit(factor), "lit shadow");
  ExpectNear(10, 40, lit(1), "lit");
  caster->Release();
  map->Release();
}

// The Z-map variant writes the view depth over the far plane; a soft-edged draw fades as the
// Z-map's scene comes within the soft-edge distance behind it.
TEST_F(ModelShaderGLTest, ZMapDepthAndSoftEdges) {
  render.f[5] = 2;  // far plane
  shader.v[11] = 1;
  ASSERT_TRUE(DrawAndRead(Quad(-1, -1, 1, 1, 0.5f)));
  ExpectNear(20, 20, {0.25f * 255, 0.25f * 255, 0.25f * 255}, "depth / far");

  // Scene depth 128 / 255 x 2 in the even columns of the top half, elsewhere 64 / 255 x 2 (just
  // behind the quad): each pixel reads its own texel, not a neighbour.
  ITexture* zMap = MakePattern(kWidth, kHeight, [](int32_t x, int32_t y) {
    const uint8_t d = x % 2 == 0 && y < kHeight / 2 ? 128 : 64;
    return std::array<uint8_t, 4>{d, d, d, 255};
  });
  render.f[10] = kWidth;
  render.f[11] = kHeight;
  render.f[17] = 1;  // soft-edge distance
  const Vec3 color = {0.9f, 0.5f, 0.1f}, background = {0.2f, 0.4f, 0.6f};
  for (size_t i = 0; i < 3; ++i) draw.f[7 + i] = color[i];
  shader.v[11] = 0;
  shader.v[13] = 1;
  ASSERT_TRUE(DrawAndRead(Quad(-1, -1, 1, 1, 0.5f), [&] {
    return engine->SetBlendMode(1) && zMap->SetToStage(6, 0, 0, true);
  }));
  for (auto [x, y, depth] : {std::array{10, 10, 128}, std::array{11, 10, 64},
                             std::array{50, 20, 128}, std::array{10, 40, 64}}) {
    const float a = std::clamp(float(depth) / 255.0f * 2 - 0.5f, 0.0f, 1.0f);
    Vec3 want;
    for (size_t i = 0; i < 3; ++i) want[i] = color[i] * a + background[i] * (1 - a);
    ExpectNear(x, y, Bytes(want), "soft edge");
  }
  zMap->Release();
}

// The light map (stage 1, second coordinate pair) multiplies the texture; grayscale mixes the
// colour towards its luminance by the draw's amount.
TEST_F(ModelShaderGLTest, LightMapAndGrayscale) {
  const std::array<uint8_t, 4> texel = {200, 100, 50, 255}, light = {128, 255, 64, 255};
  ITexture* texture = MakeColor(texel);
  ITexture* lightMap = MakeColor(light);
  const Vec3 add = {0.1f, 0, 0.05f};
  for (size_t i = 0; i < 3; ++i) draw.f[11 + i] = add[i];
  shader.v[15] = 1;
  shader.v[10] = 1;
  shader.v[22] = 1;
  for (float amount : {0.0f, 0.5f, 1.0f, 2.0f}) {
    draw.f[50] = amount;
    ASSERT_TRUE(DrawAndRead(Quad(-1, -1, 1, 1, 0.5f), [&] {
      return texture->SetToStage(0, 0, 0, true) && lightMap->SetToStage(1, 0, 0, true);
    }));
    Vec3 color;
    for (size_t i = 0; i < 3; ++i) color[i] = texel[i] / 255.0f * light[i] / 255.0f + add[i];
    const float grey = Dot(color, {0.299f, 0.587f, 0.114f}), mix = std::min(amount, 1.0f);
    for (float& c : color) c += (grey - c) * mix;
    SCOPED_TRACE(testing::Message() << "grayscale " << amount);
    ExpectNear(32, 24, Bytes(color), "light-mapped");
  }
  lightMap->Release();
  texture->Release();
}

// The vertex's colour 0 is an ARGB word: it multiplies the picture, its alpha blends. Over black
// with blending, alpha 0x80 halves pure red; opaque green shows the bytes' order.
TEST_F(ModelShaderGLTest, VertexColourReachesThePicture) {
  struct Case {
    uint32_t argb;
    int32_t blend;
    std::array<float, 3> want;
  };
  const Case cases[] = {
      {0x80FF0000u, 1, {255 * 128 / 255.0f, 0, 0}},
      {0xFF00FF00u, 0, {0, 255, 0}},
      {0xFF0000FFu, 0, {0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.argb);
    std::vector<ModelVertex> quad = Quad(-1, -1, 1, 1, 0.5f);
    for (ModelVertex& v : quad) std::memcpy(v.color0, &c.argb, 4);
    ASSERT_TRUE(Draw(m_target, quad, 0xFF000000u, [&] { return engine->SetBlendMode(c.blend); }) &&
                m_target->CopyToSurface(m_result));
    ExpectNear(32, 24, c.want, "vertex colour");
  }
  // With a texture and a multiply colour: the product of the three.
  const std::array<uint8_t, 4> texel = {200, 100, 50, 255};
  ITexture* texture = MakeColor(texel);
  shader.v[15] = 1;
  draw.f[7] = 0.5f;  // multiply red
  std::vector<ModelVertex> quad = Quad(-1, -1, 1, 1, 0.5f);
  const uint32_t grey = 0xFF808040u;  // red 0x80, green 0x80, blue 0x40
  for (ModelVertex& v : quad) std::memcpy(v.color0, &grey, 4);
  ASSERT_TRUE(DrawAndRead(
      quad, [&] { return engine->SetBlendMode(0) && texture->SetToStage(0, 0, 0, true); }));
  ExpectNear(32, 24, {200 * 128 / 255.0f * 0.5f, 100 * 128 / 255.0f, 50 * 64 / 255.0f}, "product");
  texture->Release();
}

}  // namespace
