// The GUID registry, the component manager's order and the component supplier.
#include "app/component_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/component_supplier.h"
#include "app/components.h"
#include "app/tool_slots.h"
#include "data/main_ex_file.h"
#include "data/msg_skip.h"
#include "data/zpk_factory.h"
#include "engine3d/core/murl_app.h"
#include "iface/component_registry.h"
#include "parts/core/parts_component.h"
#include "platform/compression.h"
#include "services/model_update/quinth_model_engine.h"
#include "sprite/tesk_engine.h"
#include "support/memory_limited_child.h"
#include "support/message_capture.h"
#include "support/no_memory_for_messages.h"

namespace {

class FakeMainSystem : public IMainSystem {
 public:
  void* GetInterface(const GUID&) override { return nullptr; }
};

std::vector<std::string> g_calls;
// The run's supplier as a step sees it: the manager's, handed to the create steps.
IComponentSupplier* g_supplier = nullptr;
// A GUID that only component "four" answers, through the supplier.
const GUID kGuidFour = MakeGUID("{6F3C2A51-2B7D-4E8A-9C1F-0D4B5E6A7F80}");
int g_four = 4;
void* AnswerFour() { return &g_four; }
const GuidRow kFourRows[] = {{kGuidFour, AnswerFour}};

template <int N>
bool RecordCreate(const ComponentContext& context) {
  g_supplier = context.supplier;
  g_calls.push_back("create" + std::to_string(N));
  return N != 3;  // the third step fails
}
// Each teardown step notes whether the main system is still named and whether the supplier
// still reaches the last component, which is the first to be destroyed.
std::string Reach() {
  const bool four = g_supplier && g_supplier->GetInterface(kGuidFour) == &g_four;
  return std::string(GetMainSystem() ? "+system" : "") + (four ? "+four" : "");
}
template <int N>
void RecordLetGo() {
  g_calls.push_back("letgo" + std::to_string(N) + Reach());
}
template <int N>
void RecordDestroy() {
  g_calls.push_back("destroy" + std::to_string(N) + (N == 4 ? "" : Reach()));
}

template <int N>
ComponentDescriptor Recorder(const char* name) {
  ComponentDescriptor descriptor;
  descriptor.name = name;
  descriptor.create = RecordCreate<N>;
  descriptor.destroy = RecordDestroy<N>;
  descriptor.letGo = RecordLetGo<N>;
  if constexpr (N == 4) descriptor.supplierRows = kFourRows;
  return descriptor;
}

const ComponentDescriptor kFakeComponents[] = {Recorder<1>("one"), Recorder<2>("two"),
                                               Recorder<3>("three"), Recorder<4>("four")};

TEST(ComponentManagerTest, StandardStepsFollowTheFixedOrder) {
  const std::vector<std::string> expected = {"MainEXFile",
                                             "SurfaceFactory",
                                             "Graph",
                                             "ZPKFactory",
                                             "DecodeCG",
                                             "Math",
                                             "SystemService",
                                             "MsgSkip",
                                             "QuinthModelEngine",
                                             "DrawPluginManager",
                                             "InputString",
                                             "PassRegister",
                                             "VSFile",
                                             "TuvoInputEngine",
                                             "CGManager",
                                             "TeskEngine",
                                             "NembSoundEngine",
                                             "MurlLibrary",
                                             "PartsEngine",
                                             "VartiselADVEngine",
                                             "CommonSystemData",
                                             "LornevatLogViewer",
                                             "HTTPDownloader",
                                             "Clipboard",
                                             "TextFileWriter",
                                             "ADVEngine",
                                             "DPAnalysis",
                                             "DPVariable",
                                             "DPLogViewer",
                                             "DPParts",
                                             "DPSound",
                                             "Halm3VM"};
  std::vector<std::string> names;
  for (const auto& component : halm0::StandardComponents()) names.push_back(component.name);
  EXPECT_EQ(names, expected);
}

// Every let-go step runs, in reverse order, before any destroy step, while the registry names
// the main system and the supplier still answers; then every destroy step in reverse, the
// supplier and registry outliving the last one. The teardown runs once for each creation,
// however often it is asked for.
TEST(ComponentManagerTest, TeardownLetsGoThenDestroysOnce) {
  g_calls.clear();
  FakeMainSystem mainSystem;
  {
    halm0::CComponentManager manager(kFakeComponents);
    // Nothing exists yet: no teardown before the first creation.
    EXPECT_FALSE(manager.CreateAll(nullptr, &mainSystem));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"create1", "create2", "create3"}));
    // The registry and the supplier stay after a failure, until the teardown.
    EXPECT_EQ(GetMainSystem(), &mainSystem);
    ASSERT_NE(manager.GetSupplier(), nullptr);
    EXPECT_EQ(manager.GetSupplier(), g_supplier);
    g_calls.clear();
    manager.DestroyAll();
    const std::vector<std::string> teardown = {"letgo4+system+four",
                                               "letgo3+system+four",
                                               "letgo2+system+four",
                                               "letgo1+system+four",
                                               "destroy4",
                                               "destroy3+system+four",
                                               "destroy2+system+four",
                                               "destroy1+system+four"};
    EXPECT_EQ(g_calls, teardown);
    EXPECT_EQ(GetMainSystem(), nullptr);
    EXPECT_EQ(manager.GetSupplier(), nullptr);
    g_calls.clear();
    manager.DestroyAll();
    EXPECT_TRUE(g_calls.empty());

    // A new creation tears the old run down first, once.
    ASSERT_FALSE(manager.CreateAll(nullptr, &mainSystem));
    g_calls.clear();
    ASSERT_FALSE(manager.CreateAll(nullptr, &mainSystem));
    EXPECT_EQ(g_calls.size(), teardown.size() + 3);
    EXPECT_EQ(std::vector<std::string>(g_calls.begin(), g_calls.begin() + 8), teardown);
    g_calls.clear();
  }  // the destructor's teardown
  EXPECT_EQ(g_calls.size(), 8u);
  g_calls.clear();
  // Nothing left to do for a manager that never made anything.
  { halm0::CComponentManager manager(kFakeComponents); }
  EXPECT_TRUE(g_calls.empty());
}

// A creation or start step that runs out of memory is a step that failed: the start-up ends with
// false and a box naming the component, never with the allocation failure leaving the manager,
// and what was made before it is torn down as after any failed step.
bool ThrowingCreate(const ComponentContext&) { throw std::bad_alloc(); }
bool ThrowingStart(IMainSystem*) { throw std::bad_alloc(); }
bool PassingStart(IMainSystem*) { return true; }

TEST(ComponentManagerTest, AStepOutOfMemoryFailsTheStartUpWithABoxNamingIt) {
  ComponentDescriptor greedyCreate = Recorder<2>("greedy");
  greedyCreate.create = ThrowingCreate;
  ComponentDescriptor greedyStart = Recorder<2>("greedyStart");
  greedyStart.start = {StartOrder::kPartsEngine, ThrowingStart};
  ComponentDescriptor first = Recorder<1>("one");
  first.start = {StartOrder::kMainEXFile, PassingStart};
  struct Case {
    const char* name;
    std::vector<ComponentDescriptor> list;
    bool created;
    const char* box;
  };
  const Case cases[] = {
      {"create",
       {first, greedyCreate},
       false,
       "コンポーネント【greedy】を初期化するメモリが足りません。"},
      {"start",
       {first, greedyStart},
       true,
       "コンポーネント【greedyStart】を初期化するメモリが足りません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    omrtest::MessageCapture boxes;
    FakeMainSystem mainSystem;
    halm0::CComponentManager manager(c.list);
    EXPECT_EQ(manager.CreateAll(nullptr, &mainSystem), c.created);
    if (c.created) EXPECT_FALSE(manager.StartAll(&mainSystem));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.box});
    manager.DestroyAll();
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.back(), "destroy1+system");
  }
  // The box itself finds no memory either: the step still fails as one, and its text is written
  // as a plain line, never leaving the manager as a second allocation failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", no memory for the box");
    g_calls.clear();
    FakeMainSystem mainSystem;
    halm0::CComponentManager manager(c.list);
    testing::internal::CaptureStderr();
    {
      omrtest::NoMemoryForMessages noMemory;
      EXPECT_EQ(manager.CreateAll(nullptr, &mainSystem), c.created);
      if (c.created) EXPECT_FALSE(manager.StartAll(&mainSystem));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.box) + "\n");
    manager.DestroyAll();
    EXPECT_EQ(g_calls.back(), "destroy1+system");
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// The parts engine made for real in a child whose address space cannot hold it: the creation
// fails with its box, and the child ends by its own answer, not by an abort.
TEST(ComponentManagerTest, ThePartsEngineMadeWithoutMemoryFailsItsStepInsteadOfAborting) {
  const ComponentDescriptor parts[] = {partsengine::PartsEngineComponent()};
  const std::string end = omrtest::RunWithLittleMemory(64 << 10, [&] {
    // The parts engine takes about 180 KB in small blocks; a box needs far less.
    omrtest::TakeHeapLeaving(0, 16 << 10);
    omrtest::MessageCapture boxes;
    FakeMainSystem mainSystem;
    halm0::CComponentManager manager(parts);
    if (manager.CreateAll(nullptr, &mainSystem)) return 1;
    const std::vector<std::string> texts = boxes.Texts();
    return texts.size() == 1 && texts[0].find("PartsEngine") != std::string::npos ? 3 : 2;
  });
  EXPECT_EQ(end, "exit 3");
}
#endif

// A holder that keeps the supplier past the run (a plug-in module, a leaked engine) reaches no
// freed table: the supplier lives while referenced and answers nothing once the run is gone.
TEST(ComponentManagerTest, TheSupplierAnswersNothingAfterTheTeardown) {
  FakeMainSystem mainSystem;
  halm0::CComponentManager manager(kFakeComponents);
  manager.CreateAll(nullptr, &mainSystem);
  IComponentSupplier* supplier = manager.GetSupplier();
  ASSERT_NE(supplier, nullptr);
  EXPECT_EQ(supplier->AddRef(), 2);
  EXPECT_EQ(supplier->GetMainSystem(), &mainSystem);
  EXPECT_EQ(supplier->GetInterface(kGuidFour), &g_four);
  manager.DestroyAll();
  EXPECT_EQ(supplier->GetMainSystem(), nullptr);
  EXPECT_EQ(supplier->GetInterface(kGuidFour), nullptr);
  EXPECT_EQ(supplier->GetInterface(kGuidZlibDecompressor), nullptr);
  EXPECT_EQ(supplier->Release(), 0);  // the holder's was the last reference; ASan checks
}

TEST(ComponentManagerTest, RegistryNamesTheMainSystemOnlyWhileComponentsExist) {
  EXPECT_EQ(GetMainSystem(), nullptr);
  FakeMainSystem mainSystem;
  IComponentSupplier* supplier = nullptr;
  {
    halm0::CComponentManager manager;
    ASSERT_TRUE(manager.CreateAll(nullptr, &mainSystem));
    supplier = manager.GetSupplier();
    ASSERT_NE(supplier, nullptr);
    supplier->AddRef();
    EXPECT_EQ(GetMainSystem(), &mainSystem);
    EXPECT_EQ(supplier->GetMainSystem(), &mainSystem);
    EXPECT_NE(mainex::GetMainEXFile(), nullptr);
    EXPECT_NE(zpkfactory::GetZPKFactory(), nullptr);
    EXPECT_NE(msgskip::GetMsgSkip(), nullptr);
    EXPECT_NE(tarvolin::GetTeskEngine(), nullptr);
    ASSERT_NE(murlengine::GetApp(), nullptr);
    EXPECT_EQ(murlengine::GetApp()->GetSupplier(), supplier);
    EXPECT_NE(quinth::GetQuinthModelEngine(), nullptr);
    EXPECT_NE(toolslots::GetTool(toolslots::DebugTool::kSound), nullptr);

    // Creating again replaces every component, and the supplier, rather than stacking them.
    ASSERT_TRUE(manager.CreateAll(nullptr, &mainSystem));
    EXPECT_EQ(GetMainSystem(), &mainSystem);
    EXPECT_NE(manager.GetSupplier(), nullptr);
    EXPECT_EQ(supplier->GetMainSystem(), nullptr);  // the first run's is closed
  }                                                 // the destructor destroys everything
  EXPECT_EQ(GetMainSystem(), nullptr);
  EXPECT_EQ(supplier->GetMainSystem(), nullptr);
  EXPECT_EQ(mainex::GetMainEXFile(), nullptr);
  EXPECT_EQ(zpkfactory::GetZPKFactory(), nullptr);
  EXPECT_EQ(msgskip::GetMsgSkip(), nullptr);
  EXPECT_EQ(tarvolin::GetTeskEngine(), nullptr);
  EXPECT_EQ(murlengine::GetApp(), nullptr);
  EXPECT_EQ(quinth::GetQuinthModelEngine(), nullptr);
  EXPECT_EQ(toolslots::GetTool(toolslots::DebugTool::kSound), nullptr);
  supplier->Release();
}

TEST(ComponentSupplierTest, ZlibObjectsAreNewAndOwnedByTheCaller) {
  auto* supplier = new halm0::CComponentSupplier;
  void* a = supplier->GetInterface(kGuidZlibCompressorBest);
  void* b = supplier->GetInterface(kGuidZlibCompressorBest);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  auto* compressor = static_cast<ICompressor*>(a);
  const char text[] = "abcabcabcabc";
  IMemory* packed = compressor->Compress(text, sizeof(text));
  ASSERT_NE(packed, nullptr);
  packed->Release();
  compressor->Release();
  static_cast<ICompressor*>(b)->Release();

  void* d = supplier->GetInterface(kGuidZlibDecompressor);
  ASSERT_NE(d, nullptr);
  static_cast<IDecompressor*>(d)->Release();

  // No main-system GUID and nothing unknown.
  EXPECT_EQ(supplier->GetInterface(kGuidMainSystem), nullptr);
  EXPECT_EQ(supplier->GetInterface(kGuidTimer), nullptr);
  EXPECT_EQ(supplier->GetInterface(MakeGUID("{00000000-0000-0000-0000-000000000001}")), nullptr);

  EXPECT_EQ(supplier->AddRef(), 2);
  EXPECT_EQ(supplier->Release(), 1);
  EXPECT_EQ(supplier->Release(), 0);  // deletes itself; ASan checks the rest
}

}  // namespace
