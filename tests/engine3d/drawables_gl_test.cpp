// The sphere, line lists and billboards on the real engine (Mesa's rasteriser headless), drawn
// through the renderer into 64 x 48 targets with identity camera matrices and no lighting.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine3d/model/sphere.h"
#include "engine3d/render/billboard.h"
#include "engine3d/render/line_list_view.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/write_vertex.h"
#include "graphics/draw_param_block.h"
#include "graphics/graph_engine/gl_capture_fixture.h"
#include "graphics/graphics_components.h"
#include "support/engine3d/texture_folder.h"
#include "support/picture_writers.h"

namespace {

using murlengine::CBillboard;
using murlengine::CLine;
using murlengine::CLineListView;
using murlengine::CPoint;
using murlengine::CSphere;
using murlengine::CSphereVolume;

constexpr std::array<float, 4> kWhite = {1, 1, 1, 1};

// The renderer as every probe here uses it: level 2 programs, no light (the colours as given).
void PrepareRenderer(murlengine::CRenderer& renderer, IGraphEngine* engine) {
  renderer.GetRenderConfig().m_renderLevel = 2;
  renderer.GetRenderParam().m_lighting = 0;
  ASSERT_TRUE(renderer.CreateShader(engine));
}

class DrawablesGlTest : public omrtest::GlCaptureTest {
 protected:
  void SetUp() override {
    GlCaptureTest::SetUp();
    ForgetSpriteArchives();
    ASSERT_TRUE(surfacefactory::CreateSurfaceFactory());
    OpenCapture("drawables");
    PrepareRenderer(renderer, engine);
  }
  void TearDown() override {
    renderer.DeleteShader();
    CloseCapture();
    ForgetSpriteArchives();
    surfacefactory::ReleaseSurfaceFactory();
    GlCaptureTest::TearDown();
  }

  // Clears the target to the colour and a depth of 1, runs the draws and reads the target back.
  void Frame(uint32_t clear, const std::function<void()>& draws) {
    ASSERT_TRUE(engine->SetBackBufferTarget());
    ASSERT_TRUE(m_target->Begin());
    EXPECT_TRUE(engine->ClearAll(clear, 1.0f));
    draws();
    EXPECT_TRUE(renderer.EndShader());
    EXPECT_TRUE(m_target->End());
    EXPECT_TRUE(m_target->CopyToSurface(m_result));
  }

  // A blue quad over the whole view at depth 0.2 that writes depth: the scene lines are drawn
  // over.
  void DrawScene() {
    murlengine::ModelVertex v[4] = {};
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
      v[i].position[0] = corners[i][0];
      v[i].position[1] = corners[i][1];
      v[i].position[2] = 0.2f;
      v[i].colour0 = 0xFF0000FFu;
      v[i].colour1 = 0xFFFFFFFFu;
    }
    IVertexBuffer* quad = engine->CreateVertexBuffer();
    ASSERT_TRUE(
        quad->CreateStatic(4, murlengine::kModelVertexCodes, murlengine::kModelVertexCodeCount, v));
    CDrawParam draw;
    draw.m_lighting = false;
    EXPECT_TRUE(engine->SetDepthTest(true) && engine->SetDepthWrite(true) &&
                engine->SetBlendMode(0));
    EXPECT_TRUE(quad->Bind() && renderer.BeginDraw(&draw) && quad->DrawTriangleStrip());
    quad->Release();
  }

  murlengine::CRenderer renderer;
};

// Red at half vertex alpha drawn at alpha 0.5 over black: 255 x 0x80 / 255 x 0.5.
TEST_F(DrawablesGlTest, SphereIsRedAtAQuarterOverBlack) {
  CSphere sphere;
  ASSERT_TRUE(sphere.Create(engine));
  ASSERT_TRUE(sphere.SetTransform(CSphereVolume({0, 0, 0.5f}, 0.4f)));
  Frame(0xFF000000u, [&] { EXPECT_TRUE(sphere.Draw(4, &renderer, engine)); });
  ExpectNear(kWidth / 2, kHeight / 2, {64, 0, 0}, "centre");
  ExpectNear(2, 2, {0, 0, 0}, "outside");

  // After the device objects are made again, the next placement writes the buffers anew.
  ASSERT_TRUE(engine->ReleaseDeviceObjects());
  ASSERT_TRUE(engine->RestoreDeviceObjects());
  ASSERT_TRUE(sphere.SetTransform(CSphereVolume({0, 0, 0.5f}, 0.4f)));
  Frame(0xFF000000u, [&] { EXPECT_TRUE(sphere.Draw(4, &renderer, engine)); });
  ExpectNear(kWidth / 2, kHeight / 2, {64, 0, 0}, "centre after the re-make");
}

// A vertical white line through column 32, behind the scene: without depth test or write it is
// drawn in the line pass over the scene; with the depth test it stays hidden.
TEST_F(DrawablesGlTest, LinePassDrawsOverTheSceneWhateverTheDepth) {
  const float x = 32.5f / 32.0f - 1.0f;  // column 32's centre
  const std::vector<CLine> lines = {
      CLine(CPoint{x, -0.9f, 0.9f, 0xFFFFFFFFu}, CPoint{x, 0.9f, 0.9f, 0xFFFFFFFFu})};
  CLineListView over, inside;
  ASSERT_TRUE(over.Build(lines, kWhite, false, false, engine));
  ASSERT_TRUE(inside.Build(lines, kWhite, true, false, engine));

  Frame(0xFF000000u, [&] {
    DrawScene();
    for (int32_t pass : {0, 6}) EXPECT_TRUE(over.Draw(pass, &renderer, engine));
  });
  for (int32_t y : {8, 24, 40}) ExpectNear(32, y, {255, 255, 255}, "line");
  ExpectNear(20, 24, {0, 0, 255}, "scene");

  Frame(0xFF000000u, [&] {
    DrawScene();
    for (int32_t pass : {0, 6}) EXPECT_TRUE(inside.Draw(pass, &renderer, engine));
  });
  for (int32_t y : {8, 24, 40}) ExpectNear(32, y, {0, 0, 255}, "hidden line");
}

/* ===== billboards: pictures from a folder ===== */

// The picture "b\b.png" has a red texel at half alpha (left) and a fully transparent green one
// (right); "g\g.png" is plain green without alpha.
class BillboardGlTest : public omrtest::TextureFolderTest {
 protected:
  static constexpr int32_t kWidth = 64, kHeight = 48;

  void SetUp() override {
    TextureFolderTest::SetUp();
    graph::CreateGraph();
    m_gl = std::make_unique<omrtest::GlEngineWindow>("billboards", kWidth, kHeight);
    engine = m_gl->m_engine;
    ASSERT_NE(engine, nullptr) << "no GL engine window";
    m_target = engine->CreateRenderTexture();
    ASSERT_TRUE(m_target->Create(kWidth, kHeight, 1, 1, 0, true));
    m_result = omrtest::MakeSurface(kWidth, kHeight);
    PrepareRenderer(renderer, engine);
    WriteFile("b\\b.png", omrtest::BuildPng(2, 1, 6, 8, {255, 0, 0, 128, 0, 255, 0, 0}));
    WriteFile("g\\g.png", omrtest::BuildPng(1, 1, 2, 8, {0, 255, 0}));
  }
  void TearDown() override {
    renderer.DeleteShader();
    if (m_target) m_target->Release();
    if (m_result) m_result->Release();
    m_gl.reset();
    graph::DeleteGraph();
    TextureFolderTest::TearDown();
  }

  // A billboard of the picture over the whole view at the depth.
  CBillboard* Make(const std::string& name, float z) {
    auto* billboard = new CBillboard(&Textures());
    EXPECT_TRUE(billboard->Load(name, 1));
    EXPECT_TRUE(billboard->CreateDeviceObjects(engine));
    const std::array<math::Vector3, 4> corners = {{{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}}};
    billboard->SetPlacement({0, 0, z}, corners, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, 1.0f, 0.0f);
    math::Matrix4 view;
    EXPECT_TRUE(billboard->Update(0, math::MatrixIdentity(view), {0, 1, 0}, {1, 0, 0}));
    return billboard;
  }
  void ExpectNear(int32_t x, int32_t y, const std::array<float, 3>& want, const char* what) {
    const uint8_t* p = m_result->GetPixelAddress(x, y);
    for (int i = 0; i < 3; ++i)
      EXPECT_LE(std::fabs(float(p[i]) - want[size_t(i)]), 1.0f)
          << what << " at " << x << "," << y << " channel " << i << ": " << int(p[i]);
  }

  std::unique_ptr<omrtest::GlEngineWindow> m_gl;
  graphengined3d11::CGraphEngine* engine = nullptr;
  IRenderTexture* m_target = nullptr;
  ISurface* m_result = nullptr;
  murlengine::CRenderer renderer;
};

// The half-alpha texel blends over blue and writes depth, so the green billboard behind stays
// hidden there; the transparent texel is cut by the alpha test, writes no depth, and the green
// one shows through it.
TEST_F(BillboardGlTest, HalfAlphaBlendsAndTransparentTexelsAreCut) {
  CBillboard* front = Make("b", 0.3f);
  CBillboard* back = Make("g", 0.6f);
  ASSERT_TRUE(engine->SetBackBufferTarget());
  ASSERT_TRUE(m_target->Begin());
  EXPECT_TRUE(engine->ClearAll(0xFF0000FFu, 1.0f));
  EXPECT_TRUE(front->Draw(4, &renderer, engine));
  EXPECT_TRUE(back->Draw(4, &renderer, engine));
  EXPECT_TRUE(renderer.EndShader());
  EXPECT_TRUE(m_target->End());
  ASSERT_TRUE(m_target->CopyToSurface(m_result));
  ExpectNear(8, 24, {128, 0, 127}, "red at half alpha over blue");
  ExpectNear(56, 24, {0, 255, 0}, "cut texel: the billboard behind");
  front->Release();
  back->Release();
}

}  // namespace
