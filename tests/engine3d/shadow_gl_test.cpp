// Shadow maps and post-effect frames on the real engine (Mesa's rasteriser headless): the raw
// map in the debug corner, depth of field over a focused Z-map and occlusion over a flat one.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine3d/core/math3d.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/render/dof_frame.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/shadow_map.h"
#include "engine3d/render/ssao_frame.h"
#include "graphics/draw_param_block.h"
#include "graphics/graph_engine/gl_capture_fixture.h"
#include "graphics/graphics_components.h"

namespace {

using Bytes = std::array<uint8_t, 4>;

// Draws shadow maps and post effects through a live engine into a small target, then checks single
// pixels of the picture read back. Capture frames each final draw with Begin, a black clear, End
// and a copy into m_result, so a pixel check means something only after it has returned true. A
// shadow map or occlusion frame is filled before Capture, because it uses a pass of its own.
// Textures from Pattern belong to the fixture until TearDown, which releases them before the
// capture and the surface factory go.
class ShadowGlTest : public omrtest::GlCaptureTest {
 protected:
  void SetUp() override {
    GlCaptureTest::SetUp();
    ForgetSpriteArchives();
    ASSERT_TRUE(surfacefactory::CreateSurfaceFactory());
    OpenCapture("shadows");
  }
  void TearDown() override {
    // Pattern stores what MakePattern returns without looking at it, so an entry may be null.
    for (ITexture* texture : m_textures)
      if (texture) texture->Release();
    CloseCapture();
    ForgetSpriteArchives();
    surfacefactory::ReleaseSurfaceFactory();
    GlCaptureTest::TearDown();
  }
  // The fixture keeps the reference; a test uses the pointer and must not release it.
  ITexture* Pattern(int32_t w, int32_t h, const std::function<Bytes(int32_t, int32_t)>& bytes) {
    m_textures.push_back(MakePattern(w, h, bytes));
    return m_textures.back();
  }
  // Runs draw into the capture target cleared to black and reads it back.
  bool Capture(const std::function<bool()>& draw) {
    // The chain stops at the first failure, so draw never runs on a target that did not begin or
    // clear.
    bool ok = engine->SetBackBufferTarget() && m_target->Begin() &&
              engine->ClearAll(0xFF000000, 1.0f) && draw();
    // End stands before ok so that it runs even after a failed draw; the other way round the
    // target would stay open.
    ok = m_target->End() && ok;
    return ok && m_target->CopyToSurface(m_result);
  }

  std::vector<ITexture*> m_textures;
};

TEST_F(ShadowGlTest, DebugViewShowsTheRawMapWhiteWhereNothingWasCast) {
  murlengine::CShadowMap map(engine);
  ASSERT_TRUE(map.Create(6));  // 64 x 64
  map.SetLightDirection({0, -1, 0});
  map.m_cameraDirection = {0, 0, 1};
  // Two spheres whose bound puts the first one's disc into the part of the map the 128 x 128
  // corner shows inside the 64 x 48 view (u below 0.5, v below 0.375).
  murlengine::CSphereVolumeList spheres;
  math::Vector3 disc{};
  // Only the second sphere moves. It shifts the common bound, and with it where the disc at the
  // origin lands in the map. The jump leaves both loops with the fitting matrix still in the map.
  for (float sx : {3.0f, -3.0f})
    for (float sz : {3.0f, -3.0f}) {
      spheres.m_spheres = {murlengine::CSphereVolume({0, 0, 0}, 1.0f),
                           murlengine::CSphereVolume({sx, 0, sz}, 1.0f)};
      map.BuildSphereLightMatrix(spheres);
      math::Vector3TransformCoord(disc, {0, 0, 0}, map.GetLightTexture());
      // The limits leave a margin inside the visible part: 0.4 * 128 is about 51 of 64 pixels, 0.3
      // * 128 about 38 of 48.
      if (disc.x < 0.4f && disc.y < 0.3f) goto placed;
    }
  FAIL() << "no placement shows the disc";
placed:
  math::Matrix4 world = murlengine::MatrixScaling({0.3f, 0.3f, 0.3f});
  ASSERT_TRUE(map.Begin());
  ASSERT_TRUE(map.DrawSphere(world));
  ASSERT_TRUE(map.Finish());
  ASSERT_TRUE(Capture([&] { return map.DrawDebugView(engine); }));
  // The corner is 128 pixels wide for a whole map, so u = 0.25 falls on pixel 32.
  const int32_t cx = int32_t(disc.x * 128), cy = int32_t(disc.y * 128);
  // The map is cleared to white, so a value under 200 can only come from the drawn disc.
  EXPECT_LT(At(cx, cy)[0], 200) << "the disc's depth at " << cx << "," << cy;
  // Squaring a fraction makes it smaller: a red of 0.5 goes with a green of 0.25. The two agree
  // only at 0 and 1, which is why both stay white outside the disc.
  EXPECT_EQ(At(cx, cy)[1] < At(cx, cy)[0], true) << "its square below it";
  for (auto [x, y] : {std::pair{1, 1}, {62, 1}, {62, 46}, {1, 46}}) {
    EXPECT_GE(At(x, y)[0], 254) << x << "," << y;
    EXPECT_GE(At(x, y)[1], 254) << x << "," << y;
  }
}

TEST_F(ShadowGlTest, DepthOfFieldAtTheFocusKeepsTheSharpScene) {
  // The largest values still fit a byte: 4 * 63 = 252 and 5 * 47 = 235.
  auto sharp = [](int32_t x, int32_t y) { return Bytes{uint8_t(4 * x), uint8_t(5 * y), 100, 255}; };
  ITexture* scene = Pattern(kWidth, kHeight, sharp);
  // Red is 100 everywhere, the same number Draw gets below as the focus, so no pixel is out of
  // focus.
  ITexture* zMap = Pattern(kWidth, kHeight, [](int32_t, int32_t) { return Bytes{100, 0, 0, 255}; });
  murlengine::CDOFFrame frame;
  ASSERT_TRUE(frame.Create(kWidth, kHeight, engine));
  ASSERT_TRUE(Capture([&] { return frame.Draw(scene, zMap, engine, 255, 100, 2, 1); }));
  // HasFailure ends both loops at the first wrong pixel instead of reporting up to 64 * 48 of
  // them.
  for (int32_t y = 0; y < kHeight && !HasFailure(); ++y)
    for (int32_t x = 0; x < kWidth && !HasFailure(); ++x) {
      const Bytes s = sharp(x, y);
      ExpectNear(x, y, {float(s[0]), float(s[1]), float(s[2])}, "in focus");
    }
}

TEST_F(ShadowGlTest, OcclusionOverAFlatZMapStaysWhite) {
  ITexture* zMap = Pattern(kWidth, kHeight, [](int32_t, int32_t) { return Bytes{128, 0, 0, 255}; });
  murlengine::CSSAOFrame frame;
  ASSERT_TRUE(frame.Create(kWidth, kHeight, engine));
  murlengine::CProjection projection;
  projection.Set(1.0f, kWidth, kHeight, 100.0f, 60.0f);
  const std::vector<float> values = {0, 0, 0, 1, 1, 0.5f, 2, 1, 2};
  ASSERT_TRUE(frame.Draw(engine, zMap, kWidth, kHeight, projection, values));
  // The target was cleared to black and the colour passed is black too, so white pixels show that
  // Compose drew and found nothing to darken.
  ASSERT_TRUE(Capture([&] { return frame.Compose(engine, 0x000000, true); }));
  for (auto [x, y] : {std::pair{0, 0}, {32, 24}, {63, 47}, {10, 40}})
    ExpectNear(x, y, {255, 255, 255}, "unoccluded");
}

// A disc of radius 0.5 hangs at height 1 over a white floor (y = 0, x and z within ±3), the
// light straight down; the floor is seen from above without lighting. Full shadow darkens by
// shader value 2, so the floor under the disc's centre reads half white.
TEST_F(ShadowGlTest, CasterShadowsTheFloorByShaderValueTwo) {
  murlengine::CShadowMap map(engine);
  ASSERT_TRUE(map.Create(6));  // 64 x 64
  map.SetLightDirection({0, -1, 0});
  map.m_cameraDirection = {0, 0, 1};
  murlengine::CSphereVolumeList spheres;
  // One sphere encloses the disc, the other is centred on the floor, so caster and receiver share
  // one light matrix.
  spheres.m_spheres = {murlengine::CSphereVolume({0, 1, 0}, 0.5f),
                       murlengine::CSphereVolume({0, 0, 0}, 3.0f)};
  map.BuildSphereLightMatrix(spheres);
  math::Matrix4 disc = murlengine::MatrixScaling({0.5f, 0.5f, 0.5f});
  // Row 3 holds the translation; set after the scaling, the height stays 1 and is not halved.
  disc.m[3][1] = 1.0f;
  ASSERT_TRUE(map.Begin());
  ASSERT_TRUE(map.DrawSphere(disc));
  ASSERT_TRUE(map.Finish());

  murlengine::CRenderer renderer;
  renderer.GetRenderConfig().m_renderLevel = 2;
  ASSERT_TRUE(renderer.CreateShader(engine));
  CRenderParam& render = renderer.GetRenderParam();
  // The view runs along -y, so the up vector must be another axis; z serves here.
  render.m_viewMatrix = murlengine::MatrixLookAtLH({0, 5, 0}, {0, 0, 0}, {0, 0, 1});
  // A plain scaling acts as a parallel projection. The floor's edge at 3 lands at 1.2, beyond the
  // clip edge, so the floor fills the picture; its distance of 5 gives depth 0.5.
  render.m_projectionMatrix = murlengine::MatrixScaling({0.4f, 0.4f, 0.1f});
  render.m_shadow = true;
  render.m_shaderValue2 = 0.5f;
  render.SetShadowParam(CRenderShadowParam(0.0f, map.GetLightTexture(), {0, -1, 0}, 0.0f));

  ITexture* white = Pattern(2, 2, [](int32_t, int32_t) { return Bytes{255, 255, 255, 255}; });
  CDrawParam draw;
  draw.m_lighting = false;
  draw.m_shadowReceiver = true;
  draw.m_textures[CDrawParam::kDiffuse] = white;
  std::vector<omrtest::ModelVertex> floor;
  // Strip order: the second and third corners are shared by both triangles.
  for (auto [x, z] : {std::pair{-3.0f, 3.0f}, {3.0f, 3.0f}, {-3.0f, -3.0f}, {3.0f, -3.0f}}) {
    omrtest::ModelVertex v = {};
    v.position[0] = x;
    v.position[2] = z;
    v.normal[1] = 1;
    v.tangent[0] = 1;
    v.weights[0] = 1;
    floor.push_back(v);
  }
  const int32_t codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  IVertexBuffer* buffer = engine->CreateVertexBuffer();
  ASSERT_TRUE(buffer->CreateStatic(4, codes, 10, floor.data()));
  // Finish writes this target last, so it holds the blurred map the floor samples, not the raw
  // one.
  IRenderTexture* blurred = map.GetBlurBuffer().GetSecondTarget().GetTexture();
  // EXPECT rather than ASSERT, so that a failed draw still reaches the releases below.
  EXPECT_TRUE(Capture([&] {
    const bool ok = engine->SetRasterizerState(0) && blurred->SetToStage(5, 1, 0, true) &&
                    buffer->Bind() && renderer.BeginDraw(&draw) && buffer->DrawTriangleStrip();
    // Runs whether or not the chain above got through, as does the state change after it; ok keeps
    // the earlier outcome.
    renderer.EndShader();
    engine->SetRasterizerState(2);
    return ok;
  }));
  buffer->Release();
  renderer.DeleteShader();

  // The middle pixel looks at the world origin, straight below the disc.
  const uint8_t* centre = At(kWidth / 2, kHeight / 2);
  // Half of 255 is 127.5, so either neighbour is accepted.
  EXPECT_GE(centre[0], 0x7F) << "full shadow";
  EXPECT_LE(centre[0], 0x80) << "full shadow";
  // Pixel (2, 2) sees the floor near x = -2.3, z = 2.2, far outside the disc's radius of 0.5.
  for (auto [x, y] : {std::pair{2, 2}, {61, 2}, {61, 45}, {2, 45}}) {
    EXPECT_EQ(At(x, y)[0], 0xFF) << x << "," << y;
    EXPECT_EQ(At(x, y)[1], 0xFF) << x << "," << y;
  }
}

}  // namespace
