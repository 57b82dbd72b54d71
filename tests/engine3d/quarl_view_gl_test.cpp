// The scene view on the real engine (Mesa's rasteriser headless), driven through its plug-in
// engine over a loose game folder: an unlit white model quad drawn into the view at each draw
// level, a lit normal-mapped quad under a bump mode past the four there are, a motion model whose
// motion's colour key turns it red over its frames, a quad's shadow on a plane at draw mode 2,
// and the colour histogram of an all-black view.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/quarl_engine.h"
#include "engine3d/core/resource_manager.h"
#include "graphics/graph_engine/gl_capture_fixture.h"
#include "graphics/graphics_components.h"
#include "support/engine3d/loose_folder_manager.h"
#include "support/engine3d/mot_writer.h"
#include "support/engine3d/plugin_rig.h"
#include "support/engine3d/pol_writer.h"
#include "support/message_capture.h"
#include "support/picture_writers.h"

namespace {

constexpr uint32_t kBackground = 0xFF336699;
// The written quad spans 0 … 1 in x and z, read as 0 … 0.0254; this scale makes it 1 × 1.
constexpr float kToUnit = 1.0f / 0.0254f;

class QuarlViewGlTest : public omrtest::GlCaptureTest {
 protected:
  void SetUp() override {
    GlCaptureTest::SetUp();
    ForgetSpriteArchives();
    OpenCapture("scene view");
    ASSERT_TRUE(m_worker.Start());
    m_folder = std::make_unique<omrtest::LooseFolderManager>();
    // An unlit quad with a white picture, centred on its origin.
    omrtest::PolSpec spec;
    spec.materials = {omrtest::PolMaterial{"mat", 0, {omrtest::PolTexture{}}, {}, {}, {}}};
    spec.objects = {omrtest::QuadObject("quad(nolighting)")};
    for (omrtest::PolVertex& v : spec.objects[0].vertices) {
      v.position[0] -= 0.5f;
      v.position[2] -= 0.5f;
    }
    spec.objects[0].colours = {0xFFFFFFFFu};
    m_folder->Write("quad/quad.pol", omrtest::MakePol(spec));
    m_folder->Write("quad/tex.png", omrtest::BuildPng(2, 2, 2, 8, std::vector<uint8_t>(12, 255)));
    // The same quad lit, with a normal map.
    omrtest::PolSpec bumped = spec;
    bumped.objects[0].name = "quad";
    bumped.materials[0].textures.push_back(omrtest::PolTexture{"normal.png", 8});
    m_folder->Write("bumped/bumped.pol", omrtest::MakePol(bumped));
    m_folder->Write("bumped/tex.png", omrtest::BuildPng(2, 2, 2, 8, std::vector<uint8_t>(12, 255)));
    m_folder->Write("bumped/normal.png",
                    omrtest::BuildPng(
                        2, 2, 2, 8, {128, 128, 255, 128, 128, 255, 128, 128, 255, 128, 128, 255}));
    // The quad on one bone, and a motion of that bone whose colour key turns the quad from white
    // at frame 0 to red at frame 10.
    omrtest::PolSpec skinned = spec;
    for (omrtest::PolVertex& v : skinned.objects[0].vertices) v.weights = {{0, 1.0f}};
    skinned.bones = {omrtest::PolBone{"root", 0, -1, {0, 0, 0}, {1, 0, 0, 0}}};
    m_folder->Write("skin/skin.pol", omrtest::MakePol(skinned));
    m_folder->Write("skin/tex.png", omrtest::BuildPng(2, 2, 2, 8, std::vector<uint8_t>(12, 255)));
    omrtest::MotSpec motion;
    motion.bones = {omrtest::MotBone{"root", 0, -1, std::vector<omrtest::MotFrame>(11)}};
    m_folder->Write("skin/redden.mot", omrtest::MakeMot(motion));
    const std::string keys = omrtest::MakePrpText({{"Mesh", {"\"quad(nolighting)\""}},
                                                   {"MeshMulDiffuse", {"0", "1", "1", "1"}},
                                                   {"MeshMulDiffuse", {"10", "1", "0", "0"}}});
    m_folder->Write("skin/redden.mpr", std::vector<uint8_t>(keys.begin(), keys.end()));
    m_engine = std::make_unique<murlengine::CQuarlEngine>(&m_worker);
    ASSERT_TRUE(m_engine->Init(&m_rig.m_supplier, engine, m_folder->Get()));
    Scene().SetAsyncLoad(false);
    m_engine->m_asyncLoad = false;
    Scene().m_viewport = {0, 0, kWidth, kHeight};
    Scene().m_projection.Set(1.0f, kWidth, kHeight, 20.0f, 60.0f);
  }
  void TearDown() override {
    m_engine.reset();
    m_worker.Stop();
    m_folder.reset();
    CloseCapture();
    ForgetSpriteArchives();
    GlCaptureTest::TearDown();
  }
  murlengine::CQuarlModel& Scene() { return m_engine->Model(); }
  // A quad instance size × size at height y, of the model and type given.
  murlengine::CInstance& AddQuad(float size, float y, const char* model = "quad",
                                 int32_t type = 1) {
    const int32_t n = Scene().m_instances.CreateInstance(Scene().GetDetection());
    murlengine::CInstance& quad = *Scene().m_instances.GetInstance(n);
    quad.m_type = type;
    EXPECT_TRUE(quad.Load(model));
    quad.SetPosition(0, y, 0);
    quad.m_scale = {size * kToUnit, size * kToUnit, size * kToUnit};
    return quad;
  }
  // One frame (build, then draw over the background) read back.
  void Frame() {
    ASSERT_TRUE(m_engine->BuildView()) << m_boxes.LastText();
    ASSERT_TRUE(engine->SetBackBufferTarget());
    ASSERT_TRUE(m_target->Begin());
    ASSERT_TRUE(engine->ClearAll(kBackground, 1.0f));
    const bool drawn = m_engine->DrawView();
    ASSERT_TRUE(m_target->End());
    ASSERT_TRUE(drawn) << m_boxes.LastText();
    ASSERT_TRUE(m_target->CopyToSurface(m_result));
  }
  const uint8_t* Under(const math::Vector3& point) {
    int32_t x = -1, y = -1;
    EXPECT_TRUE(Scene().WorldToScreen(point, x, y));
    return At(x, y);
  }

  omrtest::MessageCapture m_boxes;
  omrtest::PluginRig m_rig;
  thread::CWorkerThreadManager m_worker;
  std::unique_ptr<omrtest::LooseFolderManager> m_folder;
  std::unique_ptr<murlengine::CQuarlEngine> m_engine;
};

// Seen from straight above, the 2 × 2 quad covers the middle of the view and nothing else, at
// the basic draw level as at the deeper ones.
TEST_F(QuarlViewGlTest, AnUnlitWhiteQuadShowsWhiteOverTheClearColour) {
  AddQuad(2.0f, 0.0f);
  Scene().m_camera.SetPosition({0, 5, 0});
  Scene().m_camera.SetPitch(-90.0f);
  for (int32_t mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(m_engine->SetDrawMode(mode));
    ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_TRUE(m_engine->IsDrawEnabled());
    ExpectNear(kWidth / 2, kHeight / 2, {255, 255, 255}, "centre");
    for (auto [x, y] :
         {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
      ExpectNear(x, y, {0x33, 0x66, 0x99}, "corner");
  }
  EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.LastText();
}

// Bump modes are 0-3: a mode past them draws a normal-mapped mesh as mode 3 does, and the scene
// keeps the value the script set.
TEST_F(QuarlViewGlTest, ABumpModePastTheFourDrawsTheNormalMappedMesh) {
  AddQuad(2.0f, 0.0f, "bumped");
  Scene().m_camera.SetPosition({0, 5, 0});
  Scene().m_camera.SetPitch(-90.0f);
  Scene().m_featureSwitches[1] = 1;  // lighting
  Scene().m_switch233 = 4;
  ASSERT_TRUE(m_engine->SetDrawMode(3));
  ASSERT_NO_FATAL_FAILURE(Frame());
  ASSERT_NO_FATAL_FAILURE(Frame());
  EXPECT_TRUE(m_engine->IsDrawEnabled());
  const uint8_t* centre = At(kWidth / 2, kHeight / 2);
  EXPECT_FALSE(centre[0] == 0x33 && centre[1] == 0x66 && centre[2] == 0x99) << "not drawn";
  EXPECT_EQ(Scene().m_switch233, 4);
}

// The motion's colour key reaches the drawn model: white at frame 0, red at frame 10.
TEST_F(QuarlViewGlTest, AMotionsColourKeyColoursTheModelOverItsFrames) {
  murlengine::CInstance& model = AddQuad(2.0f, 0.0f, "skin", 2);
  ASSERT_TRUE(model.SetMotion("redden"));
  Scene().m_camera.SetPosition({0, 5, 0});
  Scene().m_camera.SetPitch(-90.0f);
  ASSERT_TRUE(m_engine->SetDrawMode(2));
  const struct {
    float frame;
    std::array<float, 3> colour;
  } cases[] = {{0.0f, {255, 255, 255}}, {5.0f, {255, 127.5f, 127.5f}}, {10.0f, {255, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    model.m_motionState.m_frame = c.frame;
    ASSERT_NO_FATAL_FAILURE(Frame());
    ExpectNear(kWidth / 2, kHeight / 2, c.colour, "centre");
  }
}

// A small quad above a plane, the light straight down: the plane reads darker under the quad
// than beside it. Seen at 45 degrees, so that the camera does not look along the light.
TEST_F(QuarlViewGlTest, AQuadAboveAPlaneShadowsItAtDrawModeTwo) {
  murlengine::CInstance& plane = AddQuad(6.0f, 0.0f);
  plane.m_drawFlags[0] = 1;  // receives shadows
  murlengine::CInstance& caster = AddQuad(1.0f, 1.0f);
  caster.m_drawFlags[1] = 1;  // casts a shadow
  Scene().m_camera.SetPosition({0, 4, -4});
  Scene().m_camera.SetPitch(-45.0f);
  Scene().m_shadowMode = 1;
  Scene().m_value196 = 1;            // the light fitted to the camera's frustum
  Scene().m_splitValuesA[0] = 5.0f;  // its near offset
  Scene().m_projection.Set(1.0f, kWidth, kHeight, 10.0f, 60.0f);
  ASSERT_TRUE(m_engine->SetDrawMode(2));
  ASSERT_NO_FATAL_FAILURE(Frame());
  ASSERT_NO_FATAL_FAILURE(Frame());  // the offset set in one frame places the next one's light
  const uint8_t* under = Under({0, 0, -0.35f});
  const uint8_t* beside = Under({2.0f, 0, -0.35f});
  // Full shadow halves the colour (value 190 is 0.5); the blurred map's edge lies further out.
  EXPECT_LE(under[0], 0x90) << int(under[0]);
  EXPECT_EQ(beside[0], 0xFF);
}

// Every pixel adds one count for each of its colour bytes; the table keeps what it held.
TEST_F(QuarlViewGlTest, TheHistogramOfAnAllBlackViewCountsEveryChannelAtZero) {
  Scene().m_viewport = {0, 0, 2, 2};
  ASSERT_TRUE(m_engine->SetDrawMode(1));
  std::array<int32_t, 256> table{};
  ASSERT_TRUE(m_engine->View()->GetColourHistogram(table)) << m_boxes.LastText();
  EXPECT_EQ(table[0], 12);
  ASSERT_TRUE(m_engine->View()->GetColourHistogram(table));
  EXPECT_EQ(table[0], 24);
  int total = 0;
  for (int32_t count : table) total += count;
  EXPECT_EQ(total, 24);
}

}  // namespace
