// The model, shadow-map and post-effect constant fills: register places, matrix layout and
// product order, the bone palette's dual quaternions, divisions by zero and the bounds of the
// palette and the blur taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphics/graph_engine/graph_engine_shader_constants.h"
#include "support/fake_shader_params.h"

namespace {

using namespace graphengine;
using omrtest::FakeDrawParam;
using omrtest::FakeMatrixIndexList;
using omrtest::FakeMatrixList;
using omrtest::FakeRenderParam;
using omrtest::FakeShaderParam;

// One four-float register as a test expects it. The tests feed recognisable numbers into fake
// parameters, run a fill function and compare its float array register by register, so a value in
// the wrong place or a product in the wrong order shows up as a wrong number. The fills that can
// refuse their input return false, and those results are checked as well.
struct Reg {
  float x, y, z, w;
};

// Register reg starts at float 4 × reg; nothing checks the bound, so the caller must keep 4 × reg
// + 3 below N.
template <size_t N>
void ExpectRegister(const std::array<float, N>& c, int reg, Reg want) {
  const float* r = c.data() + 4 * reg;
  // The tolerance is absolute, 1e-5, up to magnitude 1 and relative above it: an expected 640 may
  // be off by 0.0064.
  auto tolerance = [](float v) { return 1e-5f * std::max(1.0f, std::fabs(v)); };
  EXPECT_NEAR(r[0], want.x, tolerance(want.x)) << "register " << reg << " x";
  EXPECT_NEAR(r[1], want.y, tolerance(want.y)) << "register " << reg << " y";
  EXPECT_NEAR(r[2], want.z, tolerance(want.z)) << "register " << reg << " z";
  EXPECT_NEAR(r[3], want.w, tolerance(want.w)) << "register " << reg << " w";
}

// Row-vector layout: the offset sits in row 3, so it surfaces as the w of a register that holds a
// column.
math::Matrix4 Translation(float x, float y, float z) {
  math::Matrix4 m;
  math::MatrixIdentity(m);
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

math::Matrix4 Scale(float s) {
  math::Matrix4 m;
  math::MatrixIdentity(m);
  m.m[0][0] = m.m[1][1] = m.m[2][2] = s;
  return m;
}

class ModelConstantsTest : public ::testing::Test {
 protected:
  bool FillVertex() { return FillModelVertexConstants(m_render, m_draw, m_shader, &m_vertex); }

  FakeRenderParam m_render;
  FakeDrawParam m_draw;
  FakeShaderParam m_shader;
  ModelVertexConstants m_vertex;
};

TEST_F(ModelConstantsTest, MatricesGoOneColumnPerRegisterInRowVectorOrder) {
  m_draw.world = Translation(10, 20, 30);
  m_render.view = Scale(2);
  ASSERT_TRUE(FillVertex());
  // W: its translation is the w of the first three columns.
  ExpectRegister(m_vertex, 0, {1, 0, 0, 10});
  ExpectRegister(m_vertex, 2, {0, 0, 1, 30});
  ExpectRegister(m_vertex, 3, {0, 0, 0, 1});
  // W × V scales the translation too (V × W would not).
  ExpectRegister(m_vertex, 4, {2, 0, 0, 20});
  // Registers 8-11 take W × V × P; with P left at identity the second column repeats W × V, and
  // its offset is 20 × 2 = 40.
  ExpectRegister(m_vertex, 9, {0, 2, 0, 40});
  // Without shadow mode, the identity in 12-15; without skinning a zero palette.
  for (int c = 0; c < 4; ++c)
    ExpectRegister(m_vertex, 12 + c,
                   {c == 0 ? 1.f : 0, c == 1 ? 1.f : 0, c == 2 ? 1.f : 0, c == 3 ? 1.f : 0});
  // 256 registers, two for each of the palette's 128 bones.
  for (int reg = 31; reg < 287; ++reg) ExpectRegister(m_vertex, reg, {0, 0, 0, 0});
}

TEST_F(ModelConstantsTest, ShadowModeNeedsTheShadowLight) {
  m_shader.v[7] = 1;
  EXPECT_FALSE(FillVertex());
  omrtest::FakeShadowLight light;
  light.matrix = Translation(0, 5, 0);
  m_render.shadowLight = &light;
  m_draw.world = Scale(3);
  ASSERT_TRUE(FillVertex());
  ExpectRegister(m_vertex, 12, {3, 0, 0, 0});
  // The offset stays 5 because the light matrix is applied after the world scale; the reverse
  // order would give 3 × 5 = 15.
  ExpectRegister(m_vertex, 13, {0, 3, 0, 5});
}

TEST_F(ModelConstantsTest, DrawAndRenderValuesLandInTheirRegisters) {
  // Each source gets its own number range, so an expected value names its origin: 107 is draw slot
  // 7, 219 is render slot 19 and 27 is entry 27 of the render value list.
  for (int slot = 0; slot < 52; ++slot) m_draw.f[size_t(slot)] = float(100 + slot);
  for (int slot = 0; slot < 30; ++slot) m_render.f[size_t(slot)] = float(200 + slot);
  m_render.f[10] = m_render.f[11] = 0;  // no Z-map size
  m_render.values.assign(33, 0.f);
  for (int k = 0; k < 33; ++k) m_render.values[size_t(k)] = float(k);
  ASSERT_TRUE(FillVertex());
  ExpectRegister(m_vertex, 16, {107, 108, 109, 115});
  ExpectRegister(m_vertex, 17, {111, 112, 113, 114});
  // The camera position whole, z from slot 2.
  ExpectRegister(m_vertex, 18, {200, 201, 202, 0});
  ExpectRegister(m_vertex, 19, {27, 28, 29, 0});
  ExpectRegister(m_vertex, 20, {30, 31, 32, 0});
  ExpectRegister(m_vertex, 21, {20, 21, 22, 1.f / 23});
  const float n = std::sqrt(24.f * 24 + 25 * 25 + 26 * 26);
  ExpectRegister(m_vertex, 22, {24 / n, 25 / n, 26 / n, 0});
  // Entry 22 of the list appears twice here: -44 is -2 × 22, and the third component is 1 + 22².
  ExpectRegister(m_vertex, 23,
                 {20 * 3 * 3.14159265f / 16, -44, 1 + 22 * 22, 21 * 0.7853982f * 21 * 21});
  // No source holds 41; it is the sum of entries 20 and 21, stored as reciprocal and negated.
  ExpectRegister(m_vertex, 24, {1.f / 41, -41, 0, 0});
  ExpectRegister(m_vertex, 25, {136, 137, 0, 0});
  // Identity W × V × P times B: register 26 is B's first column, 0.5 with no Z-map size.
  ExpectRegister(m_vertex, 26, {0.5f, 0, 0, 0.5f});
  // The y scale is negative because texture rows run downwards: clip y = 1 maps to 0 and y = -1 to
  // 1.
  ExpectRegister(m_vertex, 27, {0, -0.5f, 0, 0.5f});
  ExpectRegister(m_vertex, 30, {219, 205, 220, 0});

  m_shader.v[23] = 1;  // the edge colour replaces the multiply colour
  m_render.f[10] = 4;
  m_render.f[11] = 2;
  ASSERT_TRUE(FillVertex());
  ExpectRegister(m_vertex, 16, {221, 222, 223, 115});
  // A 4 × 2 Z-map adds half a texel to each offset: 0.5 + 0.5 / 4 = 0.625 here and 0.5 + 0.5 / 2 =
  // 0.75 in the next register.
  ExpectRegister(m_vertex, 26, {0.5f, 0, 0, 0.625f});
  ExpectRegister(m_vertex, 27, {0, -0.5f, 0, 0.75f});

  ModelPixelConstants pixel;
  // The two loose arguments can be followed too: 0.5 arrives unchanged in register 8's w, and 32
  // divides draw slot 46 in register 10's w.
  FillModelPixelConstants(m_render, m_draw, 0.5f, 32.0f, &pixel);
  const float l = std::sqrt(8.f * 8 + 9 * 9 + 10 * 10);
  ExpectRegister(pixel, 0, {-8 / l, -9 / l, -10 / l, 0});
  ExpectRegister(pixel, 1, {11, 12, 13, 0});
  ExpectRegister(pixel, 3, {17, 18, 19, 0});
  ExpectRegister(pixel, 4, {0, 1, 2, 3});
  ExpectRegister(pixel, 5, {4 * 3, 6 * 5, 7 * 5, 6.f / 7});
  ExpectRegister(pixel, 6, {200, 201, 202, 205});
  ExpectRegister(pixel, 7, {138, 139, 140, 141});
  ExpectRegister(pixel, 8, {133, 134, 150, 0.5f});
  ExpectRegister(pixel, 9, {228, 0, 0, 0});
  ExpectRegister(pixel, 10, {142, 143, 144, 146.f / 32});
  ExpectRegister(pixel, 11, {217, 1.f / 217, 0, 0});
}

// A division by zero would leave an infinity or NaN, and either fails the near comparison, so
// these checks also prove the registers finite.
TEST_F(ModelConstantsTest, ZeroDivisorsWriteZero) {
  m_render.values.assign(33, 0.f);
  m_render.values[24] = 0;  // a zero light vector stays zero
  ASSERT_TRUE(FillVertex());
  ExpectRegister(m_vertex, 21, {0, 0, 0, 0});
  ExpectRegister(m_vertex, 22, {0, 0, 0, 0});
  ExpectRegister(m_vertex, 24, {0, 0, 0, 0});
  ModelPixelConstants pixel;
  FillModelPixelConstants(m_render, m_draw, 0, 32.0f, &pixel);
  ExpectRegister(pixel, 0, {0, 0, 0, 0});
  ExpectRegister(pixel, 5, {0, 0, 0, 0});
  ExpectRegister(pixel, 11, {0, 0, 0, 0});
}

TEST_F(ModelConstantsTest, BonePaletteHoldsDualQuaternions) {
  FakeMatrixList skeleton;
  FakeMatrixIndexList indices;
  m_shader.v[17] = 1;
  EXPECT_FALSE(FillVertex());  // no lists
  m_draw.matrixList = &skeleton;
  m_draw.indexList = &indices;

  math::Matrix4 rotated;
  math::MatrixRotationZ(rotated, 90);
  rotated.m[3][0] = 1;
  // Three identity matrices separate the two bones under test, so a palette filled by skeleton
  // order instead of through the index list would put an identity in registers 33 and 34.
  skeleton.matrices = {Translation(2, 0, 0), Translation(0, 0, 0), Translation(0, 0, 0),
                       Translation(0, 0, 0), rotated};
  indices.indices = {0, 4};
  ASSERT_TRUE(FillVertex());
  ExpectRegister(m_vertex, 31, {0, 0, 0, 1});
  ExpectRegister(m_vertex, 32, {1, 0, 0, 0});
  const float s = std::sqrt(0.5f);
  ExpectRegister(m_vertex, 33, {0, 0, s, s});
  // The dual part is half the translation times the rotation: (1, 0, 0) with the quaternion (0, 0,
  // s, s) gives x = s / 2 and y = -s / 2.
  ExpectRegister(m_vertex, 34, {0.5f * s, -0.5f * s, 0, 0});

  // The skeleton has five matrices, so 5 is the first index past its end and -1 lies before its
  // start.
  for (int32_t bad : {5, -1}) {
    indices.indices = {0, bad};
    EXPECT_FALSE(FillVertex()) << bad;
  }
  // The palette holds 128 bones: the last one lands in the last two registers; one more fails.
  indices.indices.assign(128, 0);
  ASSERT_TRUE(FillVertex());
  // Bone k occupies registers 31 + 2k and 32 + 2k, which puts bone 127 at 285 and 286.
  ExpectRegister(m_vertex, 285, {0, 0, 0, 1});
  ExpectRegister(m_vertex, 286, {1, 0, 0, 0});
  indices.indices.assign(129, 0);
  EXPECT_FALSE(FillVertex());

  ShadowVertexConstants shadow;
  indices.indices = {0};
  m_draw.world = Translation(0, 0, 7);
  ASSERT_TRUE(FillShadowVertexConstants(m_render, m_draw, m_shader, &shadow));
  // The shadow buffer keeps only one matrix, in registers 0-3, so its palette starts at 4 instead
  // of 31.
  ExpectRegister(shadow, 2, {0, 0, 1, 7});
  ExpectRegister(shadow, 4, {0, 0, 0, 1});
  ExpectRegister(shadow, 5, {1, 0, 0, 0});
  indices.indices = {9};
  EXPECT_FALSE(FillShadowVertexConstants(m_render, m_draw, m_shader, &shadow));
  m_shader.v[17] = 0;
  ASSERT_TRUE(FillShadowVertexConstants(m_render, m_draw, m_shader, &shadow));
  // The same buffer held a bone here a moment ago, so the fill without skinning has to clear the
  // palette, not just skip it.
  ExpectRegister(shadow, 4, {0, 0, 0, 0});
}

// Plain taps sit at k - taps / 2 in whole texels, so an even count leans to the negative side:
// four taps run from -2 to 1. With w set, the outer taps lie midway between two texels and carry
// weight 2 against the centre's 1; linear filtering at 1.5 averages texels 1 and 2.
TEST(PostEffectConstantsTest, BlurOffsetsAndWeights) {
  struct Case {
    int32_t taps;
    bool horizontal, w;
    std::vector<Reg> regs;  // texels for a size of 1
  } cases[] = {
      {3, true, true, {{-1.5f, 0, 2, 0}, {0, 0, 1, 0}, {1.5f, 0, 2, 0}}},
      {5,
       true,
       true,
       {{-3.5f, 0, 2, 0}, {-1.5f, 0, 2, 0}, {0, 0, 1, 0}, {1.5f, 0, 2, 0}, {3.5f, 0, 2, 0}}},
      {3, true, false, {{-1, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}}},
      {4, false, false, {{0, -2, 0, 0}, {0, -1, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}}},
  };
  for (const Case& c : cases) {
    PostPixelConstants out;
    ASSERT_TRUE(FillBlurConstants(c.taps, c.horizontal, c.w, 1, 1, &out));
    for (size_t k = 0; k < c.regs.size(); ++k) ExpectRegister(out, int(k), c.regs[k]);
    for (int k = int(c.regs.size()); k < 32; ++k) ExpectRegister(out, k, {0, 0, 0, 0});
  }
  PostPixelConstants out;
  ASSERT_TRUE(FillBlurConstants(3, true, true, 640, 1, &out));
  ExpectRegister(out, 0, {-1.5f / 640, 0, 2, 0});
  // 32 is the largest accepted count. Its last tap is 31 - 16 = 15 texels out, divided by the
  // height of 100 because the blur is vertical.
  ASSERT_TRUE(FillBlurConstants(32, false, false, 1, 100, &out));
  ExpectRegister(out, 31, {0, 0.15f, 0, 0});
  EXPECT_FALSE(FillBlurConstants(33, false, false, 1, 100, &out));
}

TEST(PostEffectConstantsTest, BicubicDepthOfFieldAmbientOcclusionAndVertex) {
  PostPixelConstants out;
  FillBicubicConstants(640, 480, &out);
  ExpectRegister(out, 0, {640, 480, 0, 0});
  ExpectRegister(out, 1, {0, 0, 0, 0});
  // Registers 2-17 hold a 4 × 4 grid of texel offsets running from -1 to 2 on both axes; the three
  // checked below, 2, 7 and 17, lie on its diagonal.
  ExpectRegister(out, 2, {-1.f / 640, -1.f / 480, 0, 0});
  ExpectRegister(out, 7, {0, 0, 0, 0});  // row 1, column 1: the centre texel
  ExpectRegister(out, 17, {2.f / 640, 2.f / 480, 0, 0});
  ExpectRegister(out, 18, {0, 0, 0, 0});

  FillDepthOfFieldConstants(1, 2, 4, 3, 100, 50, &out);
  // The third value is c² / (a × b) × width × 27.777777, with 3² / (2 × 4) = 9 / 8.
  ExpectRegister(out, 0, {1, 2, 9.f / 8 * 100 * 27.777777f, 0});
  FillDepthOfFieldConstants(1, 0, 4, 3, 100, 50, &out);
  ExpectRegister(out, 0, {1, 0, 0, 0});

  // p3 (field of view) 90, p4 .. p11.
  const float p[9] = {90, 4, 5, 6, 0.25f, 8, 32, 10, 12};
  FillSSAOConstants(4, 2, p, &out);
  ExpectRegister(out, 0, {6, 0.5f, 12, 0});
  ExpectRegister(out, 1, {4, 5, 0, 0});
  // Half of 90° has tangent 1, which leaves the bare size ratios 2 / 4 and 4 / 2.
  ExpectRegister(out, 2, {1, 0.5f, 1, 2});
  ExpectRegister(out, 3, {0, 8, 0, 0});  // sample 0: angle 0, radius p8
  // Sample 12: angle 2π × 0.25 × 0.5, radius 8 + 12 × 24 / 24 = 20.
  ExpectRegister(out, 15, {std::sin(3.14159265f / 4) * 20, std::cos(3.14159265f / 4) * 20, 0, 0});
  // The 24 samples fill registers 3-26, so 27 is the first one after them.
  ExpectRegister(out, 27, {0, 0, 0, 0});

  PostVertexConstants vertex;
  FillPostVertexConstants(1024, 768, &vertex);
  // As scale and offset these take pixel (0, 0) to (-1, 1) and (1024, 768) to (1, -1), the corners
  // of clip space.
  ExpectRegister(vertex, 0, {2.f / 1024, -2.f / 768, -1, 1});
}

}  // namespace
