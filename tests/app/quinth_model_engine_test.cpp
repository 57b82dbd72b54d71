// The model-update engine and its library, and the 3-D library across a reset of the run's
// components with plug-ins bound to sprites.
#include "services/model_update/quinth_model_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/component_manager.h"
#include "app/components.h"
#include "engine3d/core/murl_app.h"
#include "engine3d/core/murl_components.h"
#include "sprite/tesk_engine.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/plugin_rig.h"
#include "support/fake_main_system.h"
#include "support/message_capture.h"

namespace {

// A model that records its updates into a shared log and answers as set.
class LoggedModel : public IQuinthModel {
 public:
  LoggedModel(std::string name, std::vector<std::string>& log, bool result = true)
      : m_name(std::move(name)), m_log(log), m_result(result) {}
  bool Update() override {
    m_log.push_back(m_name);
    return m_result;
  }

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
  bool m_result;
};

class QuinthModelEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(quinth::CreateQuinthModelEngine()); }
  void TearDown() override { quinth::DeleteQuinthModelEngine(); }
  quinth::CQuinthModelEngine& Engine() { return *quinth::GetQuinthModelEngine(); }
  // Function 0; the call's own answer in called, the result cell as the return value.
  int32_t CallUpdate(bool& called) {
    intptr_t result = -7;
    called = quinth::QuinthModelEngineDispatch(0, nullptr, &result);
    return int32_t(result);
  }

  std::vector<std::string> m_log;
};

TEST_F(QuinthModelEngineTest, RegisterListsOnceAtTheEnd) {
  LoggedModel a("a", m_log), b("b", m_log);
  EXPECT_TRUE(Engine().Register(&a));
  EXPECT_TRUE(Engine().Register(&b));
  EXPECT_TRUE(Engine().Register(&a));
  EXPECT_EQ(Engine().Models(), (std::vector<IQuinthModel*>{&b, &a}));
  EXPECT_TRUE(Engine().Unregister(&b));
  EXPECT_FALSE(Engine().Unregister(&b));
  EXPECT_EQ(Engine().Models(), std::vector<IQuinthModel*>{&a});
}

TEST_F(QuinthModelEngineTest, UpdateCallsModelsInOrderUntilOneFails) {
  struct Case {
    const char* name;
    std::vector<bool> answers;
    int32_t result;
    std::vector<std::string> updated;
  };
  const Case cases[] = {
      {"no models", {}, 1, {}},
      {"all succeed", {true, true, true}, 1, {"0", "1", "2"}},
      {"the first fails", {false, true}, 0, {"0"}},
      {"the last fails", {true, true, false}, 0, {"0", "1", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(quinth::CreateQuinthModelEngine());  // a new, empty engine
    m_log.clear();
    std::vector<std::unique_ptr<LoggedModel>> models;
    for (size_t i = 0; i < c.answers.size(); ++i) {
      models.push_back(std::make_unique<LoggedModel>(std::to_string(i), m_log, c.answers[i]));
      Engine().Register(models.back().get());
    }
    bool called = false;
    EXPECT_EQ(CallUpdate(called), c.result);
    EXPECT_TRUE(called);
    EXPECT_EQ(m_log, c.updated);
  }
}

TEST_F(QuinthModelEngineTest, OtherFunctionNumbersFailWithoutTouchingTheResult) {
  for (int function : {1, -1, 2}) {
    intptr_t result = 42;
    EXPECT_FALSE(quinth::QuinthModelEngineDispatch(function, nullptr, &result));
    EXPECT_EQ(result, 42);
  }
  // The table the binder sees: one function, no arguments, an int result.
  const hll::LibraryTable& table = quinth::QuinthModelEngineLibrary();
  EXPECT_STREQ(table.name, "QuinthModelEngine");
  ASSERT_EQ(table.functions.size(), 1u);
  EXPECT_EQ(table.functions[0].result, hll::Type::kInt);
  EXPECT_EQ(table.functions[0].parameters.Count(), 0u);
}

/* ===== the 3-D library in the run's component list ===== */

// The fake main system with a graph engine that keeps its listeners.
class GraphMainSystem : public omrtest::FakeMainSystem {
 public:
  void* GetInterface(const GUID& guid) override {
    if (guid == kGuidGraphEngine) {
      m_graphEngine.AddRef();
      return static_cast<IGraphEngine*>(&m_graphEngine);
    }
    return FakeMainSystem::GetInterface(guid);
  }
  omrtest::ListenerGraphEngine m_graphEngine;
};

class MurlComponentTest : public omrtest::ErrorQueueTest {
 protected:
  void TearDown() override {
    m_manager.DestroyAll();
    ErrorQueueTest::TearDown();
  }
  // Plug-ins 0 and 1 bound to sprites 1 and 2 and drawing.
  void BindTwoPlugins() {
    tarvolin::CTeskEngine* sprites = tarvolin::GetTeskEngine();
    ASSERT_NE(sprites, nullptr);
    for (int32_t n = 0; n < 2; ++n) {
      ASSERT_EQ(murlengine::CreatePlugin(), n);
      sprites->Model().GetSprite(n + 1);
      ASSERT_TRUE(murlengine::AttachPluginToSprite(n, n + 1));
      ASSERT_TRUE(murlengine::SetDrawMode(n, 1));
      ASSERT_NE(sprites->Model().Current().Find(n + 1)->GetPlugin(), nullptr);
    }
  }

  omrtest::MessageCapture m_boxes;
  GraphMainSystem m_system;
  halm0::CComponentManager m_manager;
};

TEST_F(MurlComponentTest, ModelEngineAndLibraryTakeTheirPlacesAndMeet) {
  ASSERT_TRUE(m_manager.CreateAll(nullptr, &m_system));
  ASSERT_NE(murlengine::GetApp(), nullptr);
  EXPECT_EQ(murlengine::GetApp()->GetSupplier(), m_manager.GetSupplier());
  ASSERT_EQ(murlengine::CreatePlugin(), 0);
  // The library registered with the run's model-update engine, which function 0 drives.
  EXPECT_EQ(quinth::GetQuinthModelEngine()->Models(),
            std::vector<IQuinthModel*>{murlengine::GetApp()});
  intptr_t result = 0;
  EXPECT_TRUE(quinth::QuinthModelEngineDispatch(0, nullptr, &result));
  EXPECT_EQ(result, 1);
  // The model engine comes first in the list, the 3-D library after the sprite engine.
  std::vector<std::string> names;
  for (const ComponentDescriptor& c : halm0::StandardComponents()) names.push_back(c.name);
  auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name); };
  EXPECT_LT(at("QuinthModelEngine"), at("DrawPluginManager"));
  EXPECT_LT(at("TeskEngine"), at("MurlLibrary"));
  EXPECT_NE(at("MurlLibrary"), names.end());
}

// The teardown's first phase: the library gives back its plug-ins, the sprite engine's
// plug-in manager, the model engine's registration and the graph engine, and stays for its
// destroy step.
TEST_F(MurlComponentTest, LettingGoLeavesTheSpriteAndModelEnginesFree) {
  ASSERT_TRUE(m_manager.CreateAll(nullptr, &m_system));
  BindTwoPlugins();
  murlengine::MurlLibraryComponent().letGo();
  ASSERT_NE(murlengine::GetApp(), nullptr);
  EXPECT_TRUE(murlengine::GetApp()->Plugins().empty());
  for (int32_t n = 1; n <= 2; ++n)
    EXPECT_EQ(tarvolin::GetTeskEngine()->Model().Current().Find(n)->GetPlugin(), nullptr);
  EXPECT_TRUE(quinth::GetQuinthModelEngine()->Models().empty());
  EXPECT_TRUE(m_system.m_graphEngine.m_listeners.empty());
  EXPECT_EQ(m_system.m_graphEngine.m_refCount, 1);
}

TEST_F(MurlComponentTest, ResetWithBoundPluginsLeavesNothingBehind) {
  ASSERT_TRUE(m_manager.CreateAll(nullptr, &m_system));
  BindTwoPlugins();
  ASSERT_EQ(m_system.m_graphEngine.m_listeners.size(), 1u);

  // The library goes first (the list is destroyed backwards): the sprite engine still stands,
  // and none of its sprites holds a plug-in any more.
  murlengine::DeleteLibrary();
  for (int32_t n = 1; n <= 2; ++n)
    EXPECT_EQ(tarvolin::GetTeskEngine()->Model().Current().Find(n)->GetPlugin(), nullptr);
  EXPECT_TRUE(m_system.m_graphEngine.m_listeners.empty());

  // The whole reset, and frames after it, reach no deleted listener.
  ASSERT_TRUE(m_manager.CreateAll(nullptr, &m_system));
  m_system.m_graphEngine.Frame();
  m_system.m_graphEngine.DetachListeners();
  EXPECT_EQ(m_system.m_graphEngine.m_refCount, 1);
  BindTwoPlugins();  // numbers start at 0 again
  ASSERT_TRUE(m_manager.CreateAll(nullptr, &m_system));
  EXPECT_TRUE(m_system.m_graphEngine.m_listeners.empty());
  EXPECT_EQ(m_system.m_graphEngine.m_refCount, 1);
}

}  // namespace
