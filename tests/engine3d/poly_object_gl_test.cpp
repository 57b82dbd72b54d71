// The polygon object on the real engine (Mesa's rasteriser headless): a model quad made,
// buffered, updated under a camera, collected, sorted and drawn into a 64 x 48 target, blended
// in the translucent pass, and cast into a shadow map over a floor.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_object.h"
#include "engine3d/render/draw_instance.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/shadow_map.h"
#include "engine3d/render/surface_texture.h"
#include "graphics/draw_param_block.h"
#include "graphics/graph.h"
#include "graphics/graph_engine/gl_capture_fixture.h"
#include "graphics/graphics_components.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/texture_fakes.h"

namespace {

using Bytes = std::array<uint8_t, 4>;

constexpr uint32_t kBackground = 0xFF336699;
constexpr uint32_t kBlue = 0xFF0000FF;
// The written quad spans 0 … 1 in x and z, read as 0 … 0.0254; this scale makes it 1 × 1.
constexpr float kToUnit = 1.0f / 0.0254f;

class PolyObjectGlTest : public omrtest::GlCaptureTest {
 protected:
  void SetUp() override {
    GlCaptureTest::SetUp();
    ForgetSpriteArchives();
    ASSERT_TRUE(surfacefactory::CreateSurfaceFactory());
    OpenCapture("poly object");
    // The left half of the picture red, the right half blue; the quad's u follows world x.
    m_pictures.AddPattern("m\\tex.png", 16, 16, [](int32_t x, int32_t) {
      return x < 8 ? Bytes{255, 0, 0, 255} : Bytes{0, 0, 255, 255};
    });
    m_renderer.GetRenderConfig().m_renderLevel = 2;
    ASSERT_TRUE(m_renderer.CreateShader(engine));
  }
  void TearDown() override {
    if (m_object) m_object->Release();
    if (m_data) m_data->Release();
    m_surfaces.Clear();
    m_renderer.DeleteShader();
    CloseCapture();
    ForgetSpriteArchives();
    surfacefactory::ReleaseSurfaceFactory();
    GlCaptureTest::TearDown();
  }

  // The quad, unlit so that the picture's colours reach the target unchanged, made and buffered
  // with its device textures; size × size centred at the origin, lying at height y.
  void MakeQuad(float y, float size) {
    omrtest::PolSpec spec;
    spec.materials = {omrtest::PolMaterial{"mat", 0, {omrtest::PolTexture{}}, {}, {}, {}}};
    spec.objects = {omrtest::QuadObject("quad(nolighting)")};
    spec.objects[0].colours = {0xFFFFFFFFu};
    Make(spec, {-size / 2, y, -size / 2}, size * kToUnit);
  }
  // The model loaded (with the CPU factory and graph for its atlases), made, buffered with its
  // device textures and placed.
  void Make(const omrtest::PolSpec& spec, const math::Vector3& position, float scale) {
    const std::vector<uint8_t> pol = omrtest::MakePol(spec);
    ISurfaceFactory* factory = surfacefactory::GetSurfaceFactory();
    graph::CGraph graph;
    if (m_object) m_object->Release();
    if (m_data) m_data->Release();
    m_data = new murlengine::CPolyData("m", &m_pictures, nullptr);
    const bool loaded =
        m_data->Load(pol.data(), pol.size(), nullptr, 0, "m\\m.pol", factory, &graph, false);
    factory->Release();
    ASSERT_TRUE(loaded);
    m_object = new murlengine::CPolyObject;
    ASSERT_TRUE(m_object->Create(m_data, true, &m_surfaces));
    ASSERT_TRUE(m_object->CreateBuffers(engine));
    ASSERT_TRUE(m_surfaces.CreateTextures(engine, false));
    ASSERT_TRUE(m_object->IsReady());
    math::Matrix4 identity;
    math::MatrixSetIdentity(identity);
    m_object->SetPlacement(position, identity, {scale, scale, scale});
  }
  // Seen from above (screen right = world x), an orthographic projection over ±2.5.
  void Look(float alpha, bool castShadow) {
    CRenderParam& render = m_renderer.GetRenderParam();
    render.m_viewMatrix = murlengine::MatrixLookAtLH({0, 5, 0}, {0, 0, 0}, {0, 0, 1});
    render.m_projectionMatrix = murlengine::MatrixScaling({0.4f, 0.4f, 0.1f});
    m_object->SetSwitches({0, uint8_t(castShadow), 0}, 0);
    m_object->SetColours({1, 1, 1, 1}, {0, 0, 0, 0}, alpha, 0.0f);
    ASSERT_TRUE(m_object->Update(render.m_viewMatrix, render.m_projectionMatrix, 16));
    m_object->PrepareDraw(false);
  }
  // Collects and sorts the object's draws, then draws the pass over the cleared target.
  bool DrawPass(int32_t pass, uint32_t clear) {
    murlengine::CDrawInstanceList list;
    m_object->CollectDrawInstances(list);
    if (list.Size() == 0) return false;
    list.Sort();
    bool ok = engine->SetBackBufferTarget() && m_target->Begin() && engine->ClearAll(clear, 1.0f);
    ok = ok && list.DrawPass(pass, &m_renderer, engine);
    ok = m_target->End() && ok;
    return ok && m_target->CopyToSurface(m_result);
  }

  omrtest::PictureTextureManager m_pictures;
  murlengine::CSurfaceTextureManager m_surfaces;
  murlengine::CRenderer m_renderer;
  murlengine::CPolyData* m_data = nullptr;
  murlengine::CPolyObject* m_object = nullptr;
};

// The quad covers pixels 16 … 47 across and 12 … 35 down; its left half shows the red half of the
// picture.
TEST_F(PolyObjectGlTest, OpaquePassShowsThePictureOnTheQuad) {
  MakeQuad(0.0f, 2.5f);
  Look(1.0f, false);
  ASSERT_TRUE(DrawPass(0, kBackground));
  ExpectNear(24, 24, {255, 0, 0}, "left half");
  ExpectNear(40, 24, {0, 0, 255}, "right half");
  for (auto [x, y] : {std::pair{4, 4}, {59, 4}, {4, 43}, {59, 43}, {32, 4}})
    ExpectNear(x, y, {0x33, 0x66, 0x99}, "outside");
}

TEST_F(PolyObjectGlTest, TranslucentPassBlendsAtTheObjectsAlpha) {
  MakeQuad(0.0f, 2.5f);
  Look(0.5f, false);
  ASSERT_TRUE(DrawPass(4, kBlue));
  ExpectNear(24, 24, {127.5f, 0, 127.5f}, "red at half over blue");
  ExpectNear(40, 24, {0, 0, 255}, "blue over blue");
  ExpectNear(4, 4, {0, 0, 255}, "outside");
  // The opaque pass draws nothing of a translucent object.
  ASSERT_TRUE(DrawPass(0, kBackground));
  ExpectNear(24, 24, {0x33, 0x66, 0x99}, "no opaque draw");
}

// The quad (1 × 1 at height 1) casts into a map lit straight down; a white floor seen from above
// without lighting reads half white under it (full shadow, shader value 2) and white at its
// corners.
TEST_F(PolyObjectGlTest, ShadowCastThroughTheObjectDarkensTheFloor) {
  MakeQuad(1.0f, 1.0f);
  Look(1.0f, true);
  murlengine::CShadowMap map(engine);
  ASSERT_TRUE(map.Create(6));  // 64 x 64
  map.SetLightDirection({0, -1, 0});
  map.m_cameraDirection = {0, 0, 1};
  murlengine::CSphereVolumeList spheres;
  spheres.m_spheres = {murlengine::CSphereVolume({0, 1, 0}, 0.75f),
                       murlengine::CSphereVolume({0, 0, 0}, 3.0f)};
  map.BuildSphereLightMatrix(spheres);
  ASSERT_TRUE(map.Begin());
  ASSERT_TRUE(m_object->DrawShadowMap(&map, engine));
  ASSERT_TRUE(map.Finish());

  CRenderParam& render = m_renderer.GetRenderParam();
  render.m_shadow = true;
  render.m_shaderValue2 = 0.5f;
  render.SetShadowParam(CRenderShadowParam(0.0f, map.GetLightTexture(), {0, -1, 0}, 0.0f));
  ITexture* white = MakePattern(2, 2, [](int32_t, int32_t) {
    return PixelBytes{255, 255, 255, 255};
  });
  CDrawParam draw;
  draw.m_lighting = false;
  draw.m_shadowReceiver = true;
  draw.m_textures[CDrawParam::kDiffuse] = white;
  std::vector<omrtest::ModelVertex> floor;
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
  IRenderTexture* blurred = map.GetBlurBuffer().GetSecondTarget().GetTexture();
  bool ok = engine->SetBackBufferTarget() && m_target->Begin() &&
            engine->ClearAll(0xFF000000, 1.0f) && engine->SetRasterizerState(0) &&
            blurred->SetToStage(5, 1, 0, true) && buffer->Bind() && m_renderer.BeginDraw(&draw) &&
            buffer->DrawTriangleStrip();
  m_renderer.EndShader();
  engine->SetRasterizerState(2);
  ok = m_target->End() && ok && m_target->CopyToSurface(m_result);
  buffer->Release();
  white->Release();
  ASSERT_TRUE(ok);

  const uint8_t* centre = At(kWidth / 2, kHeight / 2);
  EXPECT_GE(centre[0], 0x7F) << "full shadow";
  EXPECT_LE(centre[0], 0x80) << "full shadow";
  for (auto [x, y] : {std::pair{2, 2}, {61, 2}, {61, 45}, {2, 45}}) {
    EXPECT_EQ(At(x, y)[0], 0xFF) << x << "," << y;
    EXPECT_EQ(At(x, y)[1], 0xFF) << x << "," << y;
  }
}

// Three quads side by side with pictures of their own, drawn once packed into an atlas (small
// pictures) and once on their own (pictures too wide for an atlas): each quad's centre shows its
// colour both times.
TEST_F(PolyObjectGlTest, AtlasDrawsTheSameColoursAsThePicturesItPacks) {
  omrtest::PolSpec spec;
  const char* names[] = {"r.png", "g.png", "b.png"};
  for (int i = 0; i < 3; ++i) {
    spec.materials.push_back(
        omrtest::PolMaterial{"mat", 0, {omrtest::PolTexture{names[i]}}, {}, {}, {}});
    omrtest::PolObject quad = omrtest::QuadObject("quad" + std::to_string(i) + "(nolighting)", i);
    for (omrtest::PolVertex& v : quad.vertices) v.position[0] += float(2 * i);
    quad.colours = {0xFFFFFFFFu};
    spec.objects.push_back(quad);
  }
  const Bytes colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  const int32_t centres[] = {11, 32, 52};  // quads at x −2 … −1.2, −0.4 … 0.4, 1.2 … 2
  std::vector<std::array<uint8_t, 3>> seen[2];
  for (const bool combined : {true, false}) {
    SCOPED_TRACE(combined ? "combined" : "apart");
    const int32_t sizes[3][2] = {{32, 32}, {16, 16}, {8, 8}};
    for (int i = 0; i < 3; ++i)
      m_pictures.Add(std::string("m\\") + names[i], combined ? sizes[i][0] : 1024,
                     combined ? sizes[i][1] : 16, colours[i]);
    Make(spec, {-2.0f, 0.0f, -0.4f}, 4.0f / (5 * 0.0254f));
    ASSERT_EQ(m_data->GetMaterials().GetCount(), combined ? 1u : 3u);
    Look(1.0f, false);
    ASSERT_TRUE(DrawPass(0, kBackground));
    for (int i = 0; i < 3; ++i) {
      ExpectNear(centres[i], 24, {float(colours[i][0]), float(colours[i][1]), float(colours[i][2])},
                 names[i]);
      const uint8_t* p = At(centres[i], 24);
      seen[combined ? 0 : 1].push_back({p[0], p[1], p[2]});
    }
  }
  ASSERT_EQ(seen[0].size(), seen[1].size());
  for (size_t i = 0; i < seen[0].size(); ++i)
    for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(seen[0][i][c] - seen[1][i][c]), 1) << i;
}

}  // namespace
