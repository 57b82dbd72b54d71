// The renderer on the real engine (Mesa's rasteriser headless): one textured triangle begun
// through CRenderer::BeginDraw lands in a render texture, and its winding decides the culling.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine3d/render/render_target.h"
#include "engine3d/render/renderer.h"
#include "graphics/draw_param_block.h"
#include "graphics/graph_engine/gl_capture_fixture.h"
#include "graphics/graphics_components.h"

namespace {

using omrtest::ModelVertex;

constexpr uint32_t kBackground = 0xFF336699;

// A triangle in clip space (y up, identity matrices), given in the order the screen shows it
// wound.
std::vector<ModelVertex> Triangle(bool clockwise) {
  std::array<std::array<float, 2>, 3> corners = {{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.6f}}};
  if (clockwise) std::swap(corners[1], corners[2]);
  std::vector<ModelVertex> out;
  for (auto [x, y] : corners) {
    ModelVertex v = {};
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = 0.5f;
    v.normal[2] = -1;
    v.tangent[0] = 1;
    v.uv0[0] = v.uv1[0] = x + 0.5f;
    v.uv0[1] = v.uv1[1] = 0.5f - y;
    v.weights[0] = 1;
    out.push_back(v);
  }
  return out;
}

class RendererGlTest : public omrtest::GlCaptureTest {
 protected:
  void SetUp() override {
    GlCaptureTest::SetUp();
    ForgetSpriteArchives();
    ASSERT_TRUE(surfacefactory::CreateSurfaceFactory());
    OpenCapture("renderer");
    m_red = MakePattern(2, 2, [](int32_t, int32_t) { return PixelBytes{255, 0, 0, 255}; });
    renderer.GetRenderConfig().m_renderLevel = 2;
    ASSERT_TRUE(renderer.CreateShader(engine));
  }
  void TearDown() override {
    renderer.DeleteShader();
    if (m_red) m_red->Release();
    m_red = nullptr;
    CloseCapture();
    ForgetSpriteArchives();
    surfacefactory::ReleaseSurfaceFactory();
    GlCaptureTest::TearDown();
  }

  // Clears a 64 x 48 render target, draws the triangle through the renderer in the rasterizer
  // state and reads the target back.
  void DrawTriangle(bool clockwise, int32_t rasterizerState) {
    murlengine::CRenderTarget target;
    ASSERT_TRUE(target.Create(kWidth, kHeight, 1, 0, true, engine));
    const std::vector<ModelVertex> triangle = Triangle(clockwise);
    const int32_t codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    IVertexBuffer* buffer = engine->CreateVertexBuffer();
    ASSERT_TRUE(buffer->CreateStatic(3, codes, 10, triangle.data()));
    CDrawParam draw;
    draw.m_lighting = false;
    draw.m_textures[CDrawParam::kDiffuse] = m_red;
    ASSERT_TRUE(engine->SetBackBufferTarget());
    ASSERT_TRUE(target.Begin());
    EXPECT_TRUE(engine->ClearAll(kBackground, 1.0f));
    EXPECT_TRUE(buffer->Bind());
    EXPECT_TRUE(engine->SetRasterizerState(rasterizerState));
    EXPECT_TRUE(renderer.BeginDraw(&draw));
    EXPECT_TRUE(buffer->DrawTriangleList(0, 1));
    EXPECT_TRUE(renderer.EndShader());
    EXPECT_TRUE(target.End());
    EXPECT_TRUE(target.GetTexture()->CopyToSurface(m_result));
    engine->SetRasterizerState(2);
    buffer->Release();
  }

  murlengine::CRenderer renderer;
  ITexture* m_red = nullptr;
};

TEST_F(RendererGlTest, TexturedTriangleReachesTheTarget) {
  DrawTriangle(true, 2);
  ExpectNear(kWidth / 2, kHeight / 2, {255, 0, 0}, "inside");
  ExpectNear(2, 2, {0x33, 0x66, 0x99}, "outside");
  ExpectNear(kWidth - 3, kHeight - 3, {0x33, 0x66, 0x99}, "outside");
}

// Clockwise faces are the front ones: a triangle wound counter-clockwise on screen is culled by
// the default state and drawn by the state without culling.
TEST_F(RendererGlTest, CounterClockwiseTriangleIsABackFace) {
  DrawTriangle(false, 2);
  ExpectNear(kWidth / 2, kHeight / 2, {0x33, 0x66, 0x99}, "culled");
  DrawTriangle(false, 0);
  ExpectNear(kWidth / 2, kHeight / 2, {255, 0, 0}, "drawn without culling");
}

}  // namespace
