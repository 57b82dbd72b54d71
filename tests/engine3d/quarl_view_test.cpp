// The scene view over a recording graph engine, driven through its plug-in engine: shadow maps
// following the draw mode, shadow mode and split count; post-effect targets following the
// viewport and the switches; the passes a frame draws and their debug switches; failures and
// their queued reports.
#include "engine3d/core/quarl_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/quarl_engine.h"
#include "support/engine3d/plugin_rig.h"
#include "support/engine3d/recording_effect_engine.h"
#include "support/engine3d/scene_rig.h"
#include "support/engine3d/view_fakes.h"

namespace {

using murlengine::CQuarlModel;
using murlengine::CQuarlView;

// Everything a view asks about answers yes.
class ViewEngine : public omrtest::RecordingEffectEngine {
 public:
  bool SupportsShadowMaps() override { return true; }
  bool SupportsBlur() override { return true; }
  bool SupportsDepthOfField() override { return true; }
  bool SupportsSSAO() override { return true; }
};

class QuarlViewTest : public omrtest::SceneRig {
 protected:
  void SetUp() override {
    SceneRig::SetUp();
    ASSERT_TRUE(m_engine.Init(&m_rig.m_supplier, &m_graph3d, &Manager()));
    Scene().SetAsyncLoad(false);
    m_engine.m_asyncLoad = false;
    WriteModel("box");
  }
  void TearDown() override {
    m_engine.SetDrawMode(0);
    SceneRig::TearDown();
  }
  CQuarlModel& Scene() { return m_engine.Model(); }
  CQuarlView& View() { return *m_engine.View(); }
  // A poly object instance whose mesh logs the passes it draws in.
  void AddBox() {
    const int32_t n = Scene().m_instances.CreateInstance(Scene().GetDetection());
    murlengine::CInstance* box = Scene().m_instances.GetInstance(n);
    box->m_type = 1;
    ASSERT_TRUE(box->Load("box"));
  }
  // Draw mode, one build and one draw; the draw's answer.
  bool Frame() {
    EXPECT_TRUE(m_engine.BuildView()) << Reported();
    m_drawables.log.draws.clear();
    return m_engine.DrawView();
  }
  int Count(const std::string& call) const {
    return int(std::count(m_graph3d.m_calls.begin(), m_graph3d.m_calls.end(), call));
  }
  // The render textures made since the log was cleared, as "w x h format".
  std::vector<std::string> TargetsMade() const {
    std::vector<std::string> made;
    for (const std::string& call : m_graph3d.m_calls)
      if (call.rfind("RenderTexture.Create(", 0) == 0) made.push_back(call.substr(20));
    return made;
  }

  omrtest::ScopedViewMakers m_drawables;
  omrtest::MessageCapture m_boxes;
  omrtest::PluginRig m_rig;
  ViewEngine m_graph3d;
  murlengine::CQuarlEngine m_engine{&m_worker};
};

TEST_F(QuarlViewTest, ShadowMapsFollowTheDrawModeAndTheSplitCount) {
  Scene().m_shadowMode = 1;
  ASSERT_TRUE(m_engine.SetDrawMode(1));
  ASSERT_TRUE(Frame());
  EXPECT_FALSE(View().ShadowsOn());
  EXPECT_EQ(View().GetSplitShadowMap().GetMapCount(), 0);

  // The split count is the maps' size level: 2 (the default) makes one 1024 x 1024 map.
  m_graph3d.Clear();
  ASSERT_TRUE(m_engine.SetDrawMode(2));
  ASSERT_TRUE(m_engine.BuildView());
  EXPECT_TRUE(View().ShadowsOn());
  EXPECT_EQ(TargetsMade()[0], "(1024,1024,1,3,0,1)");
  ASSERT_EQ(View().GetSplitShadowMap().GetMapCount(), 1);

  struct Case {
    int32_t splitCount;
    const char* made;  // the map made again, "" for none
  };
  const Case cases[] = {
      {2, ""},
      {3, "(512,512,1,3,0,1)"},
      {std::numeric_limits<int32_t>::max(), "(1,1,1,3,0,1)"},
      {2, "(1024,1024,1,3,0,1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.splitCount);
    Scene().m_splitCount = c.splitCount;
    const int before = m_graph3d.m_renderTextures;
    m_graph3d.Clear();
    ASSERT_TRUE(m_engine.BuildView());
    const std::vector<std::string> made = TargetsMade();
    EXPECT_EQ(made.empty() ? "" : made[0], c.made);
    // However large the count, the frame draws the one map there is, once, and succeeds.
    const std::string mapTarget = "RT" + std::to_string(*c.made ? before + 1 : 1);
    const int begun = Count(mapTarget + ".Begin");
    EXPECT_TRUE(m_engine.DrawView()) << Reported();
    EXPECT_EQ(Count(mapTarget + ".Begin") - begun, 1);
  }

  // Shadow mode 0 frees the map at the next build.
  Scene().m_shadowMode = 0;
  ASSERT_TRUE(m_engine.BuildView());
  EXPECT_FALSE(View().ShadowsOn());
  EXPECT_EQ(View().GetSplitShadowMap().GetMapCount(), 0);
}

TEST_F(QuarlViewTest, PostEffectTargetsFollowTheViewportAndTheirSwitches) {
  Scene().m_featureSwitches[2] = 1;  // depth of field
  Scene().m_ssaoSwitch = 1;
  Scene().m_viewport = {0, 0, 320, 200};
  ASSERT_TRUE(m_engine.SetDrawMode(2));
  ASSERT_TRUE(m_engine.BuildView());
  const CQuarlView& view = View();
  EXPECT_EQ(view.GetDofTarget().GetWidth(), 320);
  EXPECT_TRUE(view.HasDofFrame());
  EXPECT_EQ(view.GetSceneTarget().GetWidth(), 320);
  EXPECT_TRUE(view.HasSsaoFrame());

  // Unchanged settings make nothing again.
  m_graph3d.Clear();
  ASSERT_TRUE(m_engine.BuildView());
  EXPECT_TRUE(TargetsMade().empty());

  // A resize makes every target again at the new size: the depth-of-field target (format 1),
  // the frames' targets and the Z-map (format 2).
  Scene().m_viewport = {0, 0, 64, 48};
  m_graph3d.Clear();
  ASSERT_TRUE(m_engine.BuildView());
  const std::vector<std::string> made = TargetsMade();
  EXPECT_EQ(std::count(made.begin(), made.end(), "(64,48,1,1,0,1)"), 1);  // depth of field
  EXPECT_EQ(std::count(made.begin(), made.end(), "(64,48,1,2,0,1)"), 1);  // Z-map
  for (const std::string& m : made) EXPECT_EQ(m.substr(0, 7), "(64,48,") << m;
  EXPECT_EQ(view.GetDofTarget().GetHeight(), 48);
  EXPECT_EQ(view.GetSceneTarget().GetHeight(), 48);

  // Feature switch 2 off releases the depth-of-field target and frame; the occlusion keeps the
  // Z-map. The occlusion off too releases the rest.
  Scene().m_featureSwitches[2] = 0;
  ASSERT_TRUE(m_engine.BuildView());
  EXPECT_FALSE(view.GetDofTarget().IsCreated());
  EXPECT_FALSE(view.HasDofFrame());
  EXPECT_TRUE(view.GetSceneTarget().IsCreated());
  Scene().m_ssaoSwitch = 0;
  ASSERT_TRUE(m_engine.BuildView());
  EXPECT_FALSE(view.GetSceneTarget().IsCreated());
  EXPECT_FALSE(view.HasSsaoFrame());
  EXPECT_TRUE(m_engine.DrawView());

  // Draw mode 1 wants none of them, whatever the switches say.
  Scene().m_featureSwitches[2] = 1;
  Scene().m_ssaoSwitch = 1;
  Scene().m_value238 = 1;
  ASSERT_TRUE(m_engine.SetDrawMode(1));
  m_graph3d.Clear();
  ASSERT_TRUE(m_engine.BuildView());
  EXPECT_TRUE(TargetsMade().empty());
  EXPECT_EQ(View().GetDrawLevel(), 1);
}

TEST_F(QuarlViewTest, PassesAndTheDebugSwitchFive) {
  AddBox();
  Scene().m_value238 = 1;  // the Z-map target, drawn in pass 3
  ASSERT_TRUE(m_engine.SetDrawMode(2));
  struct Case {
    int32_t debug5;
    int32_t edge;  // feature switch 0
    std::vector<std::string> passes;
    int32_t debugMode;
  };
  const std::vector<std::string> all = {"mesh 3", "mesh 0", "mesh 2", "mesh 4", "mesh 5", "mesh 6"};
  const Case cases[] = {
      {0, 0, all, 0},
      {2, 0, all, 2},
      {3, 0, all, 3},
      {4, 0, {"mesh 3", "mesh 0"}, 0},
      {5, 0, all, 0},
      {-1, 0, all, 0},
      {0, 1, {"mesh 3", "mesh 0", "mesh 1", "mesh 2", "mesh 4", "mesh 5", "mesh 6"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debug5);
    Scene().m_debugMode.Set(5, c.debug5);
    Scene().m_featureSwitches[0] = c.edge;
    ASSERT_TRUE(Frame()) << Reported();
    EXPECT_EQ(m_drawables.log.draws, c.passes);
    EXPECT_EQ(View().GetRenderer().GetRenderParam().m_debugMode, c.debugMode);
  }
}

TEST_F(QuarlViewTest, DrawLevelFollowsWhatTheEngineCanDraw) {
  struct Case {
    int32_t mode;
    bool level3;
    int32_t level;
  };
  const Case cases[] = {
      {1, true, 1}, {2, true, 2}, {3, true, 3}, {3, false, 2}, {7, true, 7}, {-1, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    m_graph3d.m_level3 = c.level3;
    ASSERT_TRUE(m_engine.SetDrawMode(1));
    ASSERT_TRUE(View().Init(&Scene(), &m_graph3d));
    Scene().m_drawMode = c.mode;
    ASSERT_TRUE(View().Build(16));
    EXPECT_EQ(View().GetDrawLevel(), c.level);
  }
}

TEST_F(QuarlViewTest, DebugSwitchThreeSkipsTheEffectCameras) {
  WriteLoose(murlengine::CResourceManager::MakeEffectPath("fx"), {'f', 'x'});
  const int32_t n = Scene().m_instances.CreateInstance(Scene().GetDetection());
  murlengine::CInstance* effect = Scene().m_instances.GetInstance(n);
  effect->m_type = 8;
  ASSERT_TRUE(effect->Load("fx"));
  ASSERT_TRUE(m_engine.SetDrawMode(1));
  ASSERT_TRUE(m_engine.BuildView());
  EXPECT_EQ(m_drawables.log.Count("effect BuildCamera"), 1);
  Scene().m_debugMode.Set(3, 1);
  ASSERT_TRUE(m_engine.BuildView());
  EXPECT_EQ(m_drawables.log.Count("effect BuildCamera"), 1);
  EXPECT_EQ(m_drawables.log.Count("effect BuildFrame"), 2);
}

TEST_F(QuarlViewTest, ANegativeViewportFailsTheDrawAndDrawingStops) {
  AddBox();
  ASSERT_TRUE(m_engine.SetDrawMode(1));
  ASSERT_TRUE(Frame());
  EXPECT_EQ(m_drawables.log.draws,
            (std::vector<std::string>{"mesh 0", "mesh 2", "mesh 4", "mesh 5", "mesh 6"}));
  EXPECT_EQ(Count("Viewport.Set(0,0,800,600)"), 1);
  EXPECT_EQ(Count("Viewport.Begin"), Count("Viewport.End"));

  Scene().m_viewport[0] = -1;
  EXPECT_FALSE(Frame());
  EXPECT_EQ(m_boxes.LastText(),
            "ビューポートの切り替えに失敗しました\nビューの描画に失敗しました\n");
  EXPECT_TRUE(m_drawables.log.draws.empty());
  // Later frames draw nothing, even with the viewport mended.
  Scene().m_viewport[0] = 0;
  m_graph3d.Clear();
  EXPECT_TRUE(Frame());
  EXPECT_TRUE(m_drawables.log.draws.empty());
  EXPECT_EQ(Count("Viewport.Begin"), 0);
}

TEST_F(QuarlViewTest, DepthOfFieldTakesThePassesAndAFailureEndsItsTarget) {
  AddBox();
  Scene().m_featureSwitches[2] = 1;
  Scene().m_dofEnabled = true;
  Scene().m_dofValues = {1, 2, 3000};
  ASSERT_TRUE(m_engine.SetDrawMode(2));
  ASSERT_TRUE(m_engine.BuildView());
  // RT1 is the depth-of-field target: the passes go into it, then it is drawn into the viewport
  // with the projection's far value and the third value in thousandths.
  m_graph3d.Clear();
  ASSERT_TRUE(View().Draw()) << Reported();
  const auto at = [this](const std::string& call) {
    return std::find(m_graph3d.m_calls.begin(), m_graph3d.m_calls.end(), call) -
           m_graph3d.m_calls.begin();
  };
  const auto end = std::ptrdiff_t(m_graph3d.m_calls.size());
  EXPECT_LT(at("RT1.Begin"), at("RT1.End"));
  EXPECT_LT(at("RT1.End"), at("Viewport.Begin"));
  EXPECT_LT(at("Viewport.Begin"), at("BeginDepthOfFieldShader(70,1,2,3,800,600)"));
  EXPECT_LT(at("BeginDepthOfFieldShader(70,1,2,3,800,600)"), at("Viewport.End"));
  EXPECT_LT(at("Viewport.End"), end);

  // A failure inside the passes still ends the target; nothing is left drawing into it.
  m_drawables.log.failingPass = murlengine::kPassOpaque;
  m_graph3d.Clear();
  EXPECT_FALSE(View().Draw());
  EXPECT_EQ(m_boxes.LastText(), "非アルファインスタンス描画に失敗しました");
  EXPECT_EQ(Count("RT1.Begin"), 1);
  EXPECT_EQ(Count("RT1.End"), 1);
  EXPECT_EQ(Count("Viewport.Begin"), 0);
}

}  // namespace
