// Runs of the built omrelrun, headless, in generated game folders: start-up, the single
// instance, the patch module, plug-in modules and their binding, library calls, exit and reset.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/dual_boot.h"
#include "app/libraries/libraries.h"
#include "app/main_system.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "platform/win32only/registry.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "support/debug_file_writer.h"
#include "support/ex_writer.h"
#include "support/picture_writers.h"
#include "support/qnt_writer.h"
#include "support/required_deps.h"
#include "support/scoped_env.h"
#include "support/temp_home.h"
#include "vm/vm_data_type.h"

namespace {

using apptest::BoxText;
using apptest::GameFolder;
using apptest::RunGame;
using apptest::RunResult;
using omrtest::Label;
using omrtest::ProgramWriter;
using namespace halm3vm;

// A system call that never exists: its report proves that the program ran this far.
const char kMarkerBox[] = "【 CALLSYS 】\n番号3は実装されてません";
void EmitMarker(ProgramWriter& w) { w.Emit("CALLSYS", {3}); }

std::string Ini(const std::string& gameName, const std::string& bootName,
                const std::string& extra = {}) {
  return omrtest::StartIniBody(gameName, bootName, extra);
}

// The int on top of the stack compared with expected: "ok: label" or "wrong: label" in a box.
void EmitExpectInt(ProgramWriter& w, int32_t expected, const std::string& label) {
  static int s_count = 0;
  std::string wrong = "wrong" + std::to_string(++s_count);
  std::string done = "done" + std::to_string(s_count);
  w.Emit("PUSH", {expected});
  w.Emit("EQ");
  w.Emit("JUMPZ", {Label(wrong)});
  omrtest::EmitMsgBox(w, "ok: " + label);
  w.Emit("JUMP", {Label(done)});
  w.PlaceLabel(wrong);
  omrtest::EmitMsgBox(w, "wrong: " + label);
  w.PlaceLabel(done);
}

// A program that only runs the marker, then exits.
ProgramWriter MarkerProgram() {
  ProgramWriter w;
  int main = omrtest::BeginMainFunction(w);
  EmitMarker(w);
  omrtest::EndMainWithExit(w, main);
  return w;
}

// A run started without XDG_RUNTIME_DIR (a terminal by su or ssh), ended by SIGTERM should the
// game run.
RunResult RunWithoutRuntimeFolder(const std::filesystem::path& program,
                                  const std::filesystem::path& folder,
                                  const std::vector<std::string>& args = {}) {
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  unsetenv("XDG_RUNTIME_DIR");
  apptest::SignalOn end{"ready", SIGTERM};
  RunResult run = apptest::RunProgram(program, folder, args, 60, &end);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  return run;
}

/* ===== start-up ===== */

TEST(RunGameTest, UnknownIniKeysAreReportedAndStartUpGoesOn) {
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(Ini("G", "RunGameUnknownKey", "Foo = 1\n")));
  ASSERT_TRUE(game.WriteProgram(MarkerProgram()));
  RunResult run = RunGame(game.Path());
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  // The key, its "=" and its value are each an unknown token.
  for (const char* token : {"Foo", "=", "1"}) {
    EXPECT_TRUE(run.HasBox(
        "error", std::string("ＩＮＩファイルに解析不能な記号【 ") + token + " 】が見つかりました"))
        << token << "\n"
        << run.errorText;
  }
  EXPECT_TRUE(run.HasBox("vmerror", BoxText(kMarkerBox))) << run.errorText;
}

TEST(RunGameTest, MissingIniEndsWithItsMessageAndZero) {
  GameFolder game;
  RunResult run = RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  ASSERT_EQ(run.BoxLines().size(), 1u) << run.errorText;
  EXPECT_NE(run.BoxLines()[0].find("OmrelStart.ini 】の読み込みに失敗しました"), std::string::npos)
      << run.errorText;
}

// A debug-information file that is there but cannot be used stops the start-up with a box naming
// the file and the fault, and the run ends with a failure status instead of quietly.
TEST(RunGameTest, ARefusedDebugFileIsNamedWithItsFaultAndFailsTheRun) {
  omrtest::DebugFileWriter debug;
  debug.sources = {{"main.src", "int main() {\n}\n"}};
  debug.varSourceGroups = {{}};
  const std::vector<uint8_t> whole = debug.File();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* fault;
  } cases[] = {
      {"truncated", std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)),
       "ファイルが壊れているか、途中で切れています"},
      {"another kind of file",
       {'M', 'Z', 0, 0, 3, 0, 0, 0},
       "デバッグ情報ファイルの形式ではありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolder game;
    ASSERT_TRUE(game.WriteIni(Ini("G", "RunGameDebugFileRefused")));
    ASSERT_TRUE(game.WriteProgram(MarkerProgram()));
    std::ofstream(game.Path() / "code.DebugA", std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    RunResult run = RunGame(game.Path());
    ASSERT_FALSE(run.timedOut) << run.errorText;
    EXPECT_EQ(run.exitCode, halm0::CMainSystem::kStartFailedStatus) << run.errorText;
    ASSERT_EQ(run.BoxLines().size(), 1u) << run.errorText;
    EXPECT_EQ(run.BoxLines()[0].rfind("MessageBox[error] ", 0), 0u) << run.BoxLines()[0];
    // The file is named as the host names it.
    const std::string hostPath = (game.Path() / "code.DebugA").string();
    EXPECT_NE(run.BoxLines()[0].find("デバッグ情報ファイル【 " + hostPath +
                                     " 】\\nの読み込みに失敗しました\\n" + c.fault),
              std::string::npos)
        << run.BoxLines()[0];
  }
}

// A view the host cannot open a window for ends the start-up before the script, with a box
// saying so and a failure status; window settings kept from an earlier run stay.
TEST(RunGameTest, AWindowTheHostCannotMakeFailsTheStartWithItsReason) {
  struct Case {
    const char* key;
    int32_t value;
  } cases[] = {{"ViewWidth", 16385},   {"ViewHeight", 16385},     {"ViewWidth", 100000},
               {"ViewHeight", 100000}, {"ViewWidth", 2147483647}, {"ViewHeight", 2147483647}};
  for (const Case& c : cases) {
    const std::string size = std::string(c.key) + " = " + std::to_string(c.value);
    SCOPED_TRACE(size);
    GameFolder game;
    const std::string name = "WindowTooLarge" + std::to_string(c.value) + c.key;
    const bool wide = std::string(c.key) == "ViewWidth";
    const int32_t width = wide ? c.value : 480, height = wide ? 640 : c.value;
    ASSERT_TRUE(game.WriteIni(Ini(name, name,
                                  "ViewWidth = " + std::to_string(width) +
                                      "\nViewHeight = " + std::to_string(height) + "\n")));
    ASSERT_TRUE(game.WriteProgram(MarkerProgram()));
    // A first run of the same game with a view that fits leaves its window settings.
    GameFolder fits;
    ASSERT_TRUE(fits.WriteIni(Ini(name, name)));
    ASSERT_TRUE(fits.WriteProgram(MarkerProgram()));
    ASSERT_EQ(RunGame(fits.Path()).exitCode, 0);
    ASSERT_TRUE(apptest::WindowSettingsWritten(name));

    RunResult run = RunGame(game.Path());
    ASSERT_FALSE(run.timedOut) << run.errorText;
    EXPECT_EQ(run.exitCode, halm0::CMainSystem::kStartFailedStatus) << run.errorText;
    EXPECT_EQ(run.BoxLines(),
              (std::vector<std::string>{"MessageBox[error] " + name + ": " +
                                        BoxText("メインウィンドウの作成に失敗しました\n"
                                                "ViewWidth = " +
                                                std::to_string(width) +
                                                ", ViewHeight = " + std::to_string(height))}))
        << run.errorText;
    EXPECT_TRUE(apptest::WindowSettingsWritten(name)) << "the earlier run's settings are kept";
  }
}

// A chunk of a program body: its tag, then the words as they stand.
std::vector<uint8_t> RawChunk(std::string_view tag, std::initializer_list<int32_t> words) {
  std::vector<uint8_t> bytes(tag.begin(), tag.end());
  for (int32_t word : words)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(uint32_t(word) >> shift));
  return bytes;
}

// A start-up that fails after telling the user why ends with the failure status, whatever step
// failed; the same game with nothing wrong ends with 0.
TEST(RunGameTest, AStartThatFailsAfterSayingWhyEndsWithTheFailureStatus) {
  const int kFailed = halm0::CMainSystem::kStartFailedStatus;
  // A program whose counts ask for far more than the file holds.
  const auto oversized = [](std::string_view tag, std::initializer_list<int32_t> words) {
    return [tag = std::string(tag), words = std::vector<int32_t>(words)](const GameFolder& game) {
      std::vector<uint8_t> body = MarkerProgram().Chunk("VERS");
      std::vector<uint8_t> chunk = RawChunk(tag, {});
      for (int32_t word : words) {
        std::vector<uint8_t> one = RawChunk("", {word});
        chunk.insert(chunk.end(), one.begin(), one.end());
      }
      body.insert(body.end(), chunk.begin(), chunk.end());
      return ProgramWriter::WriteBytes(game.Path() / "code.zub", ProgramWriter::Pack(body));
    };
  };
  // The first run removes its own program file and resets: the next run cannot start.
  const auto resetWithoutProgram = [](const GameFolder& game) {
    ProgramWriter w;
    const int files = apptest::DeclareLibrary(w, fileoperation::FileOperationLibrary());
    int main = omrtest::BeginMainFunction(w);
    w.Emit("S_PUSH", {w.AddString("code.zub")});
    w.Emit("CALLHLL",
           {files, apptest::FunctionIndex(fileoperation::FileOperationLibrary(), "RemoveFile")});
    w.Emit("POP");
    omrtest::EmitMsgBox(w, "first run");
    w.Emit("CALLSYS", {5});   // system.Reset
    w.Emit("CALLSYS", {20});  // the pump answers false: the run ends
    omrtest::EndMainWithExit(w, main);
    return game.WriteProgram(w);
  };
  struct Case {
    const char* what;
    std::string iniExtra;                           // appended to a good ini
    std::function<bool(const GameFolder&)> change;  // after the marker program is written
    std::string box;                                // in a box of the run (UTF-8, "\\n")
    int status;
  };
  const Case cases[] = {
      {"nothing wrong", "", {}, BoxText(kMarkerBox), 0},
      {"a program file of 0 bytes", "",
       [](const GameFolder& game) {
         return ProgramWriter::WriteBytes(game.Path() / "code.zub", {});
       },
       "VMの初期化に失敗しました", kFailed},
      {"a FUNC count of 0x7FFFFFFF", "", oversized("FUNC", {0x7FFFFFFF, 0}),
       "VMの初期化に失敗しました", kFailed},
      {"a STR0 count of 0x7FFFFFFF", "", oversized("STR0", {0x7FFFFFFF}),
       "VMの初期化に失敗しました", kFailed},
      {"a GLOB count of 0x7FFFFFFF", "", oversized("GLOB", {0x7FFFFFFF}),
       "VMの初期化に失敗しました", kFailed},
      {"a CODE size of 0x7FFFFFFF", "", oversized("CODE", {0x7FFFFFFF}), "VMの初期化に失敗しました",
       kFailed},
      {"an absolute CodeName that cannot be read",
       "CodeName = \"/nonexistent-omrelrun-folder/code.zub\"\n",
       {},
       "VMの初期化に失敗しました",
       kFailed},
      {"an ini line of 50 MB that never closes its quote",
       "RegName = \"" + std::string(50 << 20, 'x') + "\n",
       {},
       "OmrelStart.ini 】解析エラー",
       kFailed},
      {"a SaveFolder outside the save folder",
       "SaveFolder = \"../../Saves\"\n",
       {},
       "OmrelStart.ini 】解析エラー",
       kFailed},
      {"an ini that is a folder", "",
       [](const GameFolder& game) {
         std::error_code ec;
         std::filesystem::remove(game.Path() / "OmrelStart.ini", ec);
         return std::filesystem::create_directory(game.Path() / "OmrelStart.ini", ec);
       },
       "OmrelStart.ini 】の読み込みに失敗しました", kFailed},
      {"a plug-in module that cannot be loaded",
       "LoadDLL = { \"NoSuch.dll\" }\n",
       {},
       "コンポーネントの初期化に失敗しました",
       kFailed},
      {"a main EX file that cannot be parsed", "",
       [](const GameFolder& game) {
         return ProgramWriter::WriteBytes(game.Path() / "code.ex", {'n', 'o', 't', ' ', 'E', 'X'});
       },
       "外部定義ファイルの解析に失敗しました。", kFailed},
      {"a reset whose next run cannot start", "", resetWithoutProgram, "VMの初期化に失敗しました",
       kFailed},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolder game;
    const std::string name = "StartStatus" + std::to_string(++number);
    ASSERT_TRUE(game.WriteIni(Ini(name, name, c.iniExtra)));
    ASSERT_TRUE(game.WriteProgram(MarkerProgram()));
    if (c.change) ASSERT_TRUE(c.change(game));
    RunResult run = RunGame(game.Path());
    ASSERT_FALSE(run.timedOut) << run.errorText.substr(0, 2000);
    EXPECT_EQ(run.exitCode, c.status) << run.errorText.substr(0, 2000);
    bool shown = false;
    for (const std::string& line : run.BoxLines())
      shown = shown || line.find(c.box) != std::string::npos;
    EXPECT_TRUE(shown) << c.box << "\n" << run.errorText.substr(0, 2000);
  }
}

TEST(RunGameTest, SecondInstanceReportsAndExitsZero) {
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(Ini("G", "RunGameSecond")));
  ASSERT_TRUE(game.WriteProgram(MarkerProgram()));
  {
    // The first instance: the same lock the runtime takes, held by this process.
    halm0::CDualBoot first;
    ASSERT_TRUE(first.Create("RunGameSecond"));
    RunResult run = RunGame(game.Path());
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    EXPECT_TRUE(run.HasBox("error", BoxText("『G』は、\n既に起動しています"))) << run.errorText;
    EXPECT_FALSE(run.HasBox("vmerror", BoxText(kMarkerBox))) << "the program must not run";
  }
  // Once the first instance has gone, the game starts.
  RunResult run = RunGame(game.Path());
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_TRUE(run.HasBox("vmerror", BoxText(kMarkerBox))) << run.errorText;
}

// The single-instance lock lives with the save folder: a run started without XDG_RUNTIME_DIR (a
// terminal by su or ssh) sees a run of the same game started with it (a desktop session), says
// so and ends 0 without running the game. A holder killed with SIGKILL leaves no lock behind.
TEST(RunGameTest, RunsOfOneGameSeeEachOtherWhateverTheirRuntimeFolder) {
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(Ini("Both", "RunGameBothEnvironments")));
  ASSERT_TRUE(game.WriteProgram(omrtest::PumpingProgram({"ready"})));
  RunResult second;
  apptest::SignalOn killFirst{"ready", SIGKILL};
  killFirst.atSignal = [&](pid_t) {
    second = RunWithoutRuntimeFolder(apptest::kOmrelrun, game.Path());
  };
  const RunResult first = apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, 120, &killFirst);
  ASSERT_TRUE(first.signalled) << first.errorText;
  EXPECT_EQ(first.endSignal, SIGKILL);
  ASSERT_FALSE(second.timedOut);
  EXPECT_EQ(second.exitCode, 0) << second.errorText;
  EXPECT_EQ(second.BoxTexts(),
            std::vector<std::string>{BoxText("『Both』は、\n既に起動しています")})
      << second.errorText;
  // The killed holder's lock went with it: the game starts again.
  const RunResult third = RunWithoutRuntimeFolder(apptest::kOmrelrun, game.Path());
  EXPECT_EQ(third.exitCode, 0) << third.errorText;
  EXPECT_EQ(third.BoxTexts(), std::vector<std::string>{"ready"}) << third.errorText;
}

// A save-folder lock file of the user's own with mode 0000 is set to 0600 and holds the lock: a
// second run, started without XDG_RUNTIME_DIR, is refused instead of sharing the first run's saves.
// Run as root, the runs are started without the capabilities that pass over permissions.
TEST(RunGameTest, ALockFileOfNoModeIsMendedAndKeepsASecondRunOut) {
  namespace fs = std::filesystem;
  const fs::path setpriv = "/usr/bin/setpriv";
  const bool asRoot = geteuid() == 0;
  if (asRoot) ASSERT_TRUE(fs::exists(setpriv)) << "setpriv (util-linux) is missing";
  const fs::path program = asRoot ? setpriv : apptest::kOmrelrun;
  const std::vector<std::string> args =
      asRoot ? std::vector<std::string>{"--inh-caps=-dac_override,-dac_read_search",
                                        "--bounding-set=-dac_override,-dac_read_search", "--",
                                        apptest::kOmrelrun.string()}
             : std::vector<std::string>{};
  omrtest::TempHome home;
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(Ini("Sealed", "RunGameSealedLock")));
  ASSERT_TRUE(game.WriteProgram(omrtest::PumpingProgram({"ready"})));
  filesystem::CFilePath documents;
  documents.SetMyDocuments();
  const fs::path saves = platform::ResolvePath(documents.Get()) + "/ZodurUzir/Sealed";
  fs::create_directories(saves);
  const fs::path lock = saves / ".omrelrun-RunGameSealedLock.lock";
  std::ofstream(lock) << "";
  fs::permissions(lock, fs::perms::none);

  RunResult second;
  apptest::SignalOn endFirst{"ready", SIGTERM};
  endFirst.atSignal = [&](pid_t) { second = RunWithoutRuntimeFolder(program, game.Path(), args); };
  const RunResult first = apptest::RunProgram(program, game.Path(), args, 120, &endFirst);
  ASSERT_FALSE(first.timedOut) << first.errorText;
  EXPECT_EQ(first.exitCode, 0) << first.errorText;
  EXPECT_EQ(first.errorText.find("多重起動防止用"), std::string::npos) << first.errorText;
  ASSERT_FALSE(second.timedOut);
  EXPECT_EQ(second.exitCode, 0) << second.errorText;
  EXPECT_EQ(second.BoxTexts(),
            std::vector<std::string>{BoxText("『Sealed』は、\n既に起動しています")})
      << second.errorText;
  EXPECT_EQ(fs::status(lock).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A runtime folder that is a link or another user's is not the lock's: the start ends with the
// lock folder's box and status 3 before the game runs, and nothing is made in the link's target.
TEST(RunGameTest, ARuntimeFolderThatIsNotTheUsersOwnEndsTheStartWithStatus3) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    bool foreign;  // another user's folder (needs root to make); else a link
  };
  bool rootRowsLeft = false;
  for (const Case& c : {Case{"a link", false}, Case{"another user's folder", true}}) {
    SCOPED_TRACE(c.what);
    if (c.foreign && geteuid() != 0) {
      rootRowsLeft = true;  // only root can make another user's folder
      continue;
    }
    omrtest::TempHome home;
    omrtest::TempDir elsewhere;
    const fs::path folder = fs::path(std::getenv("XDG_RUNTIME_DIR")) / "omrelrun";
    if (c.foreign) {
      fs::create_directory(folder);
      fs::permissions(folder, fs::perms::all);
      ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    } else {
      fs::permissions(elsewhere.Path(), fs::perms::all);
      fs::create_directory_symlink(elsewhere.Path(), folder);
    }
    GameFolder game;
    ASSERT_TRUE(game.WriteIni(Ini("G", "RunGameForeignLock")));
    ASSERT_TRUE(game.WriteProgram(MarkerProgram()));
    RunResult run = RunGame(game.Path());
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, halm0::CMainSystem::kStartFailedStatus) << run.errorText;
    EXPECT_TRUE(run.HasBox(
        "error", "多重起動防止用のフォルダ【 " + folder.string() + " 】にファイルを作成できません"))
        << run.errorText;
    EXPECT_FALSE(run.HasBox("vmerror", BoxText(kMarkerBox))) << "the program must not run";
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
    EXPECT_EQ(fs::symlink_status(folder).permissions(), fs::perms::all);
  }
  if (rootRowsLeft) OMR_SKIP_OR_FAIL_FOR_WANT_OF("root, to make another user's folder");
}

// XDG_RUNTIME_DIR naming folders that do not exist yet: under umask 0 they are made private
// all the same, and the game runs.
TEST(RunGameTest, AMissingRuntimeFolderChainIsMadePrivateUnderUmask0) {
  omrtest::TempHome home;
  const std::filesystem::path run = std::getenv("XDG_RUNTIME_DIR");
  omrtest::ScopedEnv runtime("XDG_RUNTIME_DIR", (run / "user/1000").string());
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(Ini("G", "RunGameRuntimeChain")));
  ASSERT_TRUE(game.WriteProgram(MarkerProgram()));
  const mode_t saved = umask(0);
  RunResult result = RunGame(game.Path());
  umask(saved);
  EXPECT_EQ(result.exitCode, 0) << result.errorText;
  EXPECT_TRUE(result.HasBox("vmerror", BoxText(kMarkerBox))) << result.errorText;
  for (const char* part : {"user", "user/1000", "user/1000/omrelrun"}) {
    struct stat st {};
    ASSERT_EQ(lstat((run / part).c_str(), &st), 0) << part;
    EXPECT_EQ(st.st_mode & 07777, mode_t(0700)) << part;
  }
}

// The user's own runtime folder left with a mode the user cannot read (0000, 0300) is set to
// 0700 like any other mode, and the game runs. Run as root, the runtime is started without the
// capabilities that pass over permissions, so that it meets the mode as a user does.
TEST(RunGameTest, AnUnreadableRuntimeFolderOfTheUsersIsSetTo0700AndTheGameRuns) {
  namespace fs = std::filesystem;
  const fs::path setpriv = "/usr/bin/setpriv";
  const bool asRoot = geteuid() == 0;
  if (asRoot) ASSERT_TRUE(fs::exists(setpriv)) << "setpriv (util-linux) is missing";
  for (const mode_t mode : {mode_t(0000), mode_t(0300)}) {
    SCOPED_TRACE(mode);
    omrtest::TempHome home;
    const fs::path folder = fs::path(std::getenv("XDG_RUNTIME_DIR")) / "omrelrun";
    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_EQ(chmod(folder.c_str(), mode), 0);
    GameFolder game;
    ASSERT_TRUE(game.WriteIni(Ini("G", "RunGameUnreadableRuntimeFolder")));
    ASSERT_TRUE(game.WriteProgram(MarkerProgram()));
    const std::vector<std::string> asUser = {"--inh-caps=-dac_override,-dac_read_search",
                                             "--bounding-set=-dac_override,-dac_read_search", "--",
                                             apptest::kOmrelrun.string()};
    RunResult run =
        asRoot ? apptest::RunProgram(setpriv, game.Path(), asUser) : RunGame(game.Path());
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    EXPECT_TRUE(run.HasBox("vmerror", BoxText(kMarkerBox))) << run.errorText;
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0700));
  }
}

TEST(RunGameTest, IniOnlyBesideTheProgramMakesItsFolderTheBaseFolder) {
  GameFolder game, elsewhere;
  ASSERT_TRUE(game.WriteIni(Ini("G", "RunGameProgramFolder")));
  ASSERT_TRUE(game.WriteProgram(MarkerProgram()));
  std::error_code ec;
  std::filesystem::copy_file(apptest::kOmrelrun, game.Path() / "omrelrun", ec);
  ASSERT_FALSE(ec) << ec.message();
  RunResult run = apptest::RunProgram(game.Path() / "omrelrun", elsewhere.Path());
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_TRUE(run.HasBox("vmerror", BoxText(kMarkerBox))) << run.errorText;
}

/* ===== the patch module ===== */

TEST(RunGameTest, PatchModuleTakesTheRunAndGivesTheExitCode) {
  GameFolder game;
  ASSERT_TRUE(game.CopyModule(apptest::kPatchDir / "OmrelRunPatch.so"));
  // No ini is needed: the main system is never made.
  RunResult run = RunGame(game.Path(), {"-D=plugins"});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 7) << run.errorText;
  EXPECT_TRUE(run.BoxLines().empty()) << run.errorText;
}

TEST(RunGameTest, PatchModuleWithoutRunPatchGivesZero) {
  GameFolder game;
  ASSERT_TRUE(game.CopyModule(apptest::kPatchNoExportDir / "OmrelRunPatch.so"));
  ASSERT_TRUE(game.WriteIni(Ini("G", "RunGamePatchNone")));
  ASSERT_TRUE(game.WriteProgram(MarkerProgram()));
  RunResult run = RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_FALSE(run.HasBox("vmerror", BoxText(kMarkerBox))) << "the main system must not run";
}

/* ===== plug-in modules and binding ===== */

TEST(RunGameTest, MissingPluginModuleEndsStartUp) {
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(Ini("G", "RunGameNoModule", "LoadDLL = { \"NoSuch.dll\" }\n")));
  ASSERT_TRUE(game.WriteProgram(MarkerProgram()));
  RunResult run = RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, halm0::CMainSystem::kStartFailedStatus) << run.errorText;
  EXPECT_TRUE(run.HasBox("error", "DLL【 NoSuch.dll 】の読み込みに失敗しました")) << run.errorText;
  EXPECT_TRUE(run.HasBox("error", "コンポーネントの初期化に失敗しました")) << run.errorText;
  EXPECT_FALSE(run.HasBox("vmerror", BoxText(kMarkerBox)));
}

TEST(RunGameTest, MissingExportIsReportedAsLibraryDotFunction) {
  GameFolder game;
  ASSERT_TRUE(
      game.WriteIni(Ini("G", "RunGameMissingExport", "LoadDLL = { \"TestPlugin.dll\" }\n")));
  ASSERT_TRUE(game.CopyModule(apptest::kPluginDir / "TestPlugin.so", "DLL"));
  ProgramWriter w;
  int lib = w.AddLibrary("TestPlugin");
  w.AddLibraryFunction(lib, "AddMixed", VMT_INT, {VMT_INT, VMT_FLOAT, VMT_STRING});
  w.AddLibraryFunction(lib, "Missing", VMT_VOID, {});
  // The C library's function is no export of the plug-in.
  w.AddLibraryFunction(lib, "strlen", VMT_INT, {VMT_STRING});
  int main = omrtest::BeginMainFunction(w);
  EmitMarker(w);
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));
  RunResult run = RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, halm0::CMainSystem::kStartFailedStatus) << run.errorText;
  EXPECT_TRUE(run.HasBox("error", BoxText("以下のHLL関数アドレス取得に失敗しました\n\n"
                                          "TestPlugin.Missing()\nTestPlugin.strlen()\n")))
      << run.errorText;
  EXPECT_FALSE(run.HasBox("vmerror", BoxText(kMarkerBox)));
}

TEST(RunGameTest, SystemExitEndsTheProcessThroughTheWindow) {
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(Ini("ExitGame", "RunGameExit")));
  ProgramWriter w;
  int main = omrtest::BeginMainFunction(w);
  w.Emit("PUSH", {5});  // the int is dropped: the quit code is the window's
  w.Emit("CALLSYS", {0});
  EmitMarker(w);  // never reached
  w.Emit("PUSH", {0});
  w.Emit("RETURN");
  w.EndFunction(main);
  ASSERT_TRUE(game.WriteProgram(w));
  RunResult run = RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_TRUE(run.BoxLines().empty()) << run.errorText;
  // An orderly exit writes the window settings into the settings folder, made at start.
  bool saved = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::getenv("HOME")))
    saved |= entry.path().filename() == "WindowSetting.sav" &&
             entry.path().parent_path().filename() == "SaveData" &&
             entry.path().parent_path().parent_path().filename() == "ExitGame";
  EXPECT_TRUE(saved);
}

TEST(RunGameTest, PluginFunctionGetsIntFloatAndStringArguments) {
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(Ini("G", "RunGamePluginCall", "LoadDLL = { \"TestPlugin\" }\n")));
  ASSERT_TRUE(game.CopyModule(apptest::kPluginDir / "TestPlugin.so", "DLL"));
  ProgramWriter w;
  int lib = w.AddLibrary("TestPlugin");
  int addMixed = w.AddLibraryFunction(lib, "AddMixed", VMT_INT, {VMT_INT, VMT_FLOAT, VMT_STRING});
  int halve = w.AddLibraryFunction(lib, "Halve", VMT_FLOAT, {VMT_FLOAT});
  int positive = w.AddLibraryFunction(lib, "IsPositive", VMT_BOOL, {VMT_INT});
  int main = omrtest::BeginMainFunction(w);
  w.Emit("PUSH", {7});
  w.Emit("F_PUSH", {2.5f});
  w.Emit("S_PUSH", {w.AddString("abc")});
  w.Emit("CALLHLL", {lib, addMixed});
  EmitExpectInt(w, 35, "AddMixed");
  w.Emit("F_PUSH", {9.0f});
  w.Emit("CALLHLL", {lib, halve});
  w.Emit("FTOI");
  EmitExpectInt(w, 4, "Halve");
  w.Emit("PUSH", {3});
  w.Emit("CALLHLL", {lib, positive});
  EmitExpectInt(w, 1, "IsPositive");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));
  RunResult run = RunGame(game.Path());
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  for (const char* label : {"AddMixed", "Halve", "IsPositive"})
    EXPECT_TRUE(run.HasBox("error", std::string("ok: ") + label)) << run.errorText;
}

TEST(RunGameTest, PluginDrawsThroughTheSuppliedSurfaceFactoryAndGraph) {
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(Ini("G", "RunGameSurfaces", "LoadDLL = { \"TestPlugin\" }\n")));
  ASSERT_TRUE(game.CopyModule(apptest::kPluginDir / "TestPlugin.so", "DLL"));
  ProgramWriter w;
  int lib = w.AddLibrary("TestPlugin");
  int added = w.AddLibraryFunction(lib, "AddedPixelSum", VMT_INT, {});
  int main = omrtest::BeginMainFunction(w);
  w.Emit("CALLHLL", {lib, added});
  EmitExpectInt(w, 655, "AddedPixelSum 655");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));
  RunResult run = RunGame(game.Path());
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_TRUE(run.HasBox("error", "ok: AddedPixelSum 655")) << run.errorText;
}

bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

TEST(RunGameTest, PluginDecodesPicturesThroughTheSuppliedDecoder) {
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(Ini("G", "RunGameDecode", "LoadDLL = { \"TestPlugin\" }\n")));
  ASSERT_TRUE(game.CopyModule(apptest::kPluginDir / "TestPlugin.so", "DLL"));
  // Pixel (1, 0) is grey 77 in both pictures, whatever the byte order.
  std::vector<uint8_t> rgba(3 * 2 * 4, 200);
  for (int i = 0; i < 4; ++i) rgba[4 + i] = i < 3 ? 77 : 255;
  omrtest::QntWriter qnt;
  qnt.SetPixels(3, 2, rgba, true, true);
  std::vector<uint8_t> rgb(4 * 3 * 3, 10);
  for (int i = 0; i < 3; ++i) rgb[3 + i] = 77;
  ASSERT_TRUE(WriteFileBytes(game.Path() / "pic.qnt", qnt.Build()));
  ASSERT_TRUE(WriteFileBytes(game.Path() / "pic.png", omrtest::BuildPng(4, 3, 2, 8, rgb)));
  ProgramWriter w;
  int lib = w.AddLibrary("TestPlugin");
  int summary = w.AddLibraryFunction(lib, "DecodeSummary", VMT_INT, {VMT_STRING});
  int main = omrtest::BeginMainFunction(w);
  w.Emit("S_PUSH", {w.AddString("pic.qnt")});
  w.Emit("CALLHLL", {lib, summary});
  EmitExpectInt(w, 302077, "QNT 3x2, pixel 77");
  w.Emit("S_PUSH", {w.AddString("pic.png")});
  w.Emit("CALLHLL", {lib, summary});
  EmitExpectInt(w, 403077, "PNG 4x3, pixel 77");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));
  RunResult run = RunGame(game.Path());
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_TRUE(run.HasBox("error", "ok: QNT 3x2, pixel 77")) << run.errorText;
  EXPECT_TRUE(run.HasBox("error", "ok: PNG 4x3, pixel 77")) << run.errorText;
}

/* ===== built-in libraries ===== */

TEST(RunGameTest, MathAndMainEXFileAnswerScripts) {
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(Ini("G", "RunGameLibraries")));
  std::vector<uint8_t> ex = omrtest::WriteExBinary({{"Speed", omrtest::ExInt(12)}});
  ASSERT_TRUE(ProgramWriter::WriteBytes(game.Path() / "code.ex", ex));

  ProgramWriter w;
  int math = w.AddLibrary("Math");
  // Declared in the library's order: the position is the function number.
  const std::vector<std::pair<const char*, std::vector<int32_t>>> mathFunctions = {
      {"Cos", {VMT_FLOAT}},  {"Sin", {VMT_FLOAT}},
      {"Tan", {VMT_FLOAT}},  {"Sqrt", {VMT_FLOAT}},
      {"Asin", {VMT_FLOAT}}, {"Acos", {VMT_FLOAT}},
      {"Atan", {VMT_FLOAT}}, {"Atan2", {VMT_FLOAT, VMT_FLOAT}},
      {"Abs", {VMT_INT}}};
  for (const auto& [name, params] : mathFunctions)
    w.AddLibraryFunction(math, name, params[0] == VMT_INT ? VMT_INT : VMT_FLOAT, params);
  int mainEx = w.AddLibrary("MainEXFile");
  w.AddLibraryFunction(mainEx, "Reload", VMT_BOOL, {});
  w.AddLibraryFunction(mainEx, "LoadFile", VMT_BOOL, {VMT_STRING});
  w.AddLibraryFunction(mainEx, "GetNumofRow", VMT_INT, {VMT_STRING});
  w.AddLibraryFunction(mainEx, "GetNumofColumn", VMT_INT, {VMT_STRING});
  int getType = w.AddLibraryFunction(mainEx, "GetType", VMT_INT, {VMT_STRING});

  int main = omrtest::BeginMainFunction(w);
  w.Emit("PUSH", {-42});
  w.Emit("CALLHLL", {math, 8});  // Abs
  EmitExpectInt(w, 42, "Math.Abs");
  w.Emit("F_PUSH", {16.0f});
  w.Emit("CALLHLL", {math, 3});  // Sqrt
  w.Emit("FTOI");
  EmitExpectInt(w, 4, "Math.Sqrt");
  w.Emit("S_PUSH", {w.AddString("Speed")});
  w.Emit("CALLHLL", {mainEx, getType});
  EmitExpectInt(w, 1, "MainEXFile.GetType");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));
  RunResult run = RunGame(game.Path());
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  for (const char* label : {"Math.Abs", "Math.Sqrt", "MainEXFile.GetType"})
    EXPECT_TRUE(run.HasBox("error", std::string("ok: ") + label)) << run.errorText;
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The installer's key of the local machine, in the user's store or in a machine's store, tells
// the script that the game is installed; a key under another root or maker does not. The stores
// are only read, and none is made.
TEST(RunGameTest, InstallInfoAnswersFromTheInstallersKeyAndWritesNothing) {
  omrtest::TempHome home;  // a user store of this test's own
  omrtest::TempDir machine;
  // Relative and missing folders are passed over; the last folder holds the machine's store.
  omrtest::ScopedEnv dirs("XDG_CONFIG_DIRS", "relative/xdg:" + (machine.Path() / "none").string() +
                                                 ":" + machine.Path().string());
  const std::filesystem::path userStore = win32only::CRegistry::StorePath();
  const std::filesystem::path machineStore = machine.Path() / "omrelrun" / "registry.ini";
  const std::string userText =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ZodurUzirGames\\Present]\nPath=C:\\Games\\Present\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\ZodurUzirGames\\UserRoot]\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\OtherMaker\\OtherMaker]\n";
  const std::string machineText = "[HKEY_LOCAL_MACHINE\\Software\\ZodurUzirGames\\Machine]\n";

  struct Name {
    const char* name;
    int32_t withStores;  // the answer with both stores there (without any, every answer is 0)
  };
  const Name names[] = {{"Present", 1},  {"PRESENT", 1},    {"Machine", 1},     {"Absent", 0},
                        {"UserRoot", 0}, {"OtherMaker", 0}, {"Present\\Sub", 0}};
  for (const bool stores : {true, false}) {
    SCOPED_TRACE(stores ? "with the stores" : "without a store");
    std::error_code ec;
    std::filesystem::remove(userStore, ec);
    std::filesystem::remove(machineStore, ec);
    if (stores) {
      std::filesystem::create_directories(userStore.parent_path());
      std::filesystem::create_directories(machineStore.parent_path());
      std::ofstream(userStore, std::ios::binary) << userText;
      std::ofstream(machineStore, std::ios::binary) << machineText;
    }
    GameFolder game;
    ASSERT_TRUE(game.WriteIni(Ini("G", "RunGameInstallInfo")));
    ProgramWriter w;
    const int lib = apptest::DeclareLibrary(w, installinfo::InstallInfoLibrary());
    int main = omrtest::BeginMainFunction(w);
    for (const Name& n : names) {
      w.Emit("S_PUSH", {w.AddString(n.name)});
      w.Emit("CALLHLL", {lib, 0});  // ExistInstallKey
      EmitExpectInt(w, stores ? n.withStores : 0, n.name);
    }
    omrtest::EndMainWithExit(w, main);
    ASSERT_TRUE(game.WriteProgram(w));
    RunResult run = RunGame(game.Path());
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    for (const Name& n : names)
      EXPECT_TRUE(run.HasBox("error", std::string("ok: ") + n.name)) << run.errorText;
    if (stores) {
      EXPECT_EQ(ReadWhole(userStore), userText);
      EXPECT_EQ(ReadWhole(machineStore), machineText);
    } else {
      EXPECT_FALSE(std::filesystem::exists(userStore));
      EXPECT_FALSE(std::filesystem::exists(machineStore));
    }
  }
}

// The user's store as editors save it, the installer's key first: after a UTF-8 byte-order mark
// and in UTF-16 of either order after its mark, the key answers; a UTF-16 file without its mark
// answers for nothing and says why, once.
TEST(RunGameTest, InstallInfoReadsTheStoreInEachFormWithTheKeyFirst) {
  const std::string text =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ZodurUzirGames\\Present]\r\nPath=C:\\Games\\Present\r\n";
  const auto utf16 = [&text](bool little) {
    std::string bytes;
    for (char c : text) bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
    int32_t answer;
  } cases[] = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, 1},
      {"UTF-16LE with its mark", "\xFF\xFE" + utf16(true), 1},
      {"UTF-16BE with its mark", "\xFE\xFF" + utf16(false), 1},
      {"UTF-16LE without its mark", utf16(true), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    omrtest::TempHome home;
    omrtest::TempDir machine;  // no machine store
    omrtest::ScopedEnv dirs("XDG_CONFIG_DIRS", machine.Path().string());
    const std::filesystem::path store = win32only::CRegistry::StorePath();
    std::filesystem::create_directories(store.parent_path());
    std::ofstream(store, std::ios::binary) << c.bytes;
    GameFolder game;
    ASSERT_TRUE(game.WriteIni(Ini("G", "RunGameInstallForms")));
    ProgramWriter w;
    const int lib = apptest::DeclareLibrary(w, installinfo::InstallInfoLibrary());
    int main = omrtest::BeginMainFunction(w);
    for (int i = 0; i < 2; ++i) {
      w.Emit("S_PUSH", {w.AddString("Present")});
      w.Emit("CALLHLL", {lib, 0});  // ExistInstallKey
      EmitExpectInt(w, c.answer, "Present " + std::to_string(i));
    }
    omrtest::EndMainWithExit(w, main);
    ASSERT_TRUE(game.WriteProgram(w));
    RunResult run = RunGame(game.Path());
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    EXPECT_TRUE(run.HasBox("error", "ok: Present 0")) << run.errorText;
    EXPECT_TRUE(run.HasBox("error", "ok: Present 1")) << run.errorText;
    const std::string notice =
        "レジストリの代わりのファイル【 " + store.string() + " 】を読めません: ";
    const size_t at = run.errorText.find(notice);
    EXPECT_EQ(at != std::string::npos, c.answer == 0) << run.errorText;
    if (at != std::string::npos)
      EXPECT_EQ(run.errorText.find(notice, at + 1), std::string::npos) << run.errorText;
    EXPECT_EQ(ReadWhole(store), c.bytes);
  }
}

/* ===== reset ===== */

TEST(RunGameTest, ResetRecreatesTheRunAndStartsTheProgramAgain) {
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(Ini("G", "RunGameReset")));
  ProgramWriter w;
  const apptest::ResetOnce reset(w, "runs.vsf");
  int main = omrtest::BeginMainFunction(w);
  reset.EmitJumpIfSecondRun("second");
  omrtest::EmitMsgBox(w, "first run");
  reset.EmitLeaveFileAndReset();
  // Second run: the new VM starts the program from its beginning.
  w.PlaceLabel("second");
  reset.EmitClose();
  omrtest::EmitMsgBox(w, "second run");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));
  RunResult run = RunGame(game.Path());
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> boxes = run.BoxLines();
  ASSERT_EQ(boxes.size(), 2u) << run.errorText;
  EXPECT_NE(boxes[0].find("first run"), std::string::npos);
  EXPECT_NE(boxes[1].find("second run"), std::string::npos);
}

/* ===== the command line and signals ===== */

TEST(RunGameTest, HelpPrintsUsageAndUnknownOptionsAreUsageErrors) {
  GameFolder game;  // no game: the arguments decide before anything starts
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* output;  // expected in standard output (empty: nothing there)
    const char* error;   // expected in standard error (empty: nothing there)
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: omrelrun", ""},
      {{"-h", "--bogus"}, 0, "Usage: omrelrun", ""},
      {{"-D=plugins", "--bogus"}, 2, "", "omrelrun: unknown option '--bogus'"},
      {{"-x"}, 2, "", "unknown option '-x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    RunResult run = apptest::RunGame(game.Path(), c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    if (*c.output)
      EXPECT_NE(run.outputText.find(c.output), std::string::npos) << run.outputText;
    else
      EXPECT_EQ(run.outputText, "");
    if (*c.error)
      EXPECT_NE(run.errorText.find(c.error), std::string::npos) << run.errorText;
    else
      EXPECT_EQ(run.errorText, "");
  }
}

TEST(RunGameTest, TermAndIntEndTheRunAsTheCloseCommandWithoutAsking) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    GameFolder game;
    const std::string name = "Signal" + std::to_string(signal);
    ASSERT_TRUE(game.WriteIni(Ini(name, name)));
    ASSERT_TRUE(game.WriteProgram(omrtest::PumpingProgram({"ready"})));
    apptest::SignalOn on{"ready", signal};
    RunResult run = apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, 60, &on);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    // Only the marker: the quit question is not asked.
    EXPECT_EQ(run.BoxLines().size(), 1u) << run.errorText;
    EXPECT_TRUE(apptest::WindowSettingsWritten(name));
    // The lock went with the run: the game starts again.
    RunResult again = apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, 60, &on);
    EXPECT_EQ(again.exitCode, 0) << again.errorText;
    EXPECT_EQ(again.BoxLines().size(), 1u) << again.errorText;
  }
}

/* ===== the sample game ===== */

TEST(RunGameTest, SampleGamePrintsItsGreeting) {
  GameFolder game;
  ASSERT_TRUE(omrtest::WriteSampleGame(game.Path()));
  RunResult run = RunGame(game.Path());
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  ASSERT_EQ(run.BoxLines().size(), 1u) << run.errorText;
  EXPECT_EQ(run.BoxLines()[0], std::string("MessageBox[error] ") + omrtest::kSampleGameName + ": " +
                                   omrtest::kSampleGreeting);
}

}  // namespace
