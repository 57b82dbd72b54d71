// A run ended while its script writes a value file and a text file, value by value: a signal
// (after the second the termination waits for the files) leaves both old files as they were, and
// says each dropped write once as a failed save of its kind; a script that ends by itself with
// its files still open has them written, as it always had.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/run_game_util.h"
#include "app/script_steps.h"
#include "data/libraries.h"
#include "services/text_file/text_file.h"
#include "support/temp_home.h"

namespace {

using omrtest::Label;
using omrtest::ProgramWriter;

constexpr char kInState[] = "in state";
constexpr int32_t kSysSleep = 21;
constexpr char kLine[] = "0123456789\n";
constexpr int kHangGuardSeconds = 15;

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opens loop.vsf and loop.txt, shows the box, then writes an int and a line to each, for good
// (a millisecond's sleep between, which a signal cuts short) or `times` times before it exits
// with both still open.
ProgramWriter Program(int times) {
  ProgramWriter w;
  const hll::LibraryTable& vsTable = vsfile::VSFileLibrary();
  const hll::LibraryTable& textTable = textfile::TextFileLibrary();
  const int vs = apptest::DeclareLibrary(w, vsTable);
  const int text = apptest::DeclareLibrary(w, textTable);
  const int main = omrtest::BeginMainFunction(w);
  const auto call = [&w](int lib, const hll::LibraryTable& table, const char* name) {
    w.Emit("CALLHLL", {lib, apptest::FunctionIndex(table, name)});
    w.Emit("POP");
  };
  w.Emit("S_PUSH", {w.AddString("loop.vsf")});
  call(vs, vsTable, "OpenWrite");
  w.Emit("S_PUSH", {w.AddString("loop.txt")});
  call(text, textTable, "OpenWrite");
  omrtest::EmitMsgBox(w, kInState);
  const auto writeBoth = [&] {
    w.Emit("PUSH", {1});
    call(vs, vsTable, "WriteInt");
    w.Emit("S_PUSH", {w.AddString(kLine)});
    call(text, textTable, "Write");
  };
  if (times > 0) {
    for (int i = 0; i < times; ++i) writeBoth();
  } else {
    w.PlaceLabel("loop");
    writeBoth();
    w.Emit("PUSH", {1});
    w.Emit("CALLSYS", {kSysSleep});
    w.Emit("JUMP", {Label("loop")});
  }
  omrtest::EndMainWithExit(w, main);
  return w;
}

std::vector<std::string> LinesStartingWith(const apptest::RunResult& run,
                                           const std::string& start) {
  std::vector<std::string> lines;
  for (const std::string& line : run.Lines())
    if (line.rfind(start, 0) == 0) lines.push_back(line);
  return lines;
}

std::vector<std::string> Temporaries(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".tmp") found.push_back(entry.path().string());
  return found;
}

TEST(UnfinishedWriteTest, ASignalDropsTheOpenFilesAndAnEndByTheScriptWritesThem) {
  const std::string oldValues = "old values";
  const std::string oldText = "old text\r\n";
  struct Case {
    const char* name;
    int signal;  // 0: the script ends by itself
  } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"exit", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    omrtest::TempHome home;
    apptest::GameFolder game;
    ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("Unfinished", "UnfinishedWrite")));
    ASSERT_TRUE(game.WriteProgram(Program(c.signal != 0 ? 0 : 3)));
    std::ofstream(game.Path() / "loop.vsf", std::ios::binary) << oldValues;
    std::ofstream(game.Path() / "loop.txt", std::ios::binary) << oldText;
    const apptest::SignalOn on{kInState, c.signal, {}, 300, kHangGuardSeconds};
    const apptest::RunResult run = apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, 120,
                                                       c.signal != 0 ? &on : nullptr);
    ASSERT_FALSE(run.timedOut) << run.errorText;
    EXPECT_EQ(run.exitCode, 0) << "ended by signal " << run.endSignal << "\n" << run.errorText;
    EXPECT_EQ(Temporaries(game.Path()), std::vector<std::string>{});
    const std::vector<std::string> values =
        LinesStartingWith(run, "値ファイルの保存に失敗しました【 ");
    const std::vector<std::string> texts =
        LinesStartingWith(run, "テキストファイルの保存に失敗しました【 ");
    if (c.signal == 0) {
      std::string written("VSF\0\0\0\0\0", 8);
      for (int i = 0; i < 3; ++i) written += std::string("\x01\x01\0\0\0", 5);
      EXPECT_EQ(FileBytes(game.Path() / "loop.vsf"), written);
      EXPECT_EQ(FileBytes(game.Path() / "loop.txt"), "0123456789\r\n0123456789\r\n0123456789\r\n");
      EXPECT_EQ(values, std::vector<std::string>{}) << run.errorText;
      EXPECT_EQ(texts, std::vector<std::string>{}) << run.errorText;
      continue;
    }
    ASSERT_TRUE(run.signalled) << run.errorText;
    EXPECT_EQ(FileBytes(game.Path() / "loop.vsf"), oldValues);
    EXPECT_EQ(FileBytes(game.Path() / "loop.txt"), oldText);
    const std::string canceled = std::string(" 】: ") + std::strerror(ECANCELED);
    ASSERT_EQ(values.size(), 1u) << run.errorText;
    EXPECT_NE(values[0].find("【 loop.vsf" + canceled), std::string::npos) << values[0];
    ASSERT_EQ(texts.size(), 1u) << run.errorText;
    EXPECT_NE(texts[0].find("【 loop.txt" + canceled), std::string::npos) << texts[0];
  }
}

}  // namespace
