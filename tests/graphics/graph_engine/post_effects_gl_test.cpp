// The post-effect programs drawn by Mesa's rasteriser over a whole-view quad into a render
// texture and read back: every post-effect number links and draws; depth of field mixes the
// sharp and blurred pictures by the circle of confusion; ambient occlusion leaves flat and
// tilted depth alone and darkens the deeper side of a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "graphics/graph_engine/gl_capture_fixture.h"

namespace {

using Bytes = std::array<uint8_t, 4>;

class PostEffectsGLTest : public omrtest::GlCaptureTest {
 protected:
  void SetUp() override {
    GlCaptureTest::SetUp();
    OpenCapture("post effects");
  }
  void TearDown() override {
    for (ITexture* texture : m_textures) texture->Release();
    GlCaptureTest::TearDown();
  }

  // A view-sized texture whose pixel (x, y) is bytes(x, y); released with the test.
  ITexture* Pattern(const std::function<Bytes(int32_t, int32_t)>& bytes) {
    m_textures.push_back(MakePattern(kWidth, kHeight, bytes));
    return m_textures.back();
  }
  // A Z-map whose red byte at (x, y) is z(x, y).
  ITexture* ZMap(const std::function<uint8_t(int32_t, int32_t)>& z) {
    return Pattern([&](int32_t x, int32_t y) { return Bytes{z(x, y), 0, 0, 255}; });
  }

  // Binds textures to stages 0, 1, … (point filtering, clamped), starts the pass and draws a
  // quad over the whole view.
  bool DrawPost(std::initializer_list<ITexture*> textures, const std::function<bool()>& pass) {
    const bool ok = DrawViewQuad(0xFF000000, [&] {
      int32_t stage = 0;
      for (ITexture* texture : textures)
        if (!texture->SetToStage(stage++, 0, 0, true)) return false;
      return pass();
    });
    engine->EndShader();
    return ok;
  }

 private:
  std::vector<ITexture*> m_textures;
};

TEST_F(PostEffectsGLTest, EveryPostEffectNumberDraws) {
  ITexture* flat = Pattern([](int32_t, int32_t) { return Bytes{90, 90, 90, 255}; });
  struct Case {
    const char* file;
    std::function<bool()> pass;
  };
  auto blur = [&](bool g, bool w, int32_t taps) {
    return [=, this] { return engine->BeginBlurShader(g, w, taps, true, kWidth, kHeight); };
  };
  const Case cases[] = {
      {"ps_bicubic.fx", [&] { return engine->BeginBicubicShader(kWidth, kHeight, 32, 24); }},
      {"ps_ssao.fx",
       [&] {
         return engine->BeginSSAOShader(kWidth, kHeight, 60, 1, 100, 1, 1, 0.5f, 2, 1, 2, kWidth,
                                        kHeight);
       }},
      {"ps_dof.fx", [&] { return engine->BeginDepthOfFieldShader(100, 5, 2, 0.05f, 64, 48); }},
      {"ps_shadeoff3.fx", blur(false, false, 3)},
      {"ps_shadeoff3w.fx", blur(false, true, 3)},
      {"ps_shadeoff5.fx", blur(false, false, 5)},
      {"ps_shadeoff5g.fx", blur(true, false, 5)},
      {"ps_shadeoff5w.fx", blur(false, true, 5)},
      {"ps_shadeoff7.fx", blur(false, false, 7)},
      {"ps_shadeoff9.fx", blur(false, false, 9)},
      {"ps_shadeoff11.fx", blur(false, false, 11)},
      {"ps_shadeoff11w.fx", blur(false, true, 11)},
      {"ps_shadeoff15w.fx", blur(false, true, 15)},
  };
  for (const Case& c : cases) EXPECT_TRUE(DrawPost({flat, flat, flat}, c.pass)) << c.file;
}

// Sharp scene at stage 0, blurred scene at stage 1, Z-map at stage 2; the pass gets the far
// distance, focus distance a, b and c.
TEST_F(PostEffectsGLTest, DepthOfFieldMixesByTheCircleOfConfusion) {
  auto sharpBytes = [](int32_t x, int32_t y) {
    return Bytes{uint8_t(4 * x), uint8_t(5 * y), 100, 255};
  };
  auto blurredBytes = [](int32_t x, int32_t y) {
    return Bytes{200, uint8_t(50 + y), uint8_t(3 * x), 128};
  };
  ITexture* sharp = Pattern(sharpBytes);
  ITexture* blurred = Pattern(blurredBytes);
  auto expectMix = [&](const std::function<float(int32_t, int32_t)>& blur, const char* what) {
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        const Bytes s = sharpBytes(x, y), b = blurredBytes(x, y);
        const float t = blur(x, y);
        std::array<float, 4> want;
        for (size_t i = 0; i < 4; ++i) want[i] = float(s[i]) + (float(b[i]) - float(s[i])) * t;
        ExpectRgbaNear(x, y, want, what);
        if (HasFailure()) return;
      }
  };

  // Everything at the focal plane: depth 100 / 255 × 255 = 100 = a.
  ITexture* focused = ZMap([](int32_t, int32_t) { return uint8_t(100); });
  ASSERT_TRUE(DrawPost({sharp, blurred, focused}, [&] {
    return engine->BeginDepthOfFieldShader(255, 100, 2, 1, kWidth, kHeight);
  }));
  expectMix([](int32_t, int32_t) { return 0.0f; }, "in focus");

  // Everything at the far plane (depth 1000), focus at 1: the circle, 444 × 0.999 pixels, is far
  // wider than the blur.
  ITexture* distant = ZMap([](int32_t, int32_t) { return uint8_t(255); });
  ASSERT_TRUE(DrawPost({sharp, blurred, distant}, [&] {
    return engine->BeginDepthOfFieldShader(1000, 1, 1, 0.5f, kWidth, kHeight);
  }));
  expectMix([](int32_t, int32_t) { return 1.0f; }, "far away");

  // Depth rising across: d = (64 + 2x) / 255 × 25.5, focus 10, k = 1 / (10 × 2) × 64 × 27.777777;
  // the mix is k × |d − 10| / d / 21, at most 1.
  ITexture* ramp = ZMap([](int32_t x, int32_t) { return uint8_t(64 + 2 * x); });
  ASSERT_TRUE(DrawPost({sharp, blurred, ramp}, [&] {
    return engine->BeginDepthOfFieldShader(25.5f, 10, 2, 1, kWidth, kHeight);
  }));
  const float k = 1.0f / 20 * (64 * 27.777777f);
  expectMix(
      [&](int32_t x, int32_t) {
        const float d = float(64 + 2 * x) / 255 * 25.5f;
        return std::min(k * std::fabs(d - 10) / d / 21, 1.0f);
      },
      "depth ramp");
}

// Projection 64 × 48 with a 90° field (t = 1), near 1, far 64, strength 1, equal ranges of 1000
// (every pixel behind its pair counts fully), samples at angle 0 (straight down the view) with
// radii 2i (r from 0 to 48): at depth 64 sample i lies i pixels above and below.
TEST_F(PostEffectsGLTest, AmbientOcclusionDarkensTheDeeperSideOfAStepOnly) {
  auto pass = [&](float radius) {
    return [=, this] {
      return engine->BeginSSAOShader(kWidth, kHeight, 90, 1, 64, 1, 0, 0, radius, 1000, 1000,
                                     kWidth, kHeight);
    };
  };
  struct Flat {
    const char* what;
    std::function<uint8_t(int32_t, int32_t)> z;
    float radius;
    int32_t firstRow, lastRow;
  } flats[] = {
      {"flat", [](int32_t, int32_t) { return uint8_t(200); }, 48, 0, kHeight - 1},
      // A plane rising down the view, away from the edges where clamping bends it.
      {"tilted", [](int32_t, int32_t y) { return uint8_t(60 + 4 * y); }, 8, 18, 30},
      {"nothing drawn", [](int32_t, int32_t) { return uint8_t(0); }, 48, 0, kHeight - 1},
  };
  for (const Flat& c : flats) {
    ASSERT_TRUE(DrawPost({ZMap(c.z)}, pass(c.radius))) << c.what;
    for (int32_t y = c.firstRow; y <= c.lastRow; ++y)
      for (int32_t x : {0, 31, 63}) ExpectRgbaNear(x, y, {255, 255, 255, 0}, c.what);
  }

  // Rows 0-23 at depth 32.125, rows 24-47 at depth 64. Row 24 + k of the deep side lies behind
  // the pairs whose upper sample crosses the step, i > k: occlusion (23 − k) / 24.
  ITexture* step = ZMap([](int32_t, int32_t y) { return uint8_t(y < 24 ? 128 : 255); });
  ASSERT_TRUE(DrawPost({step}, pass(48)));
  for (int32_t y = 0; y < kHeight; ++y) {
    const float occlusion = y < 24 ? 0.0f : float(std::max(23 - (y - 24), 0)) / 24;
    for (int32_t x : {0, 31, 63}) ExpectRgbaNear(x, y, {255, 255, 255, occlusion * 255}, "step");
  }
}

}  // namespace
