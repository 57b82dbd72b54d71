// The IDE channel end to end: a stand-in IDE in another process (tools/ide_receiver.cpp, written
// from the README's protocol) receives a debug game's output lines from a real omrelrun run and
// the debugger's source hand-off; IDEs that never answer, that end during a message or that are
// not there leave the game running, with every line on standard error and in the log tab.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "app/tool_slots.h"
#include "iface/component_registry.h"
#include "in_process_game.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "run_game_util.h"
#include "stand_in_ide.h"
#include "support/debug_file_writer.h"
#include "support/sample_game.h"
#include "support/temp_home.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/logviewer/output_log.h"
#include "vm/vm_data_type.h"

namespace {

using apptest::Received;
using apptest::StandInIDE;

constexpr uint64_t kIdeNumber = 0x1de7;
constexpr int32_t kSysOutput = 6;

// The script's output lines, in UTF-8.
const std::vector<std::string> kLines = {"ide line one\n", "二行目 ☆\n", "three"};

// A debug game (its debug information beside it) whose script outputs the lines and exits; its
// sources are "main.qev" and "sys\a.qev".
void WriteDebugGame(const apptest::GameFolder& game) {
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("IdeGame", "RunGameIde")));
  omrtest::ProgramWriter w;
  const int main = omrtest::BeginMainFunction(w);
  const uint32_t entry = uint32_t(w.CodeSize());
  for (const std::string& line : kLines) {
    w.Emit("S_PUSH", {w.AddString(platform::FromUtf8(line))});
    w.Emit("CALLSYS", {kSysOutput});
    w.Emit("S_POP");
  }
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  omrtest::DebugFileWriter debug;
  debug.lineTables = {{entry, uint32_t(w.CodeSize())}, {omrtest::kDebugNoCode}};
  debug.sources = {{"main.qev", "int main() {\n}\n"}, {"sys\\a.qev", "x\n"}};
  omrtest::DebugFunction function;
  function.name = "main";
  function.returnType = {halm3vm::VMT_INT, 0, ""};
  function.fileName = "main.qev";
  debug.functions = {function};
  debug.varSourceGroups = {{}};
  ASSERT_TRUE(debug.Save((game.Path() / "code.DebugA").string()));
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line;
  return all;
}

// The output messages whose texts are the script's lines, in order, one message each, each as
// the script wrote it (the last one left open).
bool HasLinesInOrder(const std::vector<Received>& messages) {
  for (size_t i = 0; i + kLines.size() <= messages.size(); ++i) {
    bool all = true;
    for (size_t k = 0; k < kLines.size() && all; ++k)
      all =
          messages[i + k].message == 0x400 && messages[i + k].text == platform::FromUtf8(kLines[k]);
    if (all) return true;
  }
  return false;
}

// A private runtime folder, the debug game and the stand-in IDE (none for a null mode).
struct IDERun {
  explicit IDERun(const char* mode) : ide(mode), listens(mode != nullptr) {}
  // Call through ASSERT_NO_FATAL_FAILURE.
  void Prepare() {
    ASSERT_NO_FATAL_FAILURE(WriteDebugGame(game));
    ASSERT_EQ(ide.Ready(), listens);
  }
  omrtest::TempHome home;
  apptest::GameFolder game;
  StandInIDE ide;
  bool listens;
};

TEST(IDEChannelRunTest, AnIDEReceivesEveryDebugLineInOrderWhileItsObjectExists) {
  IDERun scene("answer");
  ASSERT_NO_FATAL_FAILURE(scene.Prepare());

  const apptest::RunResult run =
      apptest::RunProgram(apptest::kOmrelrun, scene.game.Path(), {"-H=1DE7"});
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_NE(run.errorText.find(Joined(kLines)), std::string::npos) << run.errorText;
  const std::vector<Received> messages = scene.ide.Messages();
  EXPECT_TRUE(HasLinesInOrder(messages)) << messages.size() << " messages";
  for (const Received& m : messages) {
    EXPECT_EQ(m.message, 0x400u);
    EXPECT_EQ(m.wParam, 0);
    EXPECT_EQ(m.lParam, 0);
    EXPECT_EQ(m.mode, "600");  // opened while the message was handled, by this user alone
  }
}

// Under umask 002 (the usual default with a private group per user) a plain run makes the
// runtime folder first; an IDE that then follows the README, which keeps an existing folder,
// still receives every line. The same for a folder an earlier runtime left 0775.
TEST(IDEChannelRunTest, AnIDEAfterAPlainRunUnderUmask002ReceivesEveryLine) {
  for (const bool leftOpen : {false, true}) {
    SCOPED_TRACE(leftOpen ? "left 0775" : "made by a plain run");
    omrtest::TempHome home;
    apptest::GameFolder game;
    ASSERT_NO_FATAL_FAILURE(WriteDebugGame(game));
    const std::filesystem::path folder =
        std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "omrelrun";
    if (leftOpen) {
      ASSERT_TRUE(std::filesystem::create_directory(folder));
      ASSERT_EQ(chmod(folder.c_str(), 0775), 0);
    }
    const mode_t saved = umask(002);
    const apptest::RunResult plain = apptest::RunProgram(apptest::kOmrelrun, game.Path());
    umask(saved);
    EXPECT_EQ(plain.exitCode, 0) << plain.errorText;
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0700));

    StandInIDE ide("answer");
    ASSERT_TRUE(ide.Ready());
    umask(002);
    const apptest::RunResult run =
        apptest::RunProgram(apptest::kOmrelrun, game.Path(), {"-H=1de7"});
    umask(saved);
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    EXPECT_EQ(run.errorText.find("IDEに送りません"), std::string::npos) << run.errorText;
    EXPECT_TRUE(HasLinesInOrder(ide.Messages())) << ide.Messages().size() << " messages";
  }
}

// A socket the IDE channel cannot trust is refused, and the run says so once, with the reason,
// instead of losing every line silently. (A runtime folder that is not the user's own real folder
// ends the start before any line: the single-instance lock refuses it first.)
TEST(IDEChannelRunTest, ARefusedSocketIsSaidOnceWithItsReason) {
  IDERun scene("answer");
  ASSERT_NO_FATAL_FAILURE(scene.Prepare());
  // A link in the socket's place, to the IDE's own socket: never followed.
  const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/omrelrun/ide-1de7";
  std::filesystem::rename(socket, socket + ".real");
  std::filesystem::create_symlink(socket + ".real", socket);

  const apptest::RunResult run =
      apptest::RunProgram(apptest::kOmrelrun, scene.game.Path(), {"-H=1de7"});
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  const std::string line = "IDEに送りません: 【 " + socket + " 】はソケットではありません\n";
  const size_t at = run.errorText.find(line);
  EXPECT_NE(at, std::string::npos) << run.errorText;
  EXPECT_EQ(run.errorText.find(line, at + 1), std::string::npos) << run.errorText;
  EXPECT_NE(run.errorText.find(Joined(kLines)), std::string::npos) << run.errorText;
  EXPECT_TRUE(scene.ide.Messages().empty());
}

// -H=0 is what an IDE passes for "no IDE": the debug game runs without a box and without a
// channel, its lines on standard error alone.
TEST(IDEChannelRunTest, AnIDENumberOfZeroIsQuietAndStartsNoChannel) {
  IDERun scene(nullptr);
  ASSERT_NO_FATAL_FAILURE(scene.Prepare());
  for (const char* value : {"-H=0", "/H=0x0"}) {
    SCOPED_TRACE(value);
    const apptest::RunResult run =
        apptest::RunProgram(apptest::kOmrelrun, scene.game.Path(), {value});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    EXPECT_EQ(run.BoxLines(), std::vector<std::string>{}) << run.errorText;
    EXPECT_NE(run.errorText.find(Joined(kLines)), std::string::npos) << run.errorText;
    EXPECT_EQ(run.errorText.find("IDE"), std::string::npos) << run.errorText;
  }
}

// An IDE that never answers costs one wait bound, then is held back; one that ends during a
// message and a number that names nothing fail at once. The game runs to its end either way.
TEST(IDEChannelRunTest, AFailingIDELeavesTheGameRunningAndTheLinesOnStandardError) {
  struct Case {
    const char* mode;
    size_t received;  // messages the IDE saw: only the first, for both that fail it
  };
  for (const Case& c : {Case{"hang", 1}, Case{"exit", 1}, Case{nullptr, 0}}) {
    SCOPED_TRACE(c.mode ? c.mode : "none");
    IDERun scene(c.mode);
    ASSERT_NO_FATAL_FAILURE(scene.Prepare());
    const apptest::RunResult run =
        apptest::RunProgram(apptest::kOmrelrun, scene.game.Path(), {"-H=1de7"});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    EXPECT_NE(run.errorText.find(Joined(kLines)), std::string::npos) << run.errorText;
    EXPECT_EQ(scene.ide.Messages().size(), c.received);
  }
}

// The debugger's "ｿｰｽﾌｧｲﾙを開く(&F)" in a game run in this process with the IDE given on the
// command line: the status bar says "handed over" only when the IDE answered, and why not
// otherwise; the debug output still reaches standard error and the log viewer's tab.
TEST(IDEChannelRunTest, TheSourceHandOffReachesTheIDEOrSaysWhyNot) {
  struct Case {
    const char* mode;
    const char* status;
  };
  const Case cases[] = {
      {"answer", "IDEに渡しました: sys\\a.qev 12行"},
      {"hang", "IDEに渡せませんでした（IDEが応答しません）: sys\\a.qev 12行"},
      {"exit", "IDEに渡せませんでした（IDEが応答せずに接続を閉じました）: sys\\a.qev 12行"},
      {nullptr, "IDEに渡せませんでした（IDEが待ち受けていません）: sys\\a.qev 12行"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode ? c.mode : "none");
    IDERun scene(c.mode);
    ASSERT_NO_FATAL_FAILURE(scene.Prepare());
    omrtest::MessageCapture boxes;
    std::string status, stderrText;
    std::vector<std::string> tab;
    int exitCode = -1;
    ASSERT_NO_FATAL_FAILURE(apptest::RunInProcess(
        scene.game, boxes,
        [&] {
          auto* system = dynamic_cast<halm0::CMainSystem*>(GetMainSystem());
          ASSERT_NE(system, nullptr);
          auto* app = dynamic_cast<dpanalysis::CApp*>(system->DebugPlugin().GetPlugin(0));
          ASSERT_NE(app, nullptr);
          system->MainWindow().OnCommand(halm0::kCmdDebugPluginFirst);
          dpanalysis::g_debuggerState.m_handOffFile = 1;
          dpanalysis::g_debuggerState.m_handOffLine = 12;
          app->OnCommand(&app->Window(), dpanalysis::kCmdOpenSourceInIDE, 0);
          status = platform::ToUtf8(app->Window().m_statusBar.Text(0));

          auto* log = dynamic_cast<dplogviewer::COutputLog*>(
              toolslots::GetTool(halm0::DebugTool::kLogViewer));
          ASSERT_NE(log, nullptr);
          testing::internal::CaptureStderr();
          DebugOutput(platform::Sys("after the hand-off\n"));
          stderrText = testing::internal::GetCapturedStderr();
          tab = log->Tab(log->DefaultTab())->Lines();
        },
        exitCode, "-H=1de7"));
    EXPECT_EQ(exitCode, 0) << boxes.LastText();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(stderrText, "after the hand-off\n");
    ASSERT_GE(tab.size(), 2u);
    EXPECT_EQ(tab[tab.size() - 2], "after the hand-off");

    if (!c.mode) continue;
    const std::vector<Received> messages = scene.ide.Messages();
    auto handOff = std::find_if(messages.begin(), messages.end(),
                                [](const Received& m) { return m.message == 0x401; });
    ASSERT_NE(handOff, messages.end());
    EXPECT_EQ(handOff->wParam, 12);
    EXPECT_EQ(handOff->lParam, 0);
    EXPECT_EQ(handOff->mode, "600");
    EXPECT_EQ(handOff->text, "sys\\a.qev");
  }
}

}  // namespace
