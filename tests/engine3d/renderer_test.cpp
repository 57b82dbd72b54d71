// The renderer on a recording engine: when a draw begins, which variant it asks for, how the
// draw's textures reach their stages, and the debug mode taken from the scene's switches.
#include "engine3d/render/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/draw_param_block.h"
#include "support/engine3d/recording_model_engine.h"

namespace {

using murlengine::CRenderer;
using omrtest::NamedTexture;
using omrtest::RecordingModelEngine;

// Gives each test a renderer whose shader is made at level 2, with the log cleared so that only
// the calls of its own draws are seen.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer.GetRenderConfig().m_renderLevel = 2;
    ASSERT_TRUE(renderer.CreateShader(&engine));
    engine.Clear();
  }
  void TearDown() override { renderer.DeleteShader(); }

  // Declared before the renderer and so destroyed after it, since the renderer's shader holds a
  // reference to the engine.
  RecordingModelEngine engine;
  CRenderer renderer;
  CDrawParam draw;
};

TEST(RendererShaderTest, NoShaderNoDraw) {
  RecordingModelEngine engine;
  CRenderer renderer;
  renderer.GetRenderConfig().m_renderLevel = 2;
  CDrawParam draw;
  // Without a shader a draw fails, yet EndShader succeeds; neither makes an engine call.
  EXPECT_FALSE(renderer.BeginDraw(&draw));
  EXPECT_TRUE(renderer.EndShader());
  EXPECT_TRUE(engine.m_calls.empty());

  // Creating the shader ends any model shader in use; ending it answers the engine's result.
  ASSERT_TRUE(renderer.CreateShader(&engine));
  EXPECT_EQ(engine.Actions(), (std::vector<std::string>{"EndShader"}));
  EXPECT_TRUE(renderer.BeginDraw(&draw));
  engine.m_failing = {"EndShader"};
  EXPECT_FALSE(renderer.EndShader());
  renderer.DeleteShader();
  EXPECT_EQ(engine.m_refs, 1) << "the shader gives its engine reference back";
  EXPECT_FALSE(renderer.BeginDraw(&draw));
}

// Level 1 draws with the basic programs; only a level outside 1-3 fails.
TEST_F(RendererTest, ShaderLevelOutsideOneToThreeFailsEveryDraw) {
  for (int32_t level : {0, 4}) {
    renderer.GetRenderConfig().m_renderLevel = level;
    EXPECT_FALSE(renderer.BeginDraw(&draw)) << level;
    // The second call checks that a refused level is refused again and does not pass as already
    // set up.
    EXPECT_FALSE(renderer.BeginDraw(&draw)) << level;
  }
  EXPECT_TRUE(engine.Actions().empty()) << "no shader begun";
  // The level is read at each draw, so the same renderer recovers without a new CreateShader.
  for (int32_t level : {1, 3}) {
    renderer.GetRenderConfig().m_renderLevel = level;
    EXPECT_TRUE(renderer.BeginDraw(&draw)) << level;
  }
}

// The capability is read when the shader is made: without model level 3 every variant is of
// model 20, even when the draw wants specular.
TEST(RendererShaderTest, ModelLevelThreeIsReadAtCreation) {
  for (bool level3 : {true, false}) {
    RecordingModelEngine engine;
    engine.m_level3 = level3;
    CRenderer renderer;
    renderer.GetRenderConfig().m_renderLevel = 2;
    renderer.GetRenderParam().m_specular = 1;
    ASSERT_TRUE(renderer.CreateShader(&engine));
    // Turned round after creation: a capability read at draw time would give the opposite variant
    // and fail the checks below.
    engine.m_level3 = !level3;
    CDrawParam draw;
    NamedTexture diffuse(engine, "diffuse");
    draw.m_textures[CDrawParam::kDiffuse] = &diffuse;
    draw.m_specularPower = 8;
    ASSERT_TRUE(renderer.BeginDraw(&draw));
    ASSERT_EQ(engine.m_variants.size(), 1u);
    // Specular is asked for by the scene and by the draw's power of 8, but it needs model 30; with
    // 20 the draw still begins, only without it.
    EXPECT_EQ(engine.m_variants[0].shaderModel, level3 ? 30 : 20);
    EXPECT_EQ(engine.m_variants[0].specularMode, level3);
  }
}

TEST_F(RendererTest, TexturesGoToTheirStagesInOrderWithTheirClampFlags) {
  NamedTexture diffuse(engine, "diffuse"), lapping(engine, "lapping"), normal(engine, "normal"),
      lappingNormal(engine, "lappingNormal"), reserved(engine, "reserved"),
      lightMap(engine, "lightMap");
  // The slots are in the draw's order, which is not the order of the stages. The two reserved
  // slots are filled too, to show that they are not bound.
  ITexture* slots[CDrawParam::kTextureSlots] = {&diffuse,  &lapping,  &normal,  &lappingNormal,
                                                &reserved, &reserved, &lightMap};
  for (int i = 0; i < CDrawParam::kTextureSlots; ++i) draw.m_textures[i] = slots[i];
  draw.m_clamp[CDrawParam::kDiffuse] = true;
  draw.m_clamp[CDrawParam::kNormal] = true;
  ASSERT_TRUE(renderer.BeginDraw(&draw));
  // The three numbers are stage, filter level and clamp. The light map in slot 6 goes to stage 1,
  // while lapping in slot 1 goes to stage 3 and lappingNormal in slot 3 to stage 4.
  EXPECT_EQ(engine.Actions(), (std::vector<std::string>{
                                  "BeginModelShader",
                                  "Texture.SetToStage diffuse(0,1,1)",
                                  "Texture.SetToStage lightMap(1,1,0)",
                                  "Texture.SetToStage normal(2,1,1)",
                                  "Texture.SetToStage lapping(3,1,0)",
                                  "Texture.SetToStage lappingNormal(4,1,0)",
                              }));

  // Absent textures are skipped; a refused bind fails the draw and binds nothing more.
  engine.Clear();
  // Stages are fixed and do not close up: with stages 0 and 3 empty, normal is still bound at 2.
  draw.m_textures[CDrawParam::kDiffuse] = nullptr;
  draw.m_textures[CDrawParam::kLapping] = nullptr;
  EXPECT_TRUE(renderer.BeginDraw(&draw));
  EXPECT_EQ(engine.Actions(), (std::vector<std::string>{
                                  "BeginModelShader",
                                  "Texture.SetToStage lightMap(1,1,0)",
                                  "Texture.SetToStage normal(2,1,1)",
                                  "Texture.SetToStage lappingNormal(4,1,0)",
                              }));
  engine.Clear();
  engine.m_failing = {"Texture.SetToStage lightMap"};
  EXPECT_FALSE(renderer.BeginDraw(&draw));
  // The refused call is recorded as well. No EndShader follows it, so a failed BeginDraw can leave
  // the shader begun.
  EXPECT_EQ(engine.Actions(),
            (std::vector<std::string>{"BeginModelShader", "Texture.SetToStage lightMap(1,1,0)"}));

  // A shader the engine cannot begin binds nothing.
  engine.Clear();
  engine.m_failing = {"BeginModelShader"};
  EXPECT_FALSE(renderer.BeginDraw(&draw));
  EXPECT_EQ(engine.Actions(), (std::vector<std::string>{"BeginModelShader"}));
}

TEST_F(RendererTest, FilterLevelFollowsTheDeviceAnisotropy) {
  struct Case {
    int32_t filter;
    bool anisotropic;
    int32_t maximum;
    int32_t level;
  };
  // Levels 2, 3 and 4 need a maximum anisotropy of 4, 8 and 16. A device that falls short gets the
  // highest level it reaches, otherwise 1: filter 4 at maximum 5 gives 2, at 3 gives 1. Filter 3
  // stays at 3 even at 16, 0 and 1 pass unchanged, and 5 becomes 1 without anisotropy.
  const Case cases[] = {
      {4, true, 16, 4},  {4, true, 8, 3},  {4, true, 5, 2},  {4, true, 3, 1},   {4, false, 16, 1},
      {3, true, 16, 3},  {3, true, 8, 3},  {3, true, 7, 2},  {3, true, 4, 2},   {3, true, 3, 1},
      {3, false, 16, 1}, {2, true, 4, 2},  {2, true, 2, 1},  {2, false, 16, 1}, {1, true, 16, 1},
      {1, false, 1, 1},  {0, true, 16, 0}, {0, false, 1, 0}, {5, true, 16, 5},  {5, false, 16, 1},
  };
  NamedTexture diffuse(engine, "diffuse");
  draw.m_textures[CDrawParam::kDiffuse] = &diffuse;
  for (const Case& c : cases) {
    engine.Clear();
    // Changed without a new CreateShader: unlike the shader model, the anisotropy is read at each
    // draw.
    engine.m_anisotropic = c.anisotropic;
    engine.m_maxAnisotropy = c.maximum;
    renderer.GetRenderParam().m_textureFilter = c.filter;
    ASSERT_TRUE(renderer.BeginDraw(&draw));
    EXPECT_EQ(engine.Actions().back(),
              "Texture.SetToStage diffuse(0," + std::to_string(c.level) + ",0)")
        << "filter " << c.filter << " anisotropic " << c.anisotropic << " maximum " << c.maximum;
  }
}

// A soft fog edge reads the Z-map at stage 6 with point filtering, clamped; without a Z-map the
// draw fails before anything is bound there.
TEST_F(RendererTest, SoftFogEdgeBindsTheZMap) {
  NamedTexture diffuse(engine, "diffuse"), zMap(engine, "zMap");
  draw.m_textures[CDrawParam::kDiffuse] = &diffuse;
  draw.m_softEdge = true;
  auto& render = renderer.GetRenderParam();
  render.m_softEdge = 1;
  render.m_softEdgeDistance = 2.0f;
  render.m_zMapTexture = &zMap;
  ASSERT_TRUE(renderer.BeginDraw(&draw));
  ASSERT_TRUE(engine.m_variants.back().softFogEdge);
  EXPECT_EQ(engine.Actions(),
            (std::vector<std::string>{"BeginModelShader", "Texture.SetToStage diffuse(0,1,0)",
                                      "Texture.SetToStage zMap(6,0,1)"}));

  engine.Clear();
  render.m_zMapTexture = nullptr;
  // The diffuse texture is bound by the time the missing Z-map fails the draw, so this failure,
  // too, leaves a begun shader behind.
  EXPECT_FALSE(renderer.BeginDraw(&draw));
  EXPECT_EQ(engine.Actions(),
            (std::vector<std::string>{"BeginModelShader", "Texture.SetToStage diffuse(0,1,0)"}));

  // Without the soft edge in the variant the Z-map is not needed.
  engine.Clear();
  draw.m_softEdge = false;
  EXPECT_TRUE(renderer.BeginDraw(&draw));

  engine.Clear();
  draw.m_softEdge = true;
  render.m_zMapTexture = &zMap;
  engine.m_failing = {"Texture.SetToStage zMap"};
  EXPECT_FALSE(renderer.BeginDraw(&draw));
}

// Only index 5 counts. The values 0, 1 and 3 become the mode, 4 turns it to 0, and 5 and -1 leave
// the earlier 2. A list too short to have index 5 gives 0, so five ones do not set mode 1, and a
// seventh entry is ignored.
TEST(RendererDebugModeTest, SwitchFiveSetsTheDebugMode) {
  struct Case {
    std::vector<int32_t> switches;
    int32_t want;  // the mode was 2 before
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 1}, 1},    {{0, 0, 0, 0, 0, 3}, 3},
      {{0, 0, 0, 0, 0, 0}, 0},    {{0, 0, 0, 0, 0, 4}, 0},
      {{0, 0, 0, 0, 0, 5}, 2},    {{0, 0, 0, 0, 0, -1}, 2},
      {{1, 1, 1, 1, 1}, 0},       {{}, 0},
      {{0, 0, 0, 0, 0, 1, 9}, 1},
  };
  for (const Case& c : cases) {
    CRenderParam render;
    render.m_debugMode = 2;
    // For the empty list data() may be null, so the size has to be looked at before the pointer.
    murlengine::SetDebugModeFromSwitches(render, c.switches.data(), c.switches.size());
    EXPECT_EQ(render.m_debugMode, c.want) << "switches " << c.switches.size();
  }
}

}  // namespace
