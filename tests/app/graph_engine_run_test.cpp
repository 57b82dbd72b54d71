// The graph engine seen running on the runtime's own headless main window: the main system's
// maker makes one engine that its lookup then answers, a frame of a clearing listener reaches the
// back buffer, and the teardown's lookups make none.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_system_core.h"
#include "graphics/graphics_components.h"
#include "iface/component_registry.h"
#include "iface/graph_engine_maker.h"
#include "platform/codepage.h"
#include "platform/win32only/resource.h"
#include "support/graph_engine_frame.h"
#include "support/slk_writer.h"
#include "support/temp_home.h"

namespace {

class ClearingListener : public omrtest::FrameListener {
 public:
  void Use(IGraphEngine* engine) { m_engine = engine; }
  bool OnDraw() override { return m_engine->ClearAll(0xFF336699, 1.0f); }
  bool OnDetach() override {
    m_engine->RemoveListener(this);
    return true;
  }

 private:
  IGraphEngine* m_engine = nullptr;
};

TEST(GraphEngineRunTest, OneEngineForTheMainWindowPresentsAListenersFrame) {
  omrtest::SlkWriter archive;
  archive.Add(0, {1, 2, 3, 4}, false);
  for (int id : {win32only::kSpriteShaderArchive, win32only::kTransformedSpriteShaderArchive})
    win32only::RegisterResourceData(win32only::ResourceKind::kShaderArchive, id, archive.Build());
  omrtest::TempDir dir;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  ClearingListener listener;  // outlives the window, which detaches it
  {
    halm0::CMainSystemCore core;
    // Without a window there is no engine to make.
    EXPECT_EQ(core.GetInterface(kGuidGraphEngine), nullptr);
    core.MainWindow().UseHost(host.get());
    ASSERT_TRUE(core.MainWindow().Create(nullptr, 96, 64, platform::Sys("テスト"),
                                         dir.Path().string() + "/"));
    // The lookup makes nothing; the maker does, once.
    EXPECT_EQ(core.GetInterface(kGuidGraphEngine), nullptr);
    IGraphEngine* engine = RequestGraphEngine(&core);
    IGraphEngine* again = RequestGraphEngine(&core);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine, again);
    again->Release();
    EXPECT_EQ(Lookup<IGraphEngine>(&core).get(), engine);
    EXPECT_EQ(engine->GetWidth(), 96);
    EXPECT_EQ(engine->GetBackBufferHeight(), 64);
    ASSERT_TRUE(engine->Initialize());

    listener.Use(engine);
    ASSERT_TRUE(engine->AddListener(&listener));
    // The frame driver's direct presentation.
    ASSERT_NO_FATAL_FAILURE(omrtest::PresentListenersFrame(engine));
    ASSERT_NO_FATAL_FAILURE(
        omrtest::ExpectBackBufferFilled(host->gpu.get(), 96, 64, {0x33, 0x66, 0x99, 0xFF}));
    engine->Release();
    // The window's end detaches the listener and frees the engine with its device.
  }
  for (int id : {win32only::kSpriteShaderArchive, win32only::kTransformedSpriteShaderArchive})
    win32only::RegisterResourceData(win32only::ResourceKind::kShaderArchive, id, {});
}

// What the graph-engine row answers in each teardown step of the component below.
std::vector<void*> g_teardownAnswers;
void NoteGraphEngine() { g_teardownAnswers.push_back(Lookup<IGraphEngine>(GetMainSystem()).get()); }
const ComponentDescriptor kAskingComponent[] = {
    {"Asking", nullptr, NoteGraphEngine, {}, {}, {}, {}, NoteGraphEngine}};

// Before any engine is made, and after the shutdown released the presentation, the steps of the
// teardown look the engine up and none is made; nor does the maker make one after that release.
TEST(GraphEngineRunTest, TheTeardownsLookupsMakeNoEngine) {
  omrtest::TempDir dir;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  halm0::CMainSystemCore core(kAskingComponent);
  core.MainWindow().UseHost(host.get());
  ASSERT_TRUE(core.MainWindow().Create(nullptr, 96, 64, platform::Sys("テスト"),
                                       dir.Path().string() + "/"));
  g_teardownAnswers.clear();
  ASSERT_TRUE(core.CreateComponents());
  core.DestroyComponents();
  EXPECT_EQ(g_teardownAnswers, (std::vector<void*>{nullptr, nullptr}));
  EXPECT_EQ(core.MainWindow().Surface().PeekGraphEngine(), nullptr);

  g_teardownAnswers.clear();
  ASSERT_TRUE(core.CreateComponents());
  IGraphEngine* engine = RequestGraphEngine(&core);
  ASSERT_NE(engine, nullptr);
  engine->Release();
  core.MainWindow().ReleasePresentation();
  EXPECT_EQ(RequestGraphEngine(&core), nullptr);
  core.DestroyComponents();
  EXPECT_EQ(g_teardownAnswers, (std::vector<void*>{nullptr, nullptr}));
  EXPECT_EQ(core.MainWindow().Surface().PeekGraphEngine(), nullptr);
}

}  // namespace
