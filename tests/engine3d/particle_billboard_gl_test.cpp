// Billboard particles on the real engine (Mesa's rasteriser headless): one effect's quads drawn
// by the drawer through the renderer into a 64 x 48 target with identity camera matrices and no
// lighting.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine3d/render/particles/particle_billboard.h"
#include "engine3d/render/particles/particle_effect.h"
#include "engine3d/render/renderer.h"
#include "graphics/graph_engine/gl_capture_fixture.h"
#include "graphics/graphics_components.h"
#include "support/engine3d/texture_fakes.h"

namespace {

using murlengine::CParticleBillboard;
using murlengine::ParticleQuad;

class ParticleBillboardGlTest : public omrtest::GlCaptureTest {
 protected:
  void SetUp() override {
    GlCaptureTest::SetUp();
    ForgetSpriteArchives();
    ASSERT_TRUE(surfacefactory::CreateSurfaceFactory());
    OpenCapture("particles");
    renderer.GetRenderConfig().m_renderLevel = 2;
    renderer.GetRenderParam().m_lighting = 0;
    ASSERT_TRUE(renderer.CreateShader(engine));
    // White pictures: "fx\white.bmp" without alpha, "fx\glow.tga" opaque with alpha.
    m_textures = std::make_unique<omrtest::PictureTextureManager>();
    m_textures->Add("fx\\white.bmp", 2, 2, {255, 255, 255, 255},
                    surfacefactory::SurfaceKind::kPixelOnly);
    m_textures->Add("fx\\glow.tga", 2, 2, {255, 255, 255, 255});
    m_effect->InsertEmitter(0);
  }
  void TearDown() override {
    m_billboards.clear();
    m_effect->Release();
    m_textures.reset();
    renderer.DeleteShader();
    CloseCapture();
    ForgetSpriteArchives();
    surfacefactory::ReleaseSurfaceFactory();
    GlCaptureTest::TearDown();
  }

  // A billboard of the emitter's blend type and texture frame, with its device texture.
  CParticleBillboard& Make(int32_t blend, const char* frame) {
    m_effect->GetEmitter(0)->m_blendType = blend;
    m_effect->GetEmitter(0)->m_textureFrames[0] = frame;
    m_billboards.push_back(std::make_unique<CParticleBillboard>());
    CParticleBillboard& billboard = *m_billboards.back();
    billboard.SetTextureManager(m_textures.get());
    EXPECT_TRUE(billboard.Setup(*m_effect, 0));
    EXPECT_TRUE(billboard.CreateDeviceObjects(engine));
    return billboard;
  }
  // A camera-facing quad in clip space (the camera matrices are the identity) at depth z.
  static ParticleQuad Quad(float x, float y, float halfWidth, float halfHeight, float z,
                           const murlengine::CFrameMulColor& colour) {
    ParticleQuad q;
    q.position = {x, y, z};
    math::MatrixIdentity(q.world);
    q.cameraFacing = true;
    q.vertical = {0, 1, 0};
    q.horizontal = {1, 0, 0};
    q.normal = {0, 0, 1};
    q.halfWidth = halfWidth;
    q.halfHeight = halfHeight;
    q.colour = colour;
    return q;
  }
  // Sorts, fills and draws the registered quads over black with a depth of 1, and reads back.
  void DrawFrame() {
    drawer.Sort();
    ASSERT_TRUE(drawer.CreateBuffers(engine));
    ASSERT_TRUE(drawer.Fill());
    ASSERT_TRUE(engine->SetBackBufferTarget());
    ASSERT_TRUE(m_target->Begin());
    EXPECT_TRUE(engine->ClearAll(0xFF000000u, 1.0f));
    EXPECT_TRUE(drawer.Draw(&renderer, engine));
    EXPECT_TRUE(renderer.EndShader());
    EXPECT_TRUE(m_target->End());
    EXPECT_TRUE(m_target->CopyToSurface(m_result));
  }

  murlengine::CRenderer renderer;
  murlengine::CParticleBillboardDrawer drawer;
  std::unique_ptr<omrtest::PictureTextureManager> m_textures;
  murlengine::CParticleEffect* m_effect = new murlengine::CParticleEffect("fx", "");
  std::vector<std::unique_ptr<CParticleBillboard>> m_billboards;
};

// Fifty faint red quads over x -0.8 … 0.2 and fifty over -0.2 … 0.8, added in one batch: each
// adds 2 to red, so the overlap shows twice the red of either side.
TEST_F(ParticleBillboardGlTest, AdditiveQuadsBrightenWhereTheyOverlap) {
  const murlengine::CFrameMulColor faint = {2.5f / 255.0f, 0, 0, 1};
  for (int i = 0; i < 100; ++i)
    Make(1, "white").AddQuads(Quad(i < 50 ? -0.3f : 0.3f, 0, 0.5f, 0.5f, 0.5f, faint), drawer);
  ASSERT_EQ(drawer.GetBillboards().size(), 100u);
  DrawFrame();
  ExpectNear(15, 24, {100, 0, 0}, "left fifty");
  ExpectNear(32, 24, {200, 0, 0}, "all hundred");
  ExpectNear(48, 24, {100, 0, 0}, "right fifty");
  ExpectNear(2, 24, {0, 0, 0}, "beside");
  ExpectNear(32, 4, {0, 0, 0}, "above");
}

// A red quad at view depth 0.5 over a Z-map whose scene lies at 128 / 255 x 2 on the left and
// at the far plane 2 on the right: within the soft-edge distance 1 the left fades to about half.
TEST_F(ParticleBillboardGlTest, SoftEdgeFadesNearTheZMapDepth) {
  ITexture* zMap = MakePattern(kWidth, kHeight, [](int32_t x, int32_t) {
    const uint8_t d = x < kWidth / 2 ? 128 : 255;
    return PixelBytes{d, d, d, 255};
  });
  CRenderParam& render = renderer.GetRenderParam();
  render.m_softEdge = 1;
  render.m_softEdgeDistance = 1.0f;
  render.m_zMapTexture = zMap;
  render.m_zMapWidth = kWidth;
  render.m_zMapHeight = kHeight;
  render.m_farPlane = 2.0f;
  const float left = (128.0f / 255.0f * 2.0f - 0.5f) * 255.0f;

  for (bool soft : {true, false}) {
    drawer.Clear();
    ParticleQuad q = Quad(0, 0, 1, 1, 0.5f, {1, 0, 0, 1});
    q.softEdge = soft;
    Make(0, "glow").AddQuads(q, drawer);
    DrawFrame();
    ExpectNear(10, 24, {soft ? left : 255, 0, 0}, soft ? "soft, scene near" : "hard, scene near");
    ExpectNear(54, 24, {255, 0, 0}, soft ? "soft, scene far" : "hard, scene far");
  }
  render.m_zMapTexture = nullptr;
  zMap->Release();
}

}  // namespace
