// The built-in sprite, transformed and post-effect shaders drawn by Mesa's rasteriser into a
// render texture over a known background, read back and held within ±1 of a CPU reference of the
// same arithmetic and blend.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "graphics/graph_engine/gl_capture_fixture.h"
#include "support/fake_shader_params.h"

namespace {

// The three channels differ, so a blend that mixes up channels or ignores the destination shows in
// the read-back.
constexpr uint32_t kBackground = 0xFF336699;  // red 0x33, green 0x66, blue 0x99

using Rgb = std::array<float, 3>;

// Filters are 0 normal, 1 additive, 2 multiply and 3 screen. Both colours are packed as alpha,
// red, green, blue from the top byte down, unlike the texel bytes, which start with red.
struct SpriteCase {
  int32_t filter;
  bool hasAlpha;
  uint32_t mul, add;
};

// The sprite shader's arithmetic followed by the engine's blend for the draw filter.
Rgb Reference(const SpriteCase& c, const uint8_t texel[4], float clip) {
  auto ch = [](uint32_t argb, int shift) { return float((argb >> shift) & 0xFF) / 255.0f; };
  const Rgb mul = {ch(c.mul, 16), ch(c.mul, 8), ch(c.mul, 0)};
  const Rgb add = {ch(c.add, 16), ch(c.add, 8), ch(c.add, 0)};
  const Rgb dst = {ch(kBackground, 16), ch(kBackground, 8), ch(kBackground, 0)};
  // Without surface alpha the texel's own alpha is ignored, so a texel alpha of 160 counts as 1.
  // Multiply alpha and clip coverage scale the result in either case.
  const float a = (c.hasAlpha ? texel[3] / 255.0f : 1.0f) * ch(c.mul, 24) * clip;
  Rgb out;
  for (int i = 0; i < 3; ++i) {
    float color = texel[i] / 255.0f * mul[size_t(i)] + add[size_t(i)];
    // Multiply and screen take no alpha in their blend, so the shader fades the colour towards the
    // value that leaves the destination alone: white for multiply, black for screen. At a = 0 the
    // source is 1 or 0, and both formulas below then return d.
    float src = c.filter == 2 ? 1 + (color - 1) * a : c.filter == 3 ? color * a : color;
    // The source is limited before the blend, so an add colour that lifts it past 1 cannot carry
    // the excess into the product with alpha.
    src = std::clamp(src, 0.0f, 1.0f);
    const float d = dst[size_t(i)];
    // This is the same choice SpriteBlendMode makes between its opaque and translucent modes, and
    // only filters 0 and 1 use it.
    const bool blended = c.hasAlpha || ch(c.mul, 24) < 1 || clip < 1;
    switch (c.filter) {
      case 0:
        // With multiply alpha 128, a red of 200 over the background's 51 gives 200 × 128 / 255 +
        // 51 × 127 / 255, about 125.8.
        out[size_t(i)] = blended ? src * a + d * (1 - a) : src;
        break;
      case 1:
        out[size_t(i)] = blended ? src * a + d : src + d;
        break;
      case 2:
        // Red 200 over 51 gives 200 × 51 / 255 = 40.
        out[size_t(i)] = d * src;
        break;
      default:
        // Screen never darkens: red 200 over 51 gives 200 × 204 / 255 + 51 = 211.
        out[size_t(i)] = src * (1 - d) + d;
        break;
    }
    // Results are scaled to byte range because the read-back pixels are compared in those units.
    out[size_t(i)] = std::clamp(out[size_t(i)], 0.0f, 1.0f) * 255.0f;
  }
  return out;
}

// Tests draw between Begin and End of m_target, copy it to m_result and compare single pixels
// there. The base class supplies the engine, so set-up runs base first and tear-down runs base
// last.
class SpriteShaderGLTest : public omrtest::GlCaptureTest {
 protected:
  void SetUp() override {
    GlCaptureTest::SetUp();
    ForgetSpriteArchives();
    OpenCapture("sprites");
  }
  void TearDown() override {
    // The buffer belongs to the fixture and goes before the capture and the engine are taken down.
    // It is still null in tests that never call DrawSprite.
    if (m_buffer) m_buffer->Release();
    CloseCapture();
    ForgetSpriteArchives();
    GlCaptureTest::TearDown();
  }

  // A texture of one colour (bytes red, green, blue, alpha), or of an alpha split at its middle
  // column: 255 on the left, 0 on the right.
  ITexture* MakeTexture(int32_t w, int32_t h, PixelBytes bytes, bool split = false) {
    // The caller releases the texture. Split at width 32, columns 0 to 15 get alpha 255 and
    // columns 16 to 31 get 0.
    return MakePattern(w, h, [&](int32_t x, int32_t) {
      PixelBytes p = bytes;
      if (split) p[3] = x < w / 2 ? 255 : 0;
      return p;
    });
  }

  // Clears to the background, then draws a whole-view sprite (vertices x, y, z, u, v, w, 0).
  bool DrawSprite(const std::function<bool()>& setShader) {
    // Nothing has to be undone when either call fails; once Begin has succeeded, every path below
    // reaches End.
    if (!engine->SetBackBufferTarget() || !m_target->Begin()) return false;
    bool ok = engine->ClearAll(kBackground, 1.0f);
    // The quad is built on the first draw and reused by later ones. Its corners run top left, top
    // right, bottom left, bottom right, the order a strip needs, with v = 0 at the top. Depth 0.5
    // lies in front of the cleared 1.0.
    if (!m_buffer) {
      const float v[] = {-1, 1,  0.5f, 0, 0, 1, 0, 1, 1,  0.5f, 1, 0, 1, 0,
                         -1, -1, 0.5f, 0, 1, 1, 0, 1, -1, 0.5f, 1, 1, 1, 0};
      const int32_t codes[] = {1, 6, 7};
      m_buffer = engine->CreateVertexBuffer();
      ok = ok && m_buffer->CreateStatic(4, codes, 3, v);
    }
    // The shader callback runs after the buffer and rasteriser state are set and directly before
    // the draw. The chain stops at the first failure, so nothing is drawn with half its state.
    ok = ok && m_buffer->Bind() && engine->SetRasterizerState(0) && setShader() &&
         m_buffer->DrawTriangleStrip();
    // End comes first in the chain so that the target is closed even after a failed step; the copy
    // happens only if everything worked.
    return m_target->End() && ok && m_target->CopyToSurface(m_result);
  }

  IVertexBuffer* m_buffer = nullptr;
};

// Each filter is drawn opaque and with surface alpha, since these take different blend paths for
// filters 0 and 1. The texel alpha 160 matters only in the second kind.
TEST_F(SpriteShaderGLTest, EachDrawFilterMatchesTheReference) {
  const std::array<uint8_t, 4> bytes = {200, 100, 50, 160};
  ITexture* texture = MakeTexture(4, 4, bytes);
  const SpriteCase cases[] = {
      {0, false, 0xFFFFFFFF, 0}, {0, true, 0xFFFFFFFF, 0},
      {0, false, 0x80FFFFFF, 0}, {0, true, 0xC0804020, 0x00102030},
      {1, false, 0xFFFFFFFF, 0}, {1, true, 0x80FFFFFF, 0x00200000},
      {2, false, 0xFFFFFFFF, 0}, {2, true, 0xFF80FF80, 0},
      {3, false, 0xFFFFFFFF, 0}, {3, true, 0x80FFFFFF, 0x00000040},
  };
  for (const SpriteCase& c : cases) {
    ASSERT_TRUE(DrawSprite([&] {
      return texture->SetToStage(0, 0, 0, true) &&
             engine->SetSpriteShader(1, false, c.filter, c.hasAlpha, c.mul, c.add, false, false, 0,
                                     0, 0, 0, 0, 0, kWidth, kHeight);
    }));
    SCOPED_TRACE(testing::Message() << "filter " << c.filter << " alpha " << c.hasAlpha << std::hex
                                    << " mul " << c.mul << " add " << c.add);
    // The sprite covers the whole view in one colour, so two pixels near opposite corners must
    // agree with the same reference.
    ExpectNear(5, 5, Reference(c, bytes.data(), 1), "sprite");
    ExpectNear(60, 44, Reference(c, bytes.data(), 1), "sprite");
  }
  texture->Release();
}

// The rectangle is 32 by 32 pixels, the size of the clip texture, so one texel covers one pixel
// and the alpha split falls at x = 16 + 16 = 32. The rectangle's right and bottom edges are
// exclusive: row 39 is shown and row 40 is not.
TEST_F(SpriteShaderGLTest, ClipTextureAlphaInsideTheRectangleOnly) {
  const std::array<uint8_t, 4> bytes = {240, 20, 20, 255};
  ITexture* texture = MakeTexture(4, 4, bytes);
  // Clip rectangle (16, 8)-(48, 40), its texture opaque on the left half only.
  ITexture* clip = MakeTexture(32, 32, {0, 0, 0, 0}, true);
  const SpriteCase c = {0, false, 0xFFFFFFFF, 0};
  // The sprite's own texture sits on stage 0 and the clip texture on stage 1; both must be set
  // before the draw.
  ASSERT_TRUE(DrawSprite([&] {
    return texture->SetToStage(0, 0, 0, true) && clip->SetToStage(1, 0, 0, true) &&
           engine->SetSpriteShader(1, false, 0, false, 0xFFFFFFFF, 0, false, true, 16, 8, 48, 40,
                                   32, 32, kWidth, kHeight);
  }));
  // With clip 0 the alpha is 0 and the reference returns the background itself, which is why
  // pixels outside the rectangle and pixels under transparent clip texels share one expected
  // colour.
  const Rgb shown = Reference(c, bytes.data(), 1), hidden = Reference(c, bytes.data(), 0);
  ExpectNear(20, 10, shown, "inside, left half");
  ExpectNear(31, 39, shown, "inside, last row");
  ExpectNear(33, 10, hidden, "inside, right half");
  ExpectNear(15, 10, hidden, "left of the rectangle");
  ExpectNear(20, 7, hidden, "above the rectangle");
  ExpectNear(20, 40, hidden, "below the rectangle");
  clip->Release();
  texture->Release();
}

// The samples hold luma in the red byte and chroma in the next two. Chroma 128 is neutral, so
// these cases test the luma range: 16 maps to 0, and 235 to 1.164 × 219, about 255.
TEST_F(SpriteShaderGLTest, YCbCrSamplesBecomeRgb) {
  struct Case {
    std::array<uint8_t, 4> sample;
    Rgb rgb;
  } cases[] = {
      {{16, 128, 128, 255}, {0, 0, 0}},
      {{235, 128, 128, 255}, {255, 255, 255}},
      {{126, 128, 128, 255}, {128, 128, 128}},  // mid grey: 1.164 × 110 = 128
  };
  for (const Case& c : cases) {
    ITexture* texture = MakeTexture(4, 4, c.sample);
    ASSERT_TRUE(DrawSprite([&] {
      return texture->SetToStage(0, 0, 0, true) &&
             engine->SetSpriteShader(1, false, 0, false, 0xFFFFFFFF, 0, true, false, 0, 0, 0, 0, 0,
                                     0, kWidth, kHeight);
    }));
    ExpectNear(30, 20, c.rgb, "Y'CbCr");
    texture->Release();
  }
}

// Vertices are given in pixels and the shader's constants turn them into clip space. Pixels are
// covered by their centres: 8.5 and 23.5 lie inside 8 to 24, while 7.5 and 24.5 do not. The checks
// on both sides of each edge would catch a half-pixel shift.
TEST_F(SpriteShaderGLTest, TransformedQuadCoversItsPixelsWithTextureTimesColours) {
  const std::array<uint8_t, 4> bytes = {200, 100, 50, 255};
  ITexture* texture = MakeTexture(4, 4, bytes);
  // Pixels 8-23 across, 4-11 down; vertex colour (255, 128, 255, 255), constant 0xFF80FFFF.
  const omrtest::TransformedVertex v[] = {{8, 4, 0.5f, 1, {255, 128, 255, 255}, 0, 0},
                                          {24, 4, 0.5f, 1, {255, 128, 255, 255}, 1, 0},
                                          {8, 12, 0.5f, 1, {255, 128, 255, 255}, 0, 1},
                                          {24, 12, 0.5f, 1, {255, 128, 255, 255}, 1, 1}};
  const int32_t codes[] = {0, 4, 6};
  IVertexBuffer* quad = engine->CreateVertexBuffer();
  // This quad has a vertex layout of its own, so it cannot share the fixture's buffer and is
  // released at the end of the test.
  ASSERT_TRUE(quad->CreateStatic(4, codes, 3, v));
  ASSERT_TRUE(engine->SetBackBufferTarget());
  ASSERT_TRUE(m_target->Begin());
  ASSERT_TRUE(engine->ClearAll(kBackground, 1.0f));
  ASSERT_TRUE(quad->Bind());
  ASSERT_TRUE(engine->SetRasterizerState(0));
  ASSERT_TRUE(texture->SetToStage(0, 0, 0, true));
  ASSERT_TRUE(engine->SetTransformedSpriteShader(1, false, false, false, 0, 0xFF80FFFF));
  ASSERT_TRUE(quad->DrawTriangleStrip());
  ASSERT_TRUE(m_target->End());
  ASSERT_TRUE(m_target->CopyToSurface(m_result));
  // Red halved by the constant, green by the vertex colour, blue by neither.
  const Rgb drawn = {200 * 128 / 255.f, 100 * 128 / 255.f, 50};
  const Rgb background = {0x33, 0x66, 0x99};
  ExpectNear(8, 4, drawn, "top left pixel");
  ExpectNear(23, 11, drawn, "bottom right pixel");
  ExpectNear(7, 4, background, "left of the quad");
  ExpectNear(24, 11, background, "right of the quad");
  ExpectNear(8, 3, background, "above the quad");
  ExpectNear(8, 12, background, "below the quad");
  quad->Release();
  texture->Release();
}

// Filter weights that sum to 1 leave a flat colour unchanged, so any drift means wrong weights or
// constants. The corner pixels are included because their taps reach past the edge of the image.
TEST_F(SpriteShaderGLTest, BlursAndBicubicScalingKeepAFlatImageFlat) {
  // Draws a quad over the whole view through a post-effect pass, sampling texture.
  auto drawPost = [&](ITexture* texture, const std::function<bool()>& pass) {
    return DrawViewQuad(kBackground, [&] { return texture->SetToStage(0, 1, 0, true) && pass(); });
  };
  const std::array<uint8_t, 4> bytes = {180, 90, 30, 255};
  // The half-size image is the bicubic source, which makes that pass a doubling; the blurs read an
  // image of the target's size.
  ITexture* small = MakeTexture(kWidth / 2, kHeight / 2, bytes);
  ITexture* full = MakeTexture(kWidth, kHeight, bytes);
  struct Case {
    bool g, w;
    int32_t taps;
    // Only tap and suffix pairs that have a program can be listed; a 3-tap "g" blur, for one,
    // would fail to begin.
    bool horizontal;
  } blurs[] = {{false, false, 3, true},
               {true, false, 5, false},
               {false, true, 5, true},
               {false, true, 15, false}};
  for (const Case& c : blurs) {
    ASSERT_TRUE(drawPost(full, [&] {
      return engine->BeginBlurShader(c.g, c.w, c.taps, c.horizontal, kWidth, kHeight);
    })) << c.taps;
    SCOPED_TRACE(testing::Message() << "blur of " << c.taps << (c.g ? "g" : c.w ? "w" : ""));
    for (auto [x, y] : {std::pair{0, 0}, std::pair{31, 23}, std::pair{63, 47}})
      ExpectNear(x, y, {180, 90, 30}, "flat blur");
  }
  ASSERT_TRUE(drawPost(
      small, [&] { return engine->BeginBicubicShader(kWidth, kHeight, kWidth / 2, kHeight / 2); }));
  for (auto [x, y] : {std::pair{0, 0}, std::pair{31, 23}, std::pair{63, 47}})
    ExpectNear(x, y, {180, 90, 30}, "flat bicubic");
  engine->EndShader();
  full->Release();
  small->Release();

  // A plain 3-tap blur spreads a white column over its neighbours across, not down.
  ITexture* column = MakePattern(kWidth, kHeight, [](int32_t x, int32_t) {
    const uint8_t v = x == 32 ? 255 : 0;
    return std::array<uint8_t, 4>{v, v, v, 255};
  });
  ASSERT_TRUE(drawPost(
      column, [&] { return engine->BeginBlurShader(false, false, 3, true, kWidth, kHeight); }));
  for (int32_t x = 29; x <= 35; ++x) {
    // Three equal weights share the white column out as 255 / 3 = 85 over x = 31 to 33, and the
    // columns beyond stay black.
    const float v = x >= 31 && x <= 33 ? 85 : 0;
    ExpectNear(x, 10, {v, v, v}, "horizontal blur");
  }
  ASSERT_TRUE(drawPost(
      column, [&] { return engine->BeginBlurShader(false, false, 3, false, kWidth, kHeight); }));
  // Run vertically, all three taps stay within one column, so the white one keeps 255 and its
  // neighbour keeps 0.
  ExpectNear(31, 10, {0, 0, 0}, "vertical blur");
  ExpectNear(32, 10, {255, 255, 255}, "vertical blur");
  column->Release();

  // Catmull-Rom keeps a linear ramp linear: doubling, target pixel x samples source texel
  // x / 2 - 0.25, so red 8 × that is 4x - 2 (green the same down the rows).
  ITexture* ramp = MakePattern(kWidth / 2, kHeight / 2, [](int32_t x, int32_t y) {
    return std::array<uint8_t, 4>{uint8_t(8 * x), uint8_t(8 * y), 0, 255};
  });
  ASSERT_TRUE(drawPost(
      ramp, [&] { return engine->BeginBicubicShader(kWidth, kHeight, kWidth / 2, kHeight / 2); }));
  // These points lie far enough inside for all four taps in each direction to hit the ramp: pixel
  // 55 samples 27.25 and reads columns 26 to 29. At the border the taps would leave the ramp and
  // the line would bend. Pixel (20, 30) expects red 78 and green 118.
  for (auto [x, y] : {std::pair{10, 10}, std::pair{20, 30}, std::pair{40, 12}, std::pair{55, 40}})
    ExpectNear(x, y, {float(4 * x - 2), float(4 * y - 2), 0}, "bicubic ramp");
  ramp->Release();
}

// The test draws twice with one quad and one parameter set: first a plain textured pass, then the
// same pass with alpha testing, which selects a different pixel program.
TEST_F(SpriteShaderGLTest, ModelQuadWithIdentityMatricesShowsItsTexture) {
  ITexture* texture = MakePattern(2, 2, [](int32_t x, int32_t y) {
    return std::array<uint8_t, 4>{uint8_t(x ? 250 : 10), uint8_t(y ? 240 : 20), 128, 255};
  });
  auto corner = [](float x, float y, float u, float v) {
    // Zeroing the vertex first gives defined values to the attributes this pass does not set,
    // since the whole structure is uploaded.
    omrtest::ModelVertex vertex = {};
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = 0.5f;
    vertex.uv0[0] = u;
    vertex.uv0[1] = v;
    return vertex;
  };
  // Clip space is y up: the top of the view shows texture row 0.
  const omrtest::ModelVertex v[] = {corner(-1, 1, 0, 0), corner(1, 1, 1, 0), corner(-1, -1, 0, 1),
                                    corner(1, -1, 1, 1)};
  const int32_t codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  IVertexBuffer* quad = engine->CreateVertexBuffer();
  ASSERT_TRUE(quad->CreateStatic(4, codes, 10, v));
  omrtest::FakeRenderParam render;
  omrtest::FakeDrawParam draw;
  // The multiply colour scales the texture, so it has to be white for the texels to come back
  // unchanged.
  draw.f[7] = draw.f[8] = draw.f[9] = draw.f[15] = 1;  // white multiply colour, alpha 1
  omrtest::FakeShaderParam shader;
  shader.v[0] = 20;
  shader.v[15] = 1;  // textured, lighting off
  ASSERT_TRUE(engine->SetBackBufferTarget());
  ASSERT_TRUE(m_target->Begin());
  ASSERT_TRUE(engine->ClearAll(kBackground, 1.0f));
  ASSERT_TRUE(quad->Bind());
  ASSERT_TRUE(engine->SetRasterizerState(0));
  ASSERT_TRUE(texture->SetToStage(0, 0, 0, true));
  ASSERT_TRUE(engine->BeginModelShader(&render, &draw, &shader));
  ASSERT_TRUE(quad->DrawTriangleStrip());
  ASSERT_TRUE(m_target->End());
  ASSERT_TRUE(m_target->CopyToSurface(m_result));
  // The four reads stay near the corners, away from the middle of the view where filtering could
  // mix neighbouring texels.
  ExpectNear(5, 5, {10, 20, 128}, "top left texel");
  ExpectNear(60, 5, {250, 20, 128}, "top right texel");
  ExpectNear(5, 44, {10, 240, 128}, "bottom left texel");
  ExpectNear(60, 44, {250, 240, 128}, "bottom right texel");
  engine->EndShader();

  // The alpha test keeps texels at or above the reference and leaves the background elsewhere:
  // the left column's alpha 255 passes 128, the right column's 100 does not.
  ITexture* cut = MakePattern(2, 2, [](int32_t x, int32_t) {
    return std::array<uint8_t, 4>{10, 20, 30, uint8_t(x ? 100 : 255)};
  });
  ASSERT_TRUE(engine->SetBackBufferTarget());
  ASSERT_TRUE(m_target->Begin());
  // The second draw needs its own clear: a dropped texel shows whatever was there before, which
  // would otherwise be the first quad.
  ASSERT_TRUE(engine->ClearAll(kBackground, 1.0f));
  ASSERT_TRUE(quad->Bind());
  ASSERT_TRUE(engine->SetRasterizerState(0));
  ASSERT_TRUE(cut->SetToStage(0, 0, 0, true));
  // The alpha test has to be set before the pass begins, because BeginModelShader picks the pixel
  // program and writes the reference, 128 / 255, into its constants.
  ASSERT_TRUE(engine->SetAlphaTest(true, 128));
  ASSERT_TRUE(engine->BeginModelShader(&render, &draw, &shader));
  ASSERT_TRUE(quad->DrawTriangleStrip());
  ASSERT_TRUE(m_target->End());
  ASSERT_TRUE(m_target->CopyToSurface(m_result));
  ExpectNear(5, 20, {10, 20, 30}, "kept texel");
  ExpectNear(60, 20, {0x33, 0x66, 0x99}, "dropped texel");
  engine->EndShader();
  cut->Release();
  // Both draws use this buffer, so it is released only after the second.
  quad->Release();
  texture->Release();
}

}  // namespace
