// The draw plug-in manager and its library with test plug-in modules built beside the tests.
#include "services/draw_plugins/draw_plugin_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/libraries/system_components.h"
#include "app/load_dll.h"
#include "app/plugin_modules.h"
#include "iface/services.h"
#include "platform/path_resolver.h"
#include "support/library_fakes.h"
#include "support/message_capture.h"

namespace {

using hll::FromPointer;
using omrtest::CallLib;

// The run's finalizer list: released in order when the run ends.
class Finalizers : public ISetCallback {
 public:
  void AddFinalizer(IInterface* finalizer) override { m_list.push_back(finalizer); }
  // Called by a test, by TearDown and by the destructor; clearing the list makes a repeated call
  // do nothing, so no finalizer is released twice.
  void EndRun() {
    for (IInterface* finalizer : m_list) finalizer->Release();
    m_list.clear();
  }
  ~Finalizers() override { EndRun(); }
  std::vector<IInterface*> m_list;
};

// A service the manager stores without a reference.
class Service : public IInterface {
 public:
  int AddRef() override { return 1; }
  // Nothing is deleted at 0, so the tests can register services that live on the stack.
  int Release() override { return 0; }
};

class DrawPluginManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_modules.Load({"TestDraw.dll", "TestDrawNoExport.dll"},
                               platform::HostToGamePath(OMR_TEST_DRAW_PLUGIN_DIR), "", nullptr));
    m_system.Answer(kGuidPluginModules, static_cast<IPluginModules*>(&m_lookup));
    m_system.Answer(kGuidSetCallback, static_cast<ISetCallback*>(&m_finalizers));
    // The log and the live count are kept in the plug-in module, which outlasts a single manager,
    // so they are reset before each test's manager is created.
    Export<void (*)()>("DrawPluginReset")();
    drawpluginmanager::CreateDrawPluginManager();
  }
  void TearDown() override {
    // The finalizers go while the manager still exists; the last test of this fixture covers the
    // opposite order.
    m_finalizers.EndRun();
    drawpluginmanager::DestroyDrawPluginManager();
  }
  template <class F>
  F Export(const char* name) {
    // The cast is unchecked: F must match the export's real signature. The module is found by its
    // name without ".dll".
    return reinterpret_cast<F>(m_modules.FindProcedure(m_modules.FindModule("TestDraw"), name));
  }
  std::string Log() { return Export<const char* (*)()>("DrawPluginLog")(); }
  int Live() { return Export<int (*)()>("DrawPluginLive")(); }
  // Function 0 loads a plug-in by name and function 1 tells whether that name is loaded. The text
  // is a local, so its pointer is good only during the call.
  int32_t Call(int32_t function, const char* name) {
    common::CStringWrapper text(name);
    return CallLib(drawpluginmanager::DrawPluginManagerLibrary(), function, {FromPointer(&text)})
        .Int();
  }

  Finalizers m_finalizers;  // outlives the system: the list may still hold the finalizer
  halm0::CLoadDLL m_modules;
  // Holds a reference to m_modules, so it has to be declared after it.
  halm0::CPluginModules m_lookup{m_modules};
  omrtest::FakeSystem m_system;
  omrtest::MessageCapture m_boxes;
};

TEST_F(DrawPluginManagerTest, OnePlugInPerExactNameAndEveryServiceReachesEveryPlugIn) {
  static constexpr GUID kLow = MakeGUID("{00000001-0000-0000-0000-000000000000}");
  static constexpr GUID kHigh = MakeGUID("{F0000000-0000-0000-0000-000000000000}");
  static constexpr GUID kLater = MakeGUID("{0000000A-0000-0000-0000-000000000000}");
  Service a, b, c;
  drawpluginmanager::CApp* manager = drawpluginmanager::GetDrawPluginManager();
  manager->RegisterInterface(&kHigh, &a);
  manager->RegisterInterface(&kLow, &b);  // handed over in GUID order, not registration order

  EXPECT_EQ(Call(0, "TestDraw"), 1);
  EXPECT_EQ(Call(0, "TestDraw"), 0);
  EXPECT_EQ(Call(0, "testdraw"), 1);  // another spelling is another plug-in of the same module
  EXPECT_EQ(Call(1, "TestDraw"), 1);
  EXPECT_EQ(Call(1, "TESTDRAW"), 0);
  // The refused duplicate created nothing: only "TestDraw" and "testdraw" are alive.
  EXPECT_EQ(Live(), 2);
  manager->RegisterInterface(&kLater, &c);
  // Each entry is the plug-in's number and the first field of the service's GUID. Both plug-ins
  // got 00000001 and F0000000 when they were loaded; 0000000A sorts between those but comes last,
  // as it was registered afterwards.
  EXPECT_EQ(Log(), "1:00000001;1:F0000000;2:00000001;2:F0000000;1:0000000A;2:0000000A;");
  EXPECT_EQ(manager->GetInterface(&kLater), &c);
  EXPECT_EQ(m_boxes.Count(), 0u);

  // The end of the run deactivates both; the services stay.
  ASSERT_EQ(m_finalizers.m_list.size(), 1u);
  // One finalizer stands for the whole manager, however many plug-ins it has loaded.
  m_finalizers.EndRun();
  EXPECT_EQ(Call(1, "TestDraw"), 0);
  EXPECT_EQ(Live(), 0);
  EXPECT_EQ(manager->GetInterface(&kLow), &b);
}

TEST_F(DrawPluginManagerTest, ModulesThatCannotServe) {
  EXPECT_EQ(Call(0, "NotLoaded"), 0);
  EXPECT_EQ(m_boxes.Count(), 0u);
  // Unlike an unknown name, which fails silently, a loaded module without the export also brings
  // up a message box.
  EXPECT_EQ(Call(0, "TestDrawNoExport"), 0);
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.LastText(),
            "DrawPluginDLL【 TestDrawNoExport 】\nにCreateInterface関数は存在しません");
  // The failed load left no entry under that name.
  EXPECT_EQ(Call(1, "TestDrawNoExport"), 0);
}

TEST_F(DrawPluginManagerTest, ReleaseToZeroDeactivatesAndTheFinalizerOutlivesTheManager) {
  drawpluginmanager::CApp* manager = drawpluginmanager::GetDrawPluginManager();
  ASSERT_EQ(Call(0, "TestDraw"), 1);
  // The answer 2 shows that the manager starts with a count of 1, so the second Release below is
  // the one that reaches zero.
  EXPECT_EQ(manager->AddRef(), 2);
  EXPECT_EQ(manager->Release(), 1);
  EXPECT_EQ(Live(), 1);
  EXPECT_EQ(manager->Release(), 0);
  EXPECT_EQ(Live(), 0);
  // Reaching zero does not delete the manager, so the pointer may still be used here.
  EXPECT_EQ(manager->Release(), 0);  // no count below zero

  // Components may go before the run's finalizers are released: the release finds no manager.
  drawpluginmanager::CreateDrawPluginManager();
  ASSERT_EQ(Call(0, "TestDraw"), 1);
  drawpluginmanager::DestroyDrawPluginManager();
  EXPECT_EQ(Live(), 0);
  // Passing means not touching the destroyed manager. TearDown then repeats both steps with an
  // empty list and no manager.
  m_finalizers.EndRun();
}

// Plain TEST, without the fixture: there is no FakeSystem to answer for the plug-in modules.
TEST(DrawPluginManagerMissingTest, WithoutTheMainSystemNothingLoads) {
  drawpluginmanager::CreateDrawPluginManager();
  common::CStringWrapper name("TestDraw");
  EXPECT_EQ(CallLib(drawpluginmanager::DrawPluginManagerLibrary(), 0, {FromPointer(&name)}).Int(),
            0);
  // `ran` tells a function number the library does not run from one that ran and answered 0.
  EXPECT_FALSE(CallLib(drawpluginmanager::DrawPluginManagerLibrary(), 2).ran);
  drawpluginmanager::DestroyDrawPluginManager();
}

}  // namespace
