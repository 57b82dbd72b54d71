// PartsEngine functions of 3-D layer and movie states, state sounds and hit tests, through the
// table over the run's engine with a fake 3-D layer contract and generated movies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iface/layer_plugins.h"
#include "movie/ivex_player.h"
#include "parts/core/gui_component.h"
#include "parts/core/parts_component.h"
#include "parts/core/parts_services.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/3d_layer_sprite.h"
#include "parts/sprites/movie_sprite.h"
#include "platform/string_wrapper.h"
#include "support/message_capture.h"
#include "support/parts/library_calls.h"
#include "support/parts/movie_files.h"
#include "support/temp_home.h"

namespace {

using common::CStringWrapper;
using omrtest::CallBool;
using omrtest::CallInt;
using omrtest::CallParts;
using omrtest::CallVoid;
using omrtest::I;
using omrtest::P;

intptr_t S(CStringWrapper& text) { return P(static_cast<IString*>(&text)); }

class LayerCalls : public ::testing::Test {
 protected:
  LayerCalls() {
    m_world.m_host.m_surfaceFactory = m_world.m_sprites.m_factory;
    m_world.m_host.m_timer = &m_clock;
    m_world.m_host.m_layerPlugins = &m_plugins;
    m_world.m_host.m_soundSets = &m_sets;
    m_world.m_sprites.m_cgs = {{"pt", {16, 16}}};
    m_movie.Set(
        omrtest::WriteMovieFile(m_dir.Path(), "a.ivex",
                                omrtest::MakeIvex(omrtest::WhiteThenBlackMovie(16, 16, 500, 1000)))
            .c_str());
    m_other.Set(
        omrtest::WriteMovieFile(m_dir.Path(), "b.ivex",
                                omrtest::MakeIvex(omrtest::WhiteThenBlackMovie(32, 16, 500, 1000)))
            .c_str());
  }
  partsengine::CLLParts& Parts(int32_t number) {
    return static_cast<partsengine::CGUIPartsView*>(m_world.Stack().GetPartsView(number))
        ->GetLLParts();
  }
  // 546 with black and the state.
  bool CreateMovie(int32_t number, CStringWrapper& file, int32_t state) {
    return CallBool(546, {I(number), S(file), I(3), I(0), I(0), I(0), I(0), I(state)});
  }

  omrtest::TempDir m_dir;
  omrtest::RecordingChannelSets m_sets;  // outlives the engine, which releases its channels
  omrtest::FakeLayerPlugins m_plugins;
  omrtest::FakeTimer m_clock;
  omrtest::PartsLibraryWorld m_world;
  CStringWrapper m_movie, m_other;
};

// Numbers 0 and below make nothing and answer 0; so does a state outside 0..3.
TEST_F(LayerCalls, MissingPartsAndStatesAnswerZero) {
  for (int32_t number : {0, -5, 7}) {
    const int32_t state = number == 7 ? 4 : 1;
    for (int32_t function : {543, 544, 545, 547, 548, 549})
      EXPECT_EQ(CallInt(function, {I(number), I(state)}), 0) << function << " for " << number;
    EXPECT_FALSE(CreateMovie(number, m_movie, state)) << number;
    CallVoid(550, {I(number), I(2)});
  }
  for (int32_t number : {0, -5}) EXPECT_EQ(CallInt(551, {I(number), I(0), I(0), I(1)}), 0);
  EXPECT_EQ(m_world.List().Find(-5), nullptr);
  EXPECT_EQ(m_plugins.Live(), 0);
  EXPECT_TRUE(m_sets.m_plays.empty());
}

TEST_F(LayerCalls, LayersCreateReadAndRelease) {
  ASSERT_EQ(Parts(10).GetSpriteType(1), 11);
  EXPECT_EQ(CallInt(544, {I(10), I(1)}), -1) << "a former CG state becomes a layer without plug-in";
  EXPECT_EQ(Parts(10).GetSpriteType(1), 21);

  EXPECT_TRUE(CallBool(543, {I(10), I(1)}));
  const int32_t plugin = CallInt(544, {I(10), I(1)});
  EXPECT_EQ(plugin, 0);
  EXPECT_EQ(m_plugins.Find(plugin)->sprite, Parts(10).GetSprite(1)->GetSurfaceNumber());
  EXPECT_TRUE(CallBool(545, {I(10), I(1)}));
  EXPECT_EQ(CallInt(544, {I(10), I(1)}), -1);
  EXPECT_EQ(m_plugins.Live(), 0);

  omrtest::DebugCapture debug;
  m_world.m_host.m_layerPlugins = nullptr;  // no 3-D library in the run
  EXPECT_FALSE(CallBool(543, {I(10), I(1)}));
  EXPECT_EQ(debug.Text(), "【３Ｄレイヤパーツ】プラグインの作成に失敗しました。");
  EXPECT_EQ(CallInt(544, {I(10), I(1)}), -1);
}

// In a run the 3-D layer contract comes from the component supplier, not the main system: the
// parts engine's end releases every layer's plug-in through it before letting it go, and reports
// nothing.
TEST_F(LayerCalls, TheEngineEndReleasesLayerPluginsThroughTheSupplier) {
  struct Supplier : IComponentSupplier {
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    IMainSystem* GetMainSystem() override { return nullptr; }
    void* GetInterface(const GUID& guid) override {
      return guid == kGuidLayerPlugins ? static_cast<ILayerPlugins*>(plugins) : nullptr;
    }
    omrtest::FakeLayerPlugins* plugins = nullptr;
  } supplier;
  supplier.plugins = &m_plugins;
  m_world.m_host.m_layerPlugins = nullptr;
  partsengine::SetPartsSupplier(&supplier);
  EXPECT_EQ(CallInt(544, {I(10), I(1)}), -1);  // the CG state becomes a layer
  EXPECT_TRUE(CallBool(543, {I(10), I(1)}));
  EXPECT_EQ(m_plugins.Live(), 1);
  omrtest::DebugCapture debug;
  partsengine::PartsEngineComponent().destroy();
  EXPECT_EQ(m_plugins.Live(), 0);
  EXPECT_EQ(debug.Text(), "");
}

// The teardown's first phase: the parts go, and with them every layer's plug-in, while the 3-D
// library still stands; the engine itself stays, empty, for the destroy step.
TEST_F(LayerCalls, LettingGoReleasesLayerPluginsAndKeepsTheEngine) {
  EXPECT_TRUE(CallBool(543, {I(10), I(1)}));
  EXPECT_TRUE(CallBool(543, {I(11), I(0)}));
  EXPECT_EQ(m_plugins.Live(), 2);
  omrtest::DebugCapture debug;
  partsengine::PartsEngineComponent().letGo();
  EXPECT_EQ(m_plugins.Live(), 0);
  EXPECT_EQ(debug.Text(), "");
  ASSERT_NE(partsengine::GetPartsEngine(), nullptr);
  EXPECT_EQ(partsengine::GetPartsEngine()->GetMainScene().GetStack().GetList().Find(10), nullptr);
}

TEST_F(LayerCalls, MoviesCreatePlayAndEnd) {
  EXPECT_TRUE(CallBool(549, {I(20), I(1)})) << "no movie counts as ended";
  EXPECT_FALSE(CallBool(548, {I(20), I(1)}));

  ASSERT_TRUE(CreateMovie(20, m_movie, 1));
  auto* sprite = Parts(20).GetSpriteAs<partsengine::CMovieSprite>(1);
  movie::CIvexPlayer* player = sprite->GetPlayer();
  EXPECT_TRUE(CallBool(548, {I(20), I(1)}));
  EXPECT_FALSE(CallBool(549, {I(20), I(1)}));
  m_clock.m_time += 400;
  EXPECT_EQ(player->GetTime(), 400);
  ASSERT_TRUE(CreateMovie(20, m_movie, 1));
  EXPECT_EQ(sprite->GetPlayer(), player) << "the same file keeps its player";
  EXPECT_EQ(player->GetTime(), 0);
  ASSERT_TRUE(CreateMovie(20, m_other, 1));
  EXPECT_EQ(sprite->GetWidth(), 32);
  EXPECT_TRUE(CallBool(548, {I(20), I(1)}));
  EXPECT_FALSE(CallBool(549, {I(20), I(1)}));
  m_clock.m_time += 1000;
  EXPECT_TRUE(CallBool(549, {I(20), I(1)}));

  EXPECT_TRUE(CallBool(547, {I(20), I(1)}));
  EXPECT_EQ(sprite->GetPlayer(), nullptr);
  EXPECT_TRUE(CallBool(549, {I(20), I(1)}));
  EXPECT_FALSE(CallBool(548, {I(20), I(1)}));

  omrtest::DebugCapture debug;
  CStringWrapper missing("missing.ivex");
  EXPECT_FALSE(CreateMovie(20, missing, 1));
  EXPECT_EQ(debug.Text(), "【ムービーパーツ】プレイヤーの作成に失敗しました。");
}

// 550 plays the on-cursor (2) or click (3) sound of the plain part on set 3, nothing else.
TEST_F(LayerCalls, StateSoundsPlayOnDemand) {
  Parts(30).SetSoundName("on", 2);
  Parts(30).SetSoundName("click", 3);
  Parts(30).SetSoundName("normal", 1);
  for (int32_t which : {1, 4, 0, -1}) CallVoid(550, {I(30), I(which)});
  EXPECT_TRUE(m_sets.m_plays.empty());
  CallVoid(550, {I(30), I(2)});
  CallVoid(550, {I(30), I(3)});
  EXPECT_EQ(m_sets.m_plays, (std::vector<std::string>{"3:on", "3:click"}));
  CallVoid(550, {I(31), I(2)});  // a new plain part without sound names
  EXPECT_EQ(m_sets.m_plays.size(), 2u);
  EXPECT_EQ(m_world.Stack().GetList().Find(31)->GetView()->GetViewType(), 10);
}

// 551 asks the part's own view: a new number is a plain part without a picture (a miss); a
// plain part with a CG hits inside it; a control keeps its type.
TEST_F(LayerCalls, HitTestsAskThePartsOwnView) {
  EXPECT_FALSE(CallBool(551, {I(40), I(0), I(0), I(1)}));
  ASSERT_NE(m_world.List().Find(40), nullptr);
  EXPECT_EQ(m_world.List().Find(40)->GetView()->GetViewType(), 10);

  CStringWrapper cg("pt");
  ASSERT_TRUE(CallBool(397, {I(41), S(cg), I(0), I(1)}));
  EXPECT_TRUE(CallBool(551, {I(41), I(5), I(5), I(1)}));
  EXPECT_FALSE(CallBool(551, {I(41), I(20), I(5), I(1)}));

  ASSERT_NE(m_world.Stack().GetButtonView(42), nullptr);
  CallParts(551, {I(42), I(0), I(0), I(1)});
  EXPECT_EQ(m_world.List().Find(42)->GetView()->GetViewType(), 0);
}

}  // namespace
