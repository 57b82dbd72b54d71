// Runs whose saves fail: the script gets false as ever, the first failure of each kind is said on
// the debug output when it happens (once, naming the file and the reason), and the run goes on
// to its end. A save folder that is a link to nowhere, and a file-size limit under which a write
// fails with EFBIG as on a full disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/settings_files.h"
#include "data/libraries.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "services/text_file/text_file.h"
#include "support/temp_home.h"
#include "vm/vm_data_type.h"

namespace {

using apptest::GameFolder;
using apptest::RunResult;
using omrtest::ProgramWriter;
using namespace halm3vm;

constexpr int kResult = 0;  // the global the saves put their results in

// The host folder a game of that name saves in (the documents folder's, as the installer's
// default setting has it).
std::filesystem::path SaveFolderOf(const std::string& gameName) {
  filesystem::CFilePath documents;
  documents.SetMyDocuments();
  return platform::ResolvePath(documents.Get()) + "/ZodurUzir/" + gameName;
}

// The steps of a game that saves and shows each result.
struct SavingGame {
  ProgramWriter w;
  int vs = -1;
  int common = -1;
  int text = -1;
  int main = -1;

  SavingGame() {
    w.AddGlobal(omrtest::Var("result", VMT_INT));
    vs = apptest::DeclareLibrary(w, vsfile::VSFileLibrary());
    common = apptest::DeclareLibrary(w, commonsystemdata::CommonSystemDataLibrary());
    text = apptest::DeclareLibrary(w, textfile::TextFileLibrary());
    main = omrtest::BeginMainFunction(w);
  }
  void Str(const std::string& text) { w.Emit("S_PUSH", {w.AddString(text)}); }
  void ResultVariable() {
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {kResult});
  }
  void ShowResult() {
    ResultVariable();
    w.Emit("REF");
    apptest::EmitShowInt(w);
  }
  // system.ResumeSave: the result goes to the variable, 1 is pushed.
  void Snapshot(const std::string& file, const std::string& key = "key") {
    Str(key);
    Str(file);
    ResultVariable();
    w.Emit("CALLSYS", {8});
    w.Emit("POP");
    ShowResult();
  }
  // system.GroupSave of group "g": success is pushed.
  void GroupSave(const std::string& file) {
    for (const char* text : {"g", file.c_str(), "key"}) Str(text);
    ResultVariable();
    w.Emit("CALLSYS", {24});
    apptest::EmitShowInt(w);
  }
  void VSCall(const char* name) {
    w.Emit("CALLHLL", {vs, apptest::FunctionIndex(vsfile::VSFileLibrary(), name)});
  }
  // A value file of one int: Close answers whether it was written.
  void ValueFile(const std::string& file) {
    Str(file);
    VSCall("OpenWrite");
    w.Emit("POP");
    w.Emit("PUSH", {1});
    VSCall("WriteInt");
    w.Emit("POP");
    VSCall("Close");
    apptest::EmitShowInt(w);
  }
  void TextCall(const char* name) {
    w.Emit("CALLHLL", {text, apptest::FunctionIndex(textfile::TextFileLibrary(), name)});
  }
  // Each call's answer is shown.
  void ShowVS(const char* name) {
    VSCall(name);
    apptest::EmitShowInt(w);
  }
  void ShowText(const char* name) {
    TextCall(name);
    apptest::EmitShowInt(w);
  }
  // The common data's file, written as the run ends.
  void CommonDataFile(const std::string& file) {
    Str(file);
    w.Emit("CALLHLL", {common, apptest::FunctionIndex(commonsystemdata::CommonSystemDataLibrary(),
                                                      "SetFileName")});
  }
  bool Write(const GameFolder& game) {
    omrtest::EmitMsgBox(w, "went on");
    omrtest::EndMainWithExit(w, main);
    return game.WriteProgram(w);
  }
};

// The lines of standard error that say a save failed: "<kind>の保存に失敗しました【 file 】:
// reason".
std::vector<std::string> FailureLines(const RunResult& run, const std::string& kind) {
  std::vector<std::string> lines;
  for (const std::string& line : run.Lines())
    if (line.rfind(kind + "の保存に失敗しました【 ", 0) == 0) lines.push_back(line);
  return lines;
}

// Runs the game under a file-size limit, started with every signal at its default action as from
// a shell (so that it is not this process that ignores SIGXFSZ).
RunResult RunUnderFileSizeLimit(const GameFolder& game, rlim_t limit) {
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);  // this process writes nothing meanwhile; it is a guard
  rlimit saved{};
  EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = limit;
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const RunResult run = apptest::RunGame(game.Path());
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);
  return run;
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The names under the folder that end in ".tmp" (what an unfinished atomic write leaves).
std::vector<std::string> Temporaries(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".tmp") found.push_back(entry.path().string());
  return found;
}

// Each kind of save fails twice (a save folder that is a link to nowhere; a store and a value file
// in a folder the game does not have): each is said once, as it happens, before the run goes on;
// the script gets false each time.
TEST(FailedSaveRunTest, TheFirstFailureOfEachKindIsSaidWhenItHappens) {
  omrtest::TempHome home;
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("Dangling", "FailedSaveDangling")));
  const std::filesystem::path saveFolder = SaveFolderOf("Dangling");
  std::filesystem::create_directories(saveFolder.parent_path());
  std::filesystem::create_directory_symlink(home.Root() / "gone", saveFolder);
  SavingGame g;
  g.Snapshot("a.sav");
  g.Snapshot("b.sav");
  g.GroupSave("a.grp");
  g.GroupSave("b.grp");
  g.ValueFile("gone\\a.vsf");
  g.ValueFile("gone\\b.vsf");
  omrtest::EmitMsgBox(g.w, "saved");
  g.CommonDataFile("gone\\common.dat");
  ASSERT_TRUE(g.Write(game));

  const RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  const std::vector<std::string> boxes = run.BoxTexts();
  EXPECT_EQ(
      std::vector<std::string>(boxes.begin(), boxes.begin() + std::min<size_t>(8, boxes.size())),
      (std::vector<std::string>{"0", "0", "0", "0", "0", "0", "saved", "went on"}))
      << run.errorText;
  const std::string missing = std::strerror(ENOENT);
  const struct {
    const char* kind;
    std::string file;  // the end of the first failed file's path
  } kinds[] = {
      {"レジュームセーブ", "/a.sav"},
      {"グループセーブ", "/a.grp"},
      {"値ファイル", "gone/a.vsf"},
      {"セーブファイル", "gone/common.dat"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    const std::vector<std::string> lines = FailureLines(run, k.kind);
    ASSERT_EQ(lines.size(), 1u) << run.errorText;
    EXPECT_NE(lines[0].find(k.file + " 】: " + missing), std::string::npos) << lines[0];
  }
  // Said when it happened: the snapshot's line comes before the box of its result.
  const std::vector<std::string> all = run.Lines();
  const auto at = [&](const std::string& start) {
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].rfind(start, 0) == 0) return i;
    return all.size();
  };
  EXPECT_LT(at("レジュームセーブの保存に失敗しました"), at("MessageBox[error]"));
  EXPECT_LT(at("値ファイルの保存に失敗しました"), at("MessageBox[error] Dangling: saved"));
  // The single-instance lock could not go there either: said, and the run went on.
  EXPECT_LT(at("多重起動防止用のファイル【 " +
               (saveFolder / ".omrelrun-FailedSaveDangling.lock").string() +
               " 】を使えません: " + missing),
            all.size())
      << run.errorText;
}

// Under a file-size limit a save past it fails with EFBIG (the limit's signal is ignored, as it
// would otherwise end the run): the script gets false, the failure is said, the run goes on and
// ends with status 0, and the settings, which fit, are written. The run starts with every signal
// at its default action, as from a shell, so that it is not this process that ignores it.
TEST(FailedSaveRunTest, AWritePastTheFileSizeLimitFailsAsOnAFullDiskAndTheRunGoesOn) {
  omrtest::TempHome home;
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("Limited", "FailedSaveLimited")));
  // A key of 32 KiB that packs to far more than the limit: the snapshot keeps it.
  std::mt19937 random(7);
  std::string key(32768, ' ');
  for (char& c : key) c = char('!' + random() % 90);
  constexpr rlim_t kLimit = 8192;
  SavingGame g;
  g.Snapshot("big.sav", key);
  g.Snapshot("small.sav");
  ASSERT_TRUE(g.Write(game));

  const RunResult run = RunUnderFileSizeLimit(game, kLimit);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.endSignal, 0) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_EQ(run.BoxTexts(), (std::vector<std::string>{"0", "1", "went on"})) << run.errorText;
  const std::vector<std::string> lines = FailureLines(run, "レジュームセーブ");
  ASSERT_EQ(lines.size(), 1u) << run.errorText;
  EXPECT_NE(lines[0].find("/big.sav 】: " + std::string(std::strerror(EFBIG))), std::string::npos)
      << lines[0];
  EXPECT_TRUE(apptest::WindowSettingsWritten("Limited"));
}

// Under a 64 KiB file-size limit: a text file whose write fails keeps its old 200,000 bytes,
// its Close answers false and the failure is said once; a value file whose Close fails leaves
// the value-file calls after it working (the next OpenWrite, Close and OpenRead answer true).
TEST(FailedSaveRunTest, AFailedTextOrValueFileKeepsTheOldFileAndTheCallsAfterItWork) {
  omrtest::TempHome home;
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("Cut", "FailedSaveCut")));
  std::string old(200000, ' ');
  for (size_t i = 0; i < old.size(); ++i) old[i] = char('a' + i % 26);
  WriteFileBytes(game.Path() / "notes.txt", old);
  SavingGame g;
  g.Str("notes.txt");
  g.ShowText("OpenWrite");
  g.Str(std::string(100000, 'n'));
  g.ShowText("Write");
  g.ShowText("Close");
  g.Str("big.vsf");
  g.ShowVS("OpenWrite");
  g.Str(std::string(100000, 'v'));
  g.VSCall("WriteString");
  g.w.Emit("POP");
  g.ShowVS("Close");
  g.Str("small.vsf");
  g.ShowVS("OpenWrite");
  g.w.Emit("PUSH", {7});
  g.VSCall("WriteInt");
  g.w.Emit("POP");
  g.ShowVS("Close");
  g.Str("small.vsf");
  g.ShowVS("OpenRead");
  ASSERT_TRUE(g.Write(game));

  const RunResult run = RunUnderFileSizeLimit(game, 65536);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_EQ(run.BoxTexts(),
            (std::vector<std::string>{"1", "0", "0", "1", "0", "1", "1", "1", "went on"}))
      << run.errorText;
  EXPECT_EQ(FileBytes(game.Path() / "notes.txt"), old);
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "big.vsf"));
  EXPECT_TRUE(std::filesystem::exists(game.Path() / "small.vsf"));
  EXPECT_EQ(Temporaries(game.Path()), std::vector<std::string>{});
  const std::string tooLarge = std::strerror(EFBIG);
  for (const auto& [kind, file] :
       {std::pair<const char*, const char*>{"テキストファイル", "notes.txt"},
        {"値ファイル", "big.vsf"}}) {
    SCOPED_TRACE(kind);
    const std::vector<std::string> lines = FailureLines(run, kind);
    ASSERT_EQ(lines.size(), 1u) << run.errorText;
    EXPECT_NE(lines[0].find("【 " + std::string(file) + " 】: " + tooLarge), std::string::npos)
        << lines[0];
  }
}

// The settings folder of the game named `name` under HOME (the folder a run writes
// WindowSetting.sav to), or empty.
std::filesystem::path SettingsFolderOf(const std::string& name) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::getenv("HOME")))
    if (entry.path().filename() == halm0::CWindowSetting::kFileName &&
        entry.path().parent_path().parent_path().filename() == name)
      return entry.path().parent_path();
  return {};
}

// The window settings a run starts with are taken out of their place for the run. An end whose
// write fails (a file-size limit below the file's 50 bytes, as a full disk) puts the file the run
// started from back, whole; a run that crashed starts the next one with defaults, and the copy
// it left aside is gone after that run.
TEST(FailedSaveRunTest, WindowSettingsSurviveAFailedWriteAtTheEndButNotACrash) {
  omrtest::TempHome home;
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("Settled", "FailedSaveSettled")));
  // A run that ends at once, and one that holds the run until it is killed.
  SavingGame ends;
  ASSERT_TRUE(ends.Write(game));
  omrtest::ProgramWriter holds;
  const int main = omrtest::BeginMainFunction(holds);
  omrtest::EmitMsgBox(holds, "in state");
  omrtest::EmitPumpForever(holds);
  omrtest::EndMainWithExit(holds, main);
  ASSERT_EQ(apptest::RunGame(game.Path()).exitCode, 0);
  const std::filesystem::path folder = SettingsFolderOf("Settled");
  ASSERT_FALSE(folder.empty());
  const std::filesystem::path file = folder / halm0::CWindowSetting::kFileName;
  // Settings of the player's own: setting 6 off (on by default).
  halm0::CWindowSetting own;
  own.m_setting6 = false;
  ASSERT_TRUE(own.Save(folder.string() + "/"));
  const std::string ownBytes = FileBytes(file);
  const auto names = [&folder] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename().string().find("WindowSetting") != std::string::npos)
        found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };

  const RunResult full = RunUnderFileSizeLimit(game, 49);
  ASSERT_FALSE(full.timedOut);
  EXPECT_EQ(full.exitCode, 0) << full.errorText;
  EXPECT_NE(full.errorText.find("WindowSetting.sav 】\\nの保存に失敗しました"), std::string::npos)
      << full.errorText;
  EXPECT_EQ(FileBytes(file), ownBytes);
  EXPECT_EQ(names(), std::vector<std::string>{"WindowSetting.sav"});

  // A crash (SIGKILL) while the run holds the settings.
  ASSERT_TRUE(game.WriteProgram(holds));
  const apptest::SignalOn kill{"in state", SIGKILL, {}, 0, 30};
  const RunResult crashed = apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, 120, &kill);
  ASSERT_TRUE(crashed.signalled) << crashed.errorText;
  EXPECT_EQ(crashed.endSignal, SIGKILL) << crashed.errorText;
  EXPECT_FALSE(std::filesystem::exists(file));
  ASSERT_TRUE(game.WriteProgram(ends.w));
  ASSERT_EQ(apptest::RunGame(game.Path()).exitCode, 0);
  halm0::CWindowSetting next;
  ASSERT_TRUE(next.Load(folder.string() + "/"));
  EXPECT_TRUE(next.m_setting6) << "the run after the crash started with defaults";
  EXPECT_EQ(names(), std::vector<std::string>{"WindowSetting.sav"});
}

}  // namespace
