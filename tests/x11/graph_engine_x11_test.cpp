// The graph engine on a real X11 main window: the main system's lookup makes one engine and a
// listener's frame is presented.
#include <gtest/gtest.h>

#include <memory>

#include "app/main_system_core.h"
#include "iface/graph_engine_maker.h"
#include "platform/codepage.h"
#include "platform/win32only/resource.h"
#include "support/graph_engine_frame.h"
#include "support/slk_writer.h"
#include "support/temp_home.h"
#include "x11/x11_display.h"

namespace {

// Brings up a main window on the SDL host, asks for its graph engine twice, and checks that a
// listener's clear colour reaches the back buffer. The shader archives are registered before the
// engine initializes and emptied at the end. The inner scope destroys the core while the host and
// the listener are still alive.
TEST(GraphEngineX11Test, MainWindowEnginePresentsAListenersFrame) {
  OMR_SKIP_UNLESS_X11();
  omrtest::SlkWriter archive;
  archive.Add(0, {1, 2, 3, 4}, false);
  for (int id : {win32only::kSpriteShaderArchive, win32only::kTransformedSpriteShaderArchive})
    win32only::RegisterResourceData(win32only::ResourceKind::kShaderArchive, id, archive.Build());
  omrtest::TempDir dir;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  omrtest::ClearingListener listener(0xFF336699);  // outlives the window, which detaches it
  {
    halm0::CMainSystemCore core;
    core.MainWindow().UseHost(host.get());
    ASSERT_TRUE(core.MainWindow().Create(nullptr, 96, 64, platform::Sys("テスト"),
                                         dir.Path().string() + "/"));
    IGraphEngine* engine = RequestGraphEngine(&core);
    IGraphEngine* again = RequestGraphEngine(&core);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine, again);
    // The second request handed out its own reference, so it is given back separately from the one
    // released at the end of the scope.
    again->Release();
    ASSERT_TRUE(engine->Initialize());
    listener.Use(engine);
    ASSERT_TRUE(engine->AddListener(&listener));
    ASSERT_NO_FATAL_FAILURE(omrtest::PresentListenersFrame(engine));
    // The listener's 0xFF336699 is alpha first, so the expected bytes are red 0x33, green 0x66,
    // blue 0x99, then alpha 0xFF.
    ASSERT_NO_FATAL_FAILURE(
        omrtest::ExpectBackBufferFilled(host->gpu.get(), 96, 64, {0x33, 0x66, 0x99, 0xFF}));
    engine->Release();
  }
  // Registrations outlive the test body, so both ids are set back to empty data for tests that run
  // later in the process.
  for (int id : {win32only::kSpriteShaderArchive, win32only::kTransformedSpriteShaderArchive})
    win32only::RegisterResourceData(win32only::ResourceKind::kShaderArchive, id, {});
}

}  // namespace
