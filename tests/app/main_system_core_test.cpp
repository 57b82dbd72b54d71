// The main system's lookup table, the run's components and the engine start-up.
#include "app/main_system_core.h"

#include <gtest/gtest.h>

#include "app/data_components.h"
#include "app/hll_binder.h"
#include "app/tool_slots.h"
#include "data/common_system_data.h"
#include "data/main_ex_file.h"
#include "data/msg_skip.h"
#include "data/vs_file.h"
#include "engine3d/core/murl_app.h"
#include "iface/component_registry.h"
#include "iface/debug.h"
#include "iface/halm0_ini.h"
#include "parts/core/parts_component.h"
#include "platform/codepage.h"
#include "support/message_capture.h"
#include "support/stand_in_tool.h"

namespace {

// A VM that only answers the message count.
class FakeVM : public IVM, public IVMGameMsg {
 public:
  int AddRef() override { return ++count; }
  int Release() override { return --count; }
  bool Init(IMainSystem*, IInitMainSystem*) override { return true; }
  bool Run() override { return true; }
  bool RunFrame() override { return true; }
  void* GetInterface(const GUID& id) override {
    return id == kGuidVMGameMsg ? static_cast<IVMGameMsg*>(this) : nullptr;
  }
  int GetNumofMsg() override { return 12; }
  int count = 1;
};

class Plugins : public halm0::CMainSystemCore {
 public:
  int loads = 0, frees = 0;
  bool loadAnswer = true;
  IComponentSupplier* seen = nullptr;

 protected:
  bool LoadPlugins(IComponentSupplier* supplier) override {
    ++loads;
    seen = supplier;
    // Every component exists when the modules are told the supplier.
    EXPECT_NE(GetMainSystem(), nullptr);
    return loadAnswer;
  }
  void FreePlugins() override {
    if (!seen) return;  // nothing loaded
    ++frees;
    // ...and still exists when they are freed.
    EXPECT_NE(GetMainSystem(), nullptr);
    seen = nullptr;
  }
};

TEST(MainSystemCoreTest, LookupTableAnswersTheOwnedObjects) {
  halm0::CMainSystemCore core;
  // One object answers the four window interfaces.
  void* w3 = core.GetInterface(kGuidMainWindow3);
  ASSERT_NE(w3, nullptr);
  EXPECT_EQ(core.GetInterface(kGuidMainWindow2), w3);
  EXPECT_EQ(core.GetInterface(kGuidMainWindow), w3);
  EXPECT_EQ(core.GetInterface(kGuidWindow), w3);
  EXPECT_EQ(core.GetInterface(kGuidReset), core.GetInterface(kGuidReset2));
  EXPECT_EQ(core.GetInterface(kGuidHalm0Ini), core.GetInterface(kGuidHalm0Ini2));

  EXPECT_EQ(core.GetInterface(kGuidTimer), static_cast<ITimer*>(&core.Timer()));
  EXPECT_EQ(core.GetInterface(kGuidGameVersion), static_cast<IGameVersion*>(&core.GameVersion()));
  EXPECT_EQ(core.GetInterface(kGuidShutdown), static_cast<IShutdown*>(&core.MainWindow()));
  EXPECT_EQ(core.GetInterface(kGuidDebugMode), static_cast<IDebugMode*>(&core.DebugFile()));
  EXPECT_EQ(core.GetInterface(kGuidDebugFile), static_cast<IDebugFile*>(&core.DebugFile()));
  EXPECT_EQ(core.GetInterface(kGuidInputString), &core.MainWindow().InputString());
  auto* mode = static_cast<IDebugMode*>(core.GetInterface(kGuidDebugMode));
  EXPECT_FALSE(mode->IsDebugMode());
  auto* version = static_cast<IGameVersion*>(core.GetInterface(kGuidGameVersion));
  EXPECT_EQ(version->GetVersion(), 100);
  for (const GUID& guid :
       {kGuidWinMsg, kGuidInputDevice, kGuidSetCallback, kGuidOpenWeb, kGuidHalmxPath, kGuidIDEWnd,
        kGuidDXOption, kGuidWindowSetting, kGuidHideMouseCursorByGame, kGuidDisableScreensaver,
        kGuidWindowActiveState})
    EXPECT_NE(core.GetInterface(guid), nullptr);

  // Between runs: no VM and no main EX file; unknown GUIDs never answer.
  EXPECT_EQ(core.GetInterface(kGuidVM), nullptr);
  EXPECT_EQ(core.GetInterface(mainex::kGuidMainEXFile), nullptr);
  EXPECT_EQ(core.GetInterface(MakeGUID("{12345678-1234-1234-1234-123456789ABC}")), nullptr);
}

TEST(MainSystemCoreTest, VMRowFollowsTheHeldVM) {
  halm0::CMainSystemCore core;
  FakeVM vm;
  core.VM().Hold(&vm);
  EXPECT_EQ(vm.count, 2);
  EXPECT_EQ(core.GetInterface(kGuidVM), static_cast<IVM*>(&vm));
  EXPECT_EQ(vm.count, 2);  // no reference added by the lookup
  core.VM().Release();
  EXPECT_EQ(vm.count, 1);
  EXPECT_EQ(core.GetInterface(kGuidVM), nullptr);
}

TEST(MainSystemCoreTest, RunComponentsAndPluginsComeAndGoTogether) {
  Plugins core;
  EXPECT_EQ(GetMainSystem(), nullptr);
  ASSERT_TRUE(core.CreateComponents());
  EXPECT_EQ(GetMainSystem(), static_cast<IMainSystem*>(&core));
  EXPECT_EQ(core.loads, 1);
  EXPECT_EQ(core.seen, core.GetSupplier());
  ASSERT_NE(murlengine::GetApp(), nullptr);
  EXPECT_EQ(murlengine::GetApp()->GetSupplier(), core.GetSupplier());

  // The main EX file row adds a reference for the caller.
  auto* reader = static_cast<IEXReader*>(core.GetInterface(mainex::kGuidMainEXFile));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->AddRef(), 3);
  reader->Release();
  reader->Release();

  // A reset: everything again, plug-ins freed first.
  ASSERT_TRUE(core.CreateComponents());
  EXPECT_EQ(core.frees, 1);
  EXPECT_EQ(core.loads, 2);

  core.DestroyComponents();
  EXPECT_EQ(core.frees, 2);
  EXPECT_EQ(GetMainSystem(), nullptr);
  EXPECT_EQ(core.GetSupplier(), nullptr);
  EXPECT_EQ(partsengine::GetPartsEngine(), nullptr);

  core.loadAnswer = false;
  EXPECT_FALSE(core.CreateComponents());
  core.DestroyComponents();
}

TEST(MainSystemCoreTest, EngineStartNeedsTheVMsMessageCount) {
  omrtest::MessageCapture boxes;
  halm0::CMainSystemCore core;
  ASSERT_TRUE(core.CreateComponents());
  // Without a VM the start fails quietly.
  EXPECT_FALSE(core.InitEngines());
  EXPECT_EQ(boxes.Count(), 0u);

  FakeVM vm;
  core.VM().Hold(&vm);
  EXPECT_TRUE(core.InitEngines());
  EXPECT_EQ(boxes.Count(), 0u);
  ASSERT_NE(msgskip::GetMsgSkip(), nullptr);
  EXPECT_TRUE(msgskip::GetMsgSkip()->IsInitialized());
  EXPECT_EQ(msgskip::GetMsgSkip()->GetMessageCount(), 12);
  core.VM().Release();
  core.DestroyComponents();
}

/* ===== a test engine joining through its descriptor alone ===== */

std::vector<std::string> g_events;
int g_engineObject = 0;
bool g_engineAlive = false;
int g_supplierObject = 0;
constexpr GUID kGuidTestEngine = MakeGUID("{0A1B2C3D-0000-4000-8000-00000000E001}");
constexpr GUID kGuidTestSupplied = MakeGUID("{0A1B2C3D-0000-4000-8000-00000000E002}");

template <const char* Name>
bool RecordStart(IMainSystem*) {
  g_events.push_back(std::string("start ") + Name);
  return true;
}
constexpr char kSound[] = "sound", kCG[] = "cg", kParts[] = "parts";

bool TestEngineHandler(intptr_t*, intptr_t* result) {
  *result = 5;
  return true;
}
constexpr hll::Function kTestEngineFunctions[] = {{"Five", hll::Type::kInt, {}, TestEngineHandler}};
constexpr hll::LibraryTable kTestEngineLibrary{"TestEngine", kTestEngineFunctions};
const hll::LibraryTable* const kTestEngineLibraries[] = {&kTestEngineLibrary};
// Like a real component's row: the object while it exists.
const GuidRow kTestEngineRows[] = {
    {kGuidTestEngine, [] { return g_engineAlive ? (void*)&g_engineObject : nullptr; }}};
const GuidRow kTestSupplierRows[] = {{kGuidTestSupplied, [] { return (void*)&g_supplierObject; }}};

// A component that only records its start.
template <const char* Name>
ComponentDescriptor StartRecorder(const char* name, StartOrder order) {
  ComponentDescriptor descriptor;
  descriptor.name = name;
  descriptor.start = {order, RecordStart<Name>};
  return descriptor;
}

int g_destroyed = 0;

TEST(MainSystemCoreTest, AnEngineJoinsThroughItsDescriptorAlone) {
  ComponentDescriptor engine;
  engine.name = "CGManager";
  engine.create = [](const ComponentContext& context) {
    // Created in its place: the components before it exist, those after it do not yet.
    g_events.push_back(vsfile::GetVSFile() && !commonsystemdata::GetCommonSystemData() &&
                               context.mainSystem == GetMainSystem()
                           ? "create in place"
                           : "create out of place");
    g_engineAlive = true;
    return true;
  };
  engine.destroy = [] {
    g_engineAlive = false;
    ++g_destroyed;
  };
  engine.start = {StartOrder::kCGManager, RecordStart<kCG>};
  engine.mainSystemRows = kTestEngineRows;
  engine.supplierRows = kTestSupplierRows;
  engine.libraries = kTestEngineLibraries;
  // Two recorders around it: the start order is the engines', not the list's (sound is listed
  // after the CG manager, the read-message flags before it).
  std::vector<ComponentDescriptor> list(halm0::StandardComponents().begin(),
                                        halm0::StandardComponents().end());
  for (ComponentDescriptor& c : list) {
    const std::string name = c.name;
    if (name == "CGManager") c = engine;
    if (name == "NembSoundEngine") c = StartRecorder<kSound>(c.name, StartOrder::kSoundEngine);
    if (name == "PartsEngine") c = StartRecorder<kParts>(c.name, StartOrder::kPartsEngine);
  }

  g_events.clear();
  omrtest::MessageCapture boxes;
  {
    halm0::CMainSystemCore core(list);
    EXPECT_EQ(core.GetInterface(kGuidTestEngine), nullptr);  // a GUID nobody else answers
    ASSERT_TRUE(core.CreateComponents());
    EXPECT_EQ(core.GetInterface(kGuidTestEngine), &g_engineObject);
    EXPECT_EQ(core.GetInterface(kGuidTestSupplied), nullptr);  // a supplier row only
    EXPECT_EQ(core.GetSupplier()->GetInterface(kGuidTestSupplied), &g_supplierObject);
    EXPECT_EQ(core.GetSupplier()->GetInterface(kGuidTestEngine), nullptr);
    // The main system's own rows still come first.
    EXPECT_NE(core.GetInterface(kGuidTimer), nullptr);
    // Its library binds by its name alone.
    hllbinder::CLibraryBinder binder(core.Components());
    EXPECT_TRUE(binder.IsBuiltInLibrary("TestEngine"));
    EXPECT_EQ(binder.GetLibrary("TestEngine"), &kTestEngineLibrary);

    FakeVM vm;
    core.VM().Hold(&vm);
    ASSERT_TRUE(core.InitEngines());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(g_events, (std::vector<std::string>{"create in place", "start sound", "start cg",
                                                  "start parts"}));
    EXPECT_TRUE(msgskip::GetMsgSkip()->IsInitialized());
    core.VM().Release();
    g_destroyed = 0;
    core.DestroyComponents();
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(core.GetInterface(kGuidTestEngine), nullptr);
  }
}

TEST(MainSystemCoreTest, MsgSkipPathJoinsItsParts) {
  EXPECT_EQ(halm0::MakeMsgSkipPath("\\save", "SaveData", "pre_"),
            "\\save\\SaveData\\pre_MsgSkip.msk");
  EXPECT_EQ(halm0::MakeMsgSkipPath("\\save\\", "SaveData\\", ""), "\\save\\SaveData\\MsgSkip.msk");
}

TEST(MainSystemCoreTest, EndRunReleasesFinalizersAndDebugPlugins) {
  struct Finalizer : IInterface {
    int released = 0;
    int AddRef() override { return 1; }
    int Release() override { return ++released, 0; }
  } finalizer;
  halm0::CMainSystemCore core;
  ASSERT_TRUE(core.CreateComponents());
  // The debugger and the variable viewer bind only to a VM in debug mode: stand-ins that bind
  // to nothing take their slots here.
  toolslots::ReplaceTool(toolslots::DebugTool::kAnalysis, new omrtest::StandInTool);
  toolslots::ReplaceTool(toolslots::DebugTool::kVariable, new omrtest::StandInTool);
  ASSERT_TRUE(core.DebugPlugin().CreateAll());
  Lookup<ISetCallback>(&core)->AddFinalizer(&finalizer);
  core.EndRun();
  EXPECT_EQ(finalizer.released, 1);
  EXPECT_EQ(core.DebugPlugin().GetPlugin(0), nullptr);
  core.DestroyComponents();
}

}  // namespace
