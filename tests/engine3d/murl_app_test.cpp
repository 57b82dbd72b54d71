// The 3-D library object over fakes and the sprite engine's draw-plug-in manager: plug-in numbers,
// the shared services a creation needs, binding to sprites, draw modes, the per-frame update, the
// graph engine's detach and the teardown of a library whose plug-ins are still bound.
#include "engine3d/core/murl_app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/fake_quarl_view.h"
#include "support/engine3d/plugin_rig.h"
#include "support/message_capture.h"

namespace {

using murlengine::CApp;
using murlengine::CPlugin;

class MurlAppTest : public omrtest::ErrorQueueTest {
 protected:
  void SetUp() override {
    ErrorQueueTest::SetUp();
    murlengine::InitLibrary(&m_rig.m_supplier);
  }
  void TearDown() override {
    murlengine::DeleteLibrary();
    ErrorQueueTest::TearDown();
  }
  CApp& App() { return *murlengine::GetApp(); }
  CPlugin* Plugin(int32_t n) { return App().GetPlugin(n); }

  omrtest::MessageCapture m_boxes;
  omrtest::ScopedFakeView m_view;
  omrtest::PluginRig m_rig;
};

TEST_F(MurlAppTest, ReleasedNumbersAreReusedLowestFirst) {
  EXPECT_EQ(murlengine::CreatePlugin(), 0);
  EXPECT_EQ(murlengine::CreatePlugin(), 1);
  EXPECT_TRUE(murlengine::ReleasePlugin(0));
  EXPECT_EQ(App().Plugins().size(), 2u);
  EXPECT_EQ(murlengine::CreatePlugin(), 0);
  EXPECT_EQ(App().Plugins().size(), 2u);
  EXPECT_EQ(murlengine::CreatePlugin(), 2);
}

TEST_F(MurlAppTest, ReleaseAnswersFalseOnlyOutsideTheList) {
  ASSERT_EQ(murlengine::CreatePlugin(), 0);
  ASSERT_EQ(murlengine::CreatePlugin(), 1);
  ASSERT_TRUE(murlengine::ReleasePlugin(1));
  struct Case {
    int32_t number;
    bool result;
  };
  for (const Case& c : {Case{1, true}, Case{-1, false}, Case{2, false}, Case{0, true}}) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(murlengine::ReleasePlugin(c.number), c.result);
    EXPECT_EQ(murlengine::AttachPluginToSprite(c.number, 5), false);  // free or outside
    EXPECT_EQ(murlengine::SetDrawMode(c.number, 1), false);
  }
}

// Every service a first creation needs; without any one the creation answers -1 and the list
// stays as it was.
TEST_F(MurlAppTest, MissingServiceFailsTheCreationWithTheListUnchanged) {
  const GUID needed[] = {
      kGuidMainSystem, kGuidGraphEngine,       kGuidSurfaceFactory,       kGuidDecodeCG2,
      kGuidGraph,      kGuidQuinthModelEngine, kGuidDrawD3DPluginManager, kGuidTimer};
  for (const GUID& guid : needed) {
    SCOPED_TRACE(omrtest::GuidText(guid));
    omrtest::PluginRig rig;
    rig.Drop(guid);
    murlengine::InitLibrary(&rig.m_supplier);
    EXPECT_EQ(murlengine::CreatePlugin(), -1);
    EXPECT_TRUE(murlengine::GetApp()->Plugins().empty());
    EXPECT_TRUE(rig.m_graphEngine.m_listeners.empty());
    murlengine::DeleteLibrary();
    EXPECT_TRUE(rig.m_modelEngine.m_models.empty());
  }
  // A refused registration fails the same way.
  omrtest::PluginRig rig;
  rig.m_modelEngine.m_refuse = true;
  murlengine::InitLibrary(&rig.m_supplier);
  EXPECT_EQ(murlengine::CreatePlugin(), -1);
  EXPECT_TRUE(murlengine::GetApp()->Plugins().empty());
  murlengine::DeleteLibrary();
}

TEST_F(MurlAppTest, FirstCreationRegistersOnceAndSharesItsServices) {
  ASSERT_EQ(murlengine::CreatePlugin(), 0);
  ASSERT_EQ(murlengine::CreatePlugin(), 1);
  EXPECT_EQ(m_rig.m_modelEngine.m_models, std::vector<IQuinthModel*>{&App()});
  ASSERT_NE(App().GetResourceManager(), nullptr);
  EXPECT_TRUE(App().Worker().IsRunning());
  EXPECT_EQ(Plugin(0)->Engine().m_resources, App().GetResourceManager());
  EXPECT_EQ(Plugin(1)->Engine().m_resources, App().GetResourceManager());
  // The library's reference and one for each engine.
  EXPECT_EQ(m_rig.m_graphEngine.m_refCount, 1 + 3);
  // A worker that ended is started again by the next creation.
  App().Worker().Stop();
  ASSERT_EQ(murlengine::CreatePlugin(), 2);
  EXPECT_TRUE(App().Worker().IsRunning());
}

TEST_F(MurlAppTest, AttachingKeepsTheNumberEvenWithoutASprite) {
  ASSERT_EQ(murlengine::CreatePlugin(), 0);
  m_rig.MakeSprite(3);
  EXPECT_TRUE(murlengine::AttachPluginToSprite(0, 9));  // no sprite 9
  EXPECT_EQ(Plugin(0)->m_sprite, 9);
  EXPECT_EQ(m_rig.PluginOf(9), nullptr);

  EXPECT_TRUE(murlengine::AttachPluginToSprite(0, 3));
  EXPECT_EQ(m_rig.PluginOf(3), Plugin(0));
  EXPECT_EQ(Plugin(0)->AddRef(), 3);  // the library's, the sprite's and this one
  Plugin(0)->Release();

  // Moving it unbinds the old sprite.
  m_rig.MakeSprite(4);
  EXPECT_TRUE(murlengine::AttachPluginToSprite(0, 4));
  EXPECT_EQ(m_rig.PluginOf(3), nullptr);
  EXPECT_EQ(m_rig.PluginOf(4), Plugin(0));

  // Releasing takes it off its sprite.
  EXPECT_TRUE(murlengine::ReleasePlugin(0));
  EXPECT_EQ(m_rig.PluginOf(4), nullptr);
}

TEST_F(MurlAppTest, DrawModeBelowOneUnbindsEveryPlugin) {
  for (int32_t n = 0; n < 3; ++n) {
    ASSERT_EQ(murlengine::CreatePlugin(), n);
    m_rig.MakeSprite(10 + n);
    ASSERT_TRUE(murlengine::AttachPluginToSprite(n, 10 + n));
  }
  EXPECT_TRUE(murlengine::SetDrawMode(1, 0));
  for (int32_t n = 0; n < 3; ++n) EXPECT_EQ(m_rig.PluginOf(10 + n), nullptr);
  EXPECT_EQ(Plugin(1)->m_sprite, 11);  // the numbers stay

  EXPECT_TRUE(murlengine::SetDrawMode(1, 1));
  for (int32_t n = 0; n < 3; ++n) EXPECT_EQ(m_rig.PluginOf(10 + n), Plugin(n));
  EXPECT_EQ(m_rig.m_graphEngine.m_listeners, std::vector<IDXPlugin*>{&App()});
  EXPECT_NE(Plugin(1)->Engine().View(), nullptr);
  EXPECT_EQ(Plugin(0)->Engine().View(), nullptr);  // only the plug-in asked draws

  // Raising a mode that is on already binds nothing again.
  auto* manager = static_cast<IDrawD3DPluginManager*>(
      m_rig.m_sprites.QueryInterface(kGuidDrawD3DPluginManager));
  manager->RemovePlugin(10);
  manager->Release();
  EXPECT_TRUE(murlengine::SetDrawMode(1, 2));
  EXPECT_EQ(m_rig.PluginOf(10), nullptr);
}

TEST_F(MurlAppTest, DrawModeTheGraphEngineCannotServeIsReportedAndChangesNothing) {
  ASSERT_EQ(murlengine::CreatePlugin(), 0);
  m_rig.m_graphEngine.m_initializeWorks = false;
  EXPECT_TRUE(murlengine::SetDrawMode(0, 1));
  EXPECT_EQ(m_boxes.LastText(), "描画モードの切り替えに失敗しました");
  EXPECT_EQ(Plugin(0)->Engine().GetDrawMode(), 0);
  EXPECT_TRUE(m_rig.m_graphEngine.m_listeners.empty());
}

TEST_F(MurlAppTest, BuildOnlyWhileDrawing) {
  ASSERT_EQ(murlengine::CreatePlugin(), 0);
  ASSERT_TRUE(murlengine::SetDrawMode(0, 1));
  CPlugin* plugin = Plugin(0);
  EXPECT_TRUE(plugin->Build());
  EXPECT_TRUE(plugin->Draw());
  EXPECT_EQ(m_view.log.Count("draw"), 1);
  ASSERT_TRUE(murlengine::SetDrawMode(0, 0));
  EXPECT_TRUE(plugin->Build());
  EXPECT_TRUE(plugin->Draw());
  EXPECT_EQ(m_view.log.Count("build 0"), 1);
  EXPECT_EQ(m_view.log.Count("draw"), 1);
}

TEST_F(MurlAppTest, UpdateAdvancesEveryPluginAndPurgesTheCaches) {
  ASSERT_EQ(murlengine::CreatePlugin(), 0);
  ASSERT_EQ(murlengine::CreatePlugin(), 1);
  ASSERT_TRUE(murlengine::ReleasePlugin(0));
  ASSERT_EQ(m_rig.m_modelEngine.m_models.size(), 1u);
  m_rig.m_system.m_time = 1000;
  EXPECT_TRUE(m_rig.m_modelEngine.m_models[0]->Update());
  m_rig.m_system.m_time = 1020;
  EXPECT_TRUE(App().Update());
  EXPECT_EQ(Plugin(1)->Engine().GetDelta(), 20u);
}

// The graph engine detaching its listeners: every engine drops its graph engine, the library
// leaves the list, and the next creation fetches the engine again.
TEST_F(MurlAppTest, DetachDropsEveryGraphEngineReference) {
  ASSERT_EQ(murlengine::CreatePlugin(), 0);
  ASSERT_TRUE(murlengine::SetDrawMode(0, 1));
  ASSERT_EQ(m_rig.m_graphEngine.m_refCount, 1 + 2);
  m_rig.m_graphEngine.DetachListeners();
  EXPECT_EQ(m_rig.m_graphEngine.m_refCount, 1);
  EXPECT_TRUE(m_rig.m_graphEngine.m_listeners.empty());
  EXPECT_EQ(m_view.log.Count("release"), 1);
  EXPECT_EQ(App().GetGraphEngine(), nullptr);
  EXPECT_TRUE(Plugin(0)->Draw());
  EXPECT_EQ(m_view.log.Count("draw"), 0);

  ASSERT_EQ(murlengine::CreatePlugin(), 1);
  EXPECT_EQ(App().GetGraphEngine(), &m_rig.m_graphEngine);
  EXPECT_EQ(Plugin(0)->Engine().GraphEngine(), nullptr);  // no engine takes the new one up
}

// A library deleted while its plug-ins are bound: no sprite keeps one, the graph engine keeps no
// listener, the registration goes, and a new library numbers from 0 again.
TEST_F(MurlAppTest, DeletingTheLibraryUnbindsEverything) {
  for (int32_t n = 0; n < 2; ++n) {
    ASSERT_EQ(murlengine::CreatePlugin(), n);
    m_rig.MakeSprite(20 + n);
    ASSERT_TRUE(murlengine::AttachPluginToSprite(n, 20 + n));
    ASSERT_TRUE(murlengine::SetDrawMode(n, 1));
  }
  ASSERT_EQ(m_rig.m_graphEngine.m_listeners.size(), 1u);
  murlengine::InitLibrary(&m_rig.m_supplier);  // deletes the old object first
  EXPECT_EQ(m_rig.PluginOf(20), nullptr);
  EXPECT_EQ(m_rig.PluginOf(21), nullptr);
  EXPECT_TRUE(m_rig.m_graphEngine.m_listeners.empty());
  EXPECT_TRUE(m_rig.m_modelEngine.m_models.empty());
  EXPECT_EQ(m_rig.m_graphEngine.m_refCount, 1);
  EXPECT_EQ(m_view.log.alive, 0);
  // A frame and a detach after the teardown reach nothing that is gone.
  m_rig.m_graphEngine.Frame();
  m_rig.m_graphEngine.DetachListeners();
  EXPECT_EQ(murlengine::CreatePlugin(), 0);
}

// A plug-in someone still holds when its library goes keeps nothing of it: it builds, draws and
// updates nothing, and its last release touches neither the stopped worker nor the resources.
TEST_F(MurlAppTest, PluginOutlivingItsLibraryIsInert) {
  ASSERT_EQ(murlengine::CreatePlugin(), 0);
  ASSERT_TRUE(murlengine::SetDrawMode(0, 1));
  murlengine::CQuarlModel& model = Plugin(0)->Engine().Model();
  model.m_instances.CreateInstance(model.GetDetection());
  CPlugin* held = Plugin(0);
  held->AddRef();
  murlengine::DeleteLibrary();
  EXPECT_EQ(m_view.log.alive, 0);
  EXPECT_TRUE(held->Engine().Model().m_instances.m_slots.empty());
  EXPECT_TRUE(held->Build());
  EXPECT_TRUE(held->Draw());
  EXPECT_TRUE(held->Engine().UpdateModel());
  EXPECT_FALSE(held->Engine().CreateView());
  EXPECT_EQ(m_view.log.Count("draw"), 0);
  EXPECT_EQ(held->Release(), 0);
  murlengine::InitLibrary(&m_rig.m_supplier);
}

TEST_F(MurlAppTest, PluginStateSavesAndLoadsByNumber) {
  ASSERT_EQ(murlengine::CreatePlugin(), 0);
  ASSERT_EQ(murlengine::CreatePlugin(), 1);
  Plugin(0)->Engine().Model().m_camera.SetPosition({4, 5, 6});
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(murlengine::SavePluginState(0, out));
  const std::vector<uint8_t>& image = out.GetImage();
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(murlengine::LoadPluginState(1, in));
  EXPECT_FLOAT_EQ(Plugin(1)->Engine().Model().m_camera.GetPosition().z, 6.0f);

  for (int32_t bad : {-1, 2}) {
    fileimage::CFileImageMaker none;
    EXPECT_FALSE(murlengine::SavePluginState(bad, none));
    fileimage::CFileImageAnalyser again(image.data(), image.size());
    EXPECT_FALSE(murlengine::LoadPluginState(bad, again));
  }
}

TEST(MurlAppWithoutLibrary, EntryPointsAnswerAsForNoPlugin) {
  murlengine::DeleteLibrary();
  EXPECT_EQ(murlengine::CreatePlugin(), -1);
  EXPECT_FALSE(murlengine::ReleasePlugin(0));
  EXPECT_FALSE(murlengine::AttachPluginToSprite(0, 1));
  EXPECT_FALSE(murlengine::SetDrawMode(0, 1));
}

}  // namespace
