// The GUID registry, the component manager's order and the component supplier.
#include "app/component_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/component_supplier.h"
#include "app/components.h"
#include "app/neighbour_components.h"
#include "app/quinth_model_engine.h"
#include "data/main_ex_file.h"
#include "data/msg_skip.h"
#include "data/zpk_factory.h"
#include "engine3d/core/murl_app.h"
#include "iface/component_registry.h"
#include "platform/compression.h"
#include "sprite/tesk_engine.h"

namespace {

class FakeMainSystem : public IMainSystem {
 public:
  void* GetInterface(const GUID&) override { return nullptr; }
};

std::vector<std::string> g_calls;

template <int N>
bool RecordCreate(const ComponentContext&) {
  g_calls.push_back("create" + std::to_string(N));
  return N != 3;  // the third step fails
}
template <int N>
void RecordDestroy() {
  g_calls.push_back("destroy" + std::to_string(N));
}

template <int N>
ComponentDescriptor Recorder(const char* name) {
  ComponentDescriptor descriptor;
  descriptor.name = name;
  descriptor.create = RecordCreate<N>;
  descriptor.destroy = RecordDestroy<N>;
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

TEST(ComponentManagerTest, FirstFailureStopsAndDestroyRunsInReverse) {
  g_calls.clear();
  FakeMainSystem mainSystem;
  halm0::CComponentManager manager(kFakeComponents);
  EXPECT_FALSE(manager.CreateAll(nullptr, &mainSystem, nullptr));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"destroy4", "destroy3", "destroy2", "destroy1",
                                               "create1", "create2", "create3"}));
  // The registry stays after a failure, naming the main system, until DestroyAll.
  EXPECT_EQ(GetMainSystem(), &mainSystem);
  g_calls.clear();
  manager.DestroyAll();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"destroy4", "destroy3", "destroy2", "destroy1"}));
  EXPECT_EQ(GetMainSystem(), nullptr);
}

TEST(ComponentManagerTest, RegistryNamesTheMainSystemOnlyWhileComponentsExist) {
  EXPECT_EQ(GetMainSystem(), nullptr);
  FakeMainSystem mainSystem;
  auto* supplier = new halm0::CComponentSupplier;
  {
    halm0::CComponentManager manager;
    ASSERT_TRUE(manager.CreateAll(nullptr, &mainSystem, supplier));
    EXPECT_EQ(GetMainSystem(), &mainSystem);
    EXPECT_EQ(supplier->GetMainSystem(), &mainSystem);
    EXPECT_NE(mainex::GetMainEXFile(), nullptr);
    EXPECT_NE(zpkfactory::GetZPKFactory(), nullptr);
    EXPECT_NE(msgskip::GetMsgSkip(), nullptr);
    EXPECT_NE(tarvolin::GetTeskEngine(), nullptr);
    ASSERT_NE(murlengine::GetApp(), nullptr);
    EXPECT_EQ(murlengine::GetApp()->GetSupplier(), supplier);
    EXPECT_NE(quinth::GetQuinthModelEngine(), nullptr);
    EXPECT_NE(neighbour::GetTool(neighbour::DebugTool::kSound), nullptr);

    // Creating again replaces every component rather than stacking them.
    ASSERT_TRUE(manager.CreateAll(nullptr, &mainSystem, supplier));
    EXPECT_EQ(GetMainSystem(), &mainSystem);
  }  // the destructor destroys everything
  EXPECT_EQ(GetMainSystem(), nullptr);
  EXPECT_EQ(supplier->GetMainSystem(), nullptr);
  EXPECT_EQ(mainex::GetMainEXFile(), nullptr);
  EXPECT_EQ(zpkfactory::GetZPKFactory(), nullptr);
  EXPECT_EQ(msgskip::GetMsgSkip(), nullptr);
  EXPECT_EQ(tarvolin::GetTeskEngine(), nullptr);
  EXPECT_EQ(murlengine::GetApp(), nullptr);
  EXPECT_EQ(quinth::GetQuinthModelEngine(), nullptr);
  EXPECT_EQ(neighbour::GetTool(neighbour::DebugTool::kSound), nullptr);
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
