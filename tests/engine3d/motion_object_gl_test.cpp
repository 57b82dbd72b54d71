// A skinned strip on the real engine (Mesa's rasteriser headless), driven frame by frame as an
// instance drives it: the state advances, the motion gives its pose, the skeleton its skin
// matrices, the motion object its palette; then the object draws, and casts its disc shadow.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/model/motion_data.h"
#include "engine3d/model/motion_object.h"
#include "engine3d/model/motion_state.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/skeleton.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/shadow_map.h"
#include "engine3d/render/surface_texture.h"
#include "engine3d/render/write_vertex.h"
#include "graphics/draw_param_block.h"
#include "graphics/graph_engine/gl_capture_fixture.h"
#include "graphics/graphics_components.h"
#include "support/engine3d/mot_writer.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/texture_fakes.h"

namespace {

using murlengine::CMotionObject;

constexpr float kFile = 1.0f / 0.0254f;  // model units to file units
constexpr float kHalfWidth = 0.15f;

math::Matrix4 Identity() {
  math::Matrix4 m;
  math::MatrixSetIdentity(m);
  return m;
}

/* A strip along x at z 0.5, 0.3 wide: x 0 … 0.4 on the root bone, x 0.45 … 0.85 on the child,
   which sits at x 0.4. Both windings, so that neither side is culled. */
omrtest::PolSpec TwoBoneStrip() {
  omrtest::PolSpec spec;
  spec.materials = {omrtest::PolMaterial{}};
  omrtest::PolObject o;
  o.name = "strip";
  const float xs[4] = {0.0f, 0.4f, 0.45f, 0.85f};
  for (int i = 0; i < 4; ++i)
    for (const float y : {-kHalfWidth, kHalfWidth})
      o.vertices.push_back(omrtest::PolVertex{
          {xs[i] * kFile, y * kFile, 0.5f * kFile}, {{i < 2 ? 0 : 1, 1.0f}}, {}});
  o.coords1 = {{0, 0}};
  o.colours = {0xFFFFFFFFu};
  for (int i = 0; i < 3; ++i) {
    const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    for (const std::array<int, 3>& t :
         std::vector<std::array<int, 3>>{{a, c, b}, {b, c, d}, {a, b, c}, {b, d, c}}) {
      omrtest::PolFace face;
      for (int k = 0; k < 3; ++k) face.vertex[k] = t[size_t(k)];
      face.normal[0][2] = face.normal[1][2] = face.normal[2][2] = -1.0f;
      o.faces.push_back(face);
    }
  }
  spec.objects = {o};
  // Offsets: the root at the origin, the child's bind pose undone by moving back 0.4.
  omrtest::PolBone root, child;
  root.name = "root";
  child.name = "child";
  child.id = 1;
  child.parentId = 0;
  child.position[0] = -0.4f * kFile;
  spec.bones = {root, child};
  return spec;
}

// 31 frames: the child turns about z by 3 degrees a frame, 90 at frame 30.
omrtest::MotSpec BendMotion() {
  omrtest::MotSpec spec;
  omrtest::MotBone root{"root", 0, -1, {}}, child{"child", 1, 0, {}};
  for (int k = 0; k <= 30; ++k) {
    root.frames.push_back(omrtest::MotFrame{});
    omrtest::MotFrame f;
    f.position = {0.4f * kFile, 0, 0};
    const float half = 3.14159265f * float(k) * 3.0f / 360.0f;
    f.rotationWxyz = {std::cos(half), 0, 0, std::sin(half)};
    child.frames.push_back(f);
  }
  spec.bones = {root, child};
  return spec;
}

class MotionObjectGlTest : public omrtest::GlCaptureTest {
 protected:
  void SetUp() override {
    GlCaptureTest::SetUp();
    ForgetSpriteArchives();
    ASSERT_TRUE(surfacefactory::CreateSurfaceFactory());
    OpenCapture("motion object");
    m_renderer.GetRenderConfig().m_renderLevel = 2;
    m_renderer.GetRenderParam().m_lighting = 0;
    ASSERT_TRUE(m_renderer.CreateShader(engine));

    const std::vector<uint8_t> pol = omrtest::MakePol(TwoBoneStrip());
    m_data = new murlengine::CPolyData("strip", &m_textures, nullptr);
    ASSERT_TRUE(
        m_data->Load(pol.data(), pol.size(), nullptr, 0, "s\\strip.pol", nullptr, nullptr, false));
    const std::vector<uint8_t> mot = omrtest::MakeMot(BendMotion());
    m_motion = new murlengine::CMotionData("strip/bend", nullptr);
    ASSERT_TRUE(m_motion->Load(mot.data(), mot.size(), nullptr, 0));
    ASSERT_TRUE(m_skeleton.Create(m_data, nullptr));
    m_object = new CMotionObject;
    ASSERT_TRUE(m_object->Create(m_data, false, &m_manager));
    ASSERT_TRUE(m_object->CreateBuffers(engine));

    // The bind pose as the instance gives it: translation, then rotation, per bone record.
    std::vector<math::Matrix4> offsets;
    for (const murlengine::CPolyBone& bone : m_data->GetBones()) {
      math::Matrix4 rotation, m;
      math::MatrixFromQuaternion(bone.m_pose.m_rotation, rotation);
      offsets.push_back(murlengine::MatrixMultiply(
          m, murlengine::MatrixTranslation(bone.m_pose.m_translation), rotation));
    }
    m_object->SetOffsetMatrices(offsets);
    m_object->SetPlacement({0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    m_object->SetSphereRadius(0.5f);
    m_object->SetSwitches({0, 1, 0}, 0);
    m_object->SetColours({1, 1, 1, 1}, {0, 0, 0, 0}, 1.0f, 0.0f, nullptr, 0.0f);
    m_state.m_mode = 1;
    m_state.m_end = 30;
  }
  void TearDown() override {
    if (m_object) m_object->Release();
    if (m_motion) m_motion->Release();
    if (m_data) m_data->Release();
    m_renderer.DeleteShader();
    CloseCapture();
    ForgetSpriteArchives();
    surfacefactory::ReleaseSurfaceFactory();
    GlCaptureTest::TearDown();
  }

  // One instance frame of elapsed milliseconds, with identity camera matrices.
  void Step(int32_t elapsedMs, int32_t shadowSetting) {
    m_state.Advance(elapsedMs, 30.0f);
    m_motion->GetPose(m_state.m_frame, m_pose);
    m_skeleton.Update(float(elapsedMs) * 0.001f, m_pose);
    m_skeleton.GetSkinMatrices(m_bones);
    ASSERT_TRUE(m_object->Update(m_bones, Identity(), Identity(), elapsedMs, 0.1f, shadowSetting));
    m_object->PrepareDraw();
  }
  // Draws the opaque pass over blue and reads the target back.
  void Draw() {
    ASSERT_TRUE(engine->SetBackBufferTarget());
    ASSERT_TRUE(m_target->Begin());
    EXPECT_TRUE(engine->ClearAll(0xFF0000FFu, 1.0f));
    EXPECT_TRUE(engine->SetDepthTest(true) && engine->SetDepthWrite(true));
    EXPECT_TRUE(m_object->Draw(0, &m_renderer, engine));
    m_renderer.EndShader();
    EXPECT_TRUE(m_target->End());
    EXPECT_TRUE(m_target->CopyToSurface(m_result));
  }
  // The pixel over clip-space (x, y).
  const uint8_t* Probe(float x, float y) {
    return At(int32_t((x + 1.0f) * 0.5f * kWidth), int32_t((1.0f - y) * 0.5f * kHeight));
  }
  static bool IsBackground(const uint8_t* p) { return p[0] < 8 && p[1] < 8 && p[2] > 247; }

  omrtest::AnyNameTextureManager m_textures;
  murlengine::CSurfaceTextureManager m_manager;
  murlengine::CRenderer m_renderer;
  murlengine::CPolyData* m_data = nullptr;
  murlengine::CMotionData* m_motion = nullptr;
  murlengine::CSkeleton m_skeleton;
  CMotionObject* m_object = nullptr;
  murlengine::CMotionState m_state;
  std::vector<murlengine::CSQT> m_pose;
  std::vector<math::Matrix4> m_bones;
};

TEST_F(MotionObjectGlTest, StripStraightAtFrameZeroAndBentAtFrameThirty) {
  Step(0, 2);
  Draw();
  const uint8_t* strip = Probe(0.2f, 0.0f);
  ASSERT_FALSE(IsBackground(strip)) << "the root half is drawn";
  const std::array<uint8_t, 3> colour = {strip[0], strip[1], strip[2]};
  for (const float x : {0.1f, 0.3f, 0.6f, 0.8f}) {
    const uint8_t* p = Probe(x, 0.0f);
    EXPECT_EQ((std::array<uint8_t, 3>{p[0], p[1], p[2]}), colour) << "straight at x " << x;
  }
  EXPECT_TRUE(IsBackground(Probe(0.4f, 0.3f))) << "nothing above the joint yet";

  Step(1000, 2);  // 30 frames on: the end of the motion
  EXPECT_EQ(m_state.m_frame, 30.0f);
  EXPECT_EQ(m_state.m_mode, 0);
  Draw();
  for (const float x : {0.1f, 0.3f}) {
    const uint8_t* p = Probe(x, 0.0f);
    EXPECT_EQ((std::array<uint8_t, 3>{p[0], p[1], p[2]}), colour) << "root half at x " << x;
  }
  for (const float x : {0.6f, 0.8f}) EXPECT_TRUE(IsBackground(Probe(x, 0.0f))) << "old half " << x;
  for (const float y : {0.2f, 0.4f}) {
    const uint8_t* p = Probe(0.4f, y);
    EXPECT_EQ((std::array<uint8_t, 3>{p[0], p[1], p[2]}), colour) << "turned half at y " << y;
  }
}

/* The disc under the root bone (radius 0.5 at height 0.5) over a white floor (y = 0, x and z
   within ±3), the light straight down; the floor seen from above without lighting darkens to
   about half (shader value 2) under the root and stays white at the corners. */
TEST_F(MotionObjectGlTest, DiscShadowDarkensTheFloorUnderTheRoot) {
  Step(0, 2);
  murlengine::CShadowMap map(engine);
  ASSERT_TRUE(map.Create(6));  // 64 x 64
  map.SetLightDirection({0, -1, 0});
  map.m_cameraDirection = {0, 0, 1};
  murlengine::CSphereVolumeList spheres;
  spheres.m_spheres = {m_object->GetSphereVolume(), murlengine::CSphereVolume({0, 0, 0}, 3.0f)};
  map.BuildSphereLightMatrix(spheres);
  ASSERT_TRUE(map.Begin());
  ASSERT_TRUE(m_object->DrawShadowMap(&map, engine, 2));
  ASSERT_TRUE(map.Finish());

  murlengine::CRenderer renderer;
  renderer.GetRenderConfig().m_renderLevel = 2;
  ASSERT_TRUE(renderer.CreateShader(engine));
  CRenderParam& render = renderer.GetRenderParam();
  render.m_viewMatrix = murlengine::MatrixLookAtLH({0, 5, 0}, {0, 0, 0}, {0, 0, 1});
  render.m_projectionMatrix = murlengine::MatrixScaling({0.4f, 0.4f, 0.1f});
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
  std::vector<murlengine::ModelVertex> floor;
  for (auto [x, z] : {std::pair{-3.0f, 3.0f}, {3.0f, 3.0f}, {-3.0f, -3.0f}, {3.0f, -3.0f}}) {
    murlengine::ModelVertex v = {};
    v.position[0] = x;
    v.position[2] = z;
    v.normal[1] = 1;
    v.tangent[0] = 1;
    v.weights[0] = 1;
    v.colour0 = v.colour1 = 0xFFFFFFFFu;  // opaque: the caster left blending on
    floor.push_back(v);
  }
  IVertexBuffer* buffer = engine->CreateVertexBuffer();
  ASSERT_TRUE(buffer->CreateStatic(4, murlengine::kModelVertexCodes,
                                   murlengine::kModelVertexCodeCount, floor.data()));
  IRenderTexture* blurred = map.GetBlurBuffer().GetSecondTarget().GetTexture();
  bool ok = engine->SetBackBufferTarget() && m_target->Begin() &&
            engine->ClearAll(0xFF000000, 1.0f) && engine->SetRasterizerState(0) &&
            blurred->SetToStage(5, 1, 0, true) && buffer->Bind() && renderer.BeginDraw(&draw) &&
            buffer->DrawTriangleStrip();
  renderer.EndShader();
  engine->SetRasterizerState(2);
  ok = m_target->End() && ok && m_target->CopyToSurface(m_result);
  EXPECT_TRUE(ok);
  buffer->Release();
  white->Release();
  renderer.DeleteShader();

  const uint8_t* centre = At(kWidth / 2, kHeight / 2);
  // Full shadow halves the white; the blurred disc edge lets a little through.
  EXPECT_GE(centre[0], 0x7F) << "shadow under the root";
  EXPECT_LE(centre[0], 0x90) << "shadow under the root";
  for (auto [x, y] : {std::pair{2, 2}, {61, 2}, {61, 45}, {2, 45}})
    EXPECT_EQ(At(x, y)[0], 0xFF) << "no shadow at " << x << "," << y;
}

}  // namespace
