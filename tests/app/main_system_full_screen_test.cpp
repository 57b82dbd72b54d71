// A run whose window settings recorded full screen as the last mode starts in full screen; the
// browser's question leaves it.
#include <gtest/gtest.h>

#include "app/halmx_path.h"
#include "app/ini_file.h"
#include "app/main_system.h"
#include "app/settings_files.h"
#include "platform/file_path.h"
#include "platform/file_util.h"
#include "platform/path_resolver.h"
#include "platform/text_util.h"
#include "run_game_util.h"
#include "support/message_capture.h"
#include "support/program_writer.h"
#include "support/recording_host.h"
#include "support/sample_game.h"

namespace {

TEST(MainSystemFullScreenTest, LastModeFullScreenStartsTheRunInFullScreen) {
  omrtest::MessageCapture boxes;
  apptest::GameFolder game;
  const std::string oldBase = filesystem::GetProcessBaseFolder();
  filesystem::SetProcessBaseFolder(platform::HostToGamePath(game.Path().string()));
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("Full Game", "MainSystemFullScreen")));
  omrtest::ProgramWriter program;
  omrtest::EndMainWithExit(program, omrtest::BeginMainFunction(program));
  ASSERT_TRUE(game.WriteProgram(program));
  {
    omrtest::RecordingHost host;
    halm0::CMainSystem system;
    system.MainWindow().UseHost(&host.Services());
    // The settings folder as Init will find it, holding a record of a full-screen exit.
    ASSERT_TRUE(
        system.Ini().Load(startup::StartIniPath(filesystem::GetProcessBaseFolder()).c_str()));
    system.Path().SetUp("Full Game");
    const std::string settings =
        halm0::MakeSettingsFolder(system.Path().GetSaveFolder(), system.Ini().GetSaveFolder());
    ASSERT_TRUE(filesystem::CreateFolderTree(PathRemoveSeparator(settings)));
    halm0::CWindowSetting record;
    record.m_lastFullScreen = true;
    ASSERT_TRUE(record.Save(settings));

    ASSERT_TRUE(system.Init(nullptr, ""));
    EXPECT_TRUE(system.MainWindow().FullScreen().IsFullScreen());
    EXPECT_TRUE(system.MainWindow().Settings().m_lastFullScreen);
    EXPECT_EQ(boxes.Count(), 0u) << boxes.LastText();
    // The address question is asked over the window, not the full screen.
    boxes.QueueAnswers({platform::IDCANCEL});
    system.OpenWeb().OpenURL("https://example.invalid/");
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_FALSE(system.MainWindow().FullScreen().IsFullScreen());
    system.Shutdown();
  }
  filesystem::SetProcessBaseFolder(oldBase);
}

}  // namespace
