// System calls in generated programs: boxes and debug output, exit, values the runtime answers,
// file checks, the save store with names kept inside the save folder, and unknown numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vm/memory_file.h"
#include "vm_run_util.h"

using namespace halm3vm;

namespace {

using vmtest::VMRun;

// A test here writes a small program through run.w, runs it on the VM and compares the value
// stack, the message boxes, the debug output or the disk with what the call must leave behind. The
// order is fixed: BeginMain, the emitted instructions, EndMain, then RunToFrame, or Start and Run,
// which execute them. Arguments are pushed ahead of CALLSYS, whose operand picks the call, and
// RunToFrame hands back the cells still on the stack. PushText enters a text in the program's
// string table and emits the push of its index.
void PushText(VMRun& run, const std::string& text) {
  run.w.Emit("S_PUSH", {run.w.AddString(text)});
}

void Touch(const std::filesystem::path& path, const std::string& bytes = "x") {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so a comparison tells it apart only from
// non-empty content.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The lone percent sign and the %s would come out changed if the text were used as a printf
// format. The call leaves its argument in place: the one cell on the stack still names the same
// text.
TEST(SystemCallTest, MsgBoxShowsTheTextAsItStandsAndKeepsThePage) {
  VMRun run;
  run.BeginMain();
  PushText(run, "50% off\n%s");
  run.w.Emit("CALLSYS", {7});
  run.EndMain();
  const std::vector<int32_t> stack = run.RunToFrame();
  ASSERT_EQ(stack.size(), 1u);
  EXPECT_EQ(run.Text(stack[0]), "50% off\n%s");
  ASSERT_EQ(run.boxes.Count(), 1u);
  EXPECT_EQ(run.boxes.Last().kind, platform::MessageBoxKind::kError);
  EXPECT_EQ(run.boxes.LastText(), "50% off\n%s");
}

// However long, the text reaches the box whole.
TEST(SystemCallTest, MsgBoxShowsAMebibyteTextWhole) {
  std::string text;
  // Numbered lines differ from one another, so a piece dropped or repeated on the way shows in the
  // comparison. The last line may overshoot, and the resize then cuts the text to exactly 1048576
  // bytes.
  for (int line = 0; text.size() < (1u << 20); ++line)
    text += "Line " + std::to_string(line) + " of many words that the box shows\n";
  text.resize(1u << 20);
  VMRun run;
  run.BeginMain();
  PushText(run, text);
  run.w.Emit("CALLSYS", {7});
  run.EndMain();
  run.RunToFrame();
  ASSERT_EQ(run.boxes.Count(), 1u);
  EXPECT_EQ(run.boxes.LastText(), text);
}

TEST(SystemCallTest, OutputWritesOnlyInDebugMode) {
  {
    VMRun run;  // not debug mode: not even the page is looked at
    run.BeginMain();
    // 9999 is not a live page. Looking it up would raise the report seen in the second half; here
    // it just stays on the stack.
    run.w.Emit("PUSH", {9999});
    run.w.Emit("CALLSYS", {6});
    run.EndMain();
    EXPECT_EQ(run.RunToFrame(), std::vector<int32_t>{9999});
    EXPECT_EQ(run.boxes.Count(), 0u);
  }
  VMRun run;
  run.m_main.m_debugMode = true;
  run.m_main.m_debugFunctionCount = 1;
  omrtest::DebugCapture debug;
  run.BeginMain();
  PushText(run, "trace line");
  run.w.Emit("CALLSYS", {6});
  run.w.Emit("PUSH", {9999});
  run.w.Emit("CALLSYS", {6});
  run.EndMain();
  run.RunToFrame();
  EXPECT_TRUE(debug.Contains("trace line"));
  EXPECT_EQ(run.boxes.LastText(), "ページの取得に失敗１:9999：命令コード【 system.Output 】");
}

TEST(SystemCallTest, ExitAsksTheWindowToCloseAndStopsTheScript) {
  VMRun run;
  run.m_main.m_pump = [](int) { return false; };  // the window is closed by then
  run.BeginMain();
  run.w.Emit("PUSH", {3});
  run.w.Emit("CALLSYS", {0});
  run.w.Emit("PUSH", {77});  // never runs
  run.EndMain();
  ASSERT_TRUE(run.Start());
  // Run still answers true for a script that ended through exit; it is IsStopped that tells the
  // script is over.
  EXPECT_TRUE(run.vm().Run());
  EXPECT_EQ(run.m_main.m_shutdownCount, 1);
  EXPECT_TRUE(run.vm().IsStopped());
  EXPECT_TRUE(run.Stack().empty());  // the exit code was dropped
  EXPECT_EQ(run.boxes.Count(), 0u);
}

// Three plain answers, two from ExistFunc, four function names and two box answers make 3 + 2 + 4
// + 2 = 11 cells, indexed below in that order. Sleep takes its argument and pushes nothing.
TEST(SystemCallTest, ValuesTheRuntimeAnswers) {
  VMRun run;
  run.m_main.m_time = 12345;
  run.BeginMain();
  run.w.Emit("CALLSYS", {13});  // GetTime
  run.w.Emit("CALLSYS", {14});  // GetGameName
  run.w.Emit("CALLSYS", {17});  // IsDebugMode
  for (const char* name : {"main", "nope"}) {
    PushText(run, name);
    run.w.Emit("CALLSYS", {27});  // ExistFunc
  }
  for (int depth : {0, 1, 2, -1}) {
    run.w.Emit("PUSH", {depth});
    run.w.Emit("CALLSYS", {19});  // GetFuncStackName
  }
  run.w.Emit("PUSH", {-5});
  run.w.Emit("CALLSYS", {21});  // Sleep: returns at once
  for (int i = 0; i < 2; ++i) {
    PushText(run, "sure?");
    run.w.Emit("CALLSYS", {18});  // MsgBoxOkCancel
  }
  run.EndMain();
  // Two boxes are shown but one answer is queued: the first takes IDCANCEL and pushes 0, the
  // second gets the default answer and pushes 1.
  run.boxes.QueueAnswers({platform::IDCANCEL});

  // A negative sleep sleeps not at all (a sleep taken as unsigned would last weeks).
  static std::vector<int32_t> s_slept;
  s_slept.clear();
  halm3vm::CDorvyVM::SetSleepFunction([](int32_t ms) { s_slept.push_back(ms); });
  const std::vector<int32_t> s = run.RunToFrame();
  // The hook comes off before the first ASSERT, which could leave the test early and keep it set
  // for later tests.
  halm3vm::CDorvyVM::SetSleepFunction(nullptr);
  EXPECT_EQ(s_slept, std::vector<int32_t>{});
  ASSERT_EQ(s.size(), 11u) << run.boxes.LastText();
  EXPECT_EQ(s[0], 12345);
  EXPECT_EQ(run.Text(s[1]), "TestGame");
  EXPECT_EQ(s[2], 0);
  EXPECT_EQ(s[3], 1);
  EXPECT_EQ(s[4], 0);
  // The local-page stack holds main's frame over the -1 bottom.
  EXPECT_EQ(run.Text(s[5]), "main");
  EXPECT_EQ(run.Text(s[6]), "");
  EXPECT_EQ(run.Text(s[7]), "");
  EXPECT_EQ(run.Text(s[8]), "");
  EXPECT_EQ(s[9], 0);
  EXPECT_EQ(s[10], 1);
  ASSERT_EQ(run.boxes.Count(), 2u);
  EXPECT_EQ(run.boxes.Last().kind, platform::MessageBoxKind::kConfirm);
  EXPECT_EQ(run.boxes.LastText(), "sure?");
}

// The answers follow the push order: a name in another case still finds notes.txt (1), a folder is
// no file (0), a wildcard that matches a file counts (1), and a name that matches nothing gives 0.
TEST(SystemCallTest, ExistFileAnswersForFilesOnly) {
  VMRun run;
  std::filesystem::create_directories(run.Dir() / "Sub");
  Touch(run.Dir() / "notes.txt");
  const std::string dir = vmtest::RuntimePath(run.Dir());
  run.BeginMain();
  for (const std::string& path :
       {dir + "\\NOTES.TXT", dir + "\\Sub", dir + "\\*.txt", dir + "\\missing.txt"}) {
    PushText(run, path);
    run.w.Emit("CALLSYS", {10});
  }
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(), (std::vector<int32_t>{1, 0, 1, 0}));
}

TEST(SystemCallTest, SaveFolderNameIsCreated) {
  VMRun run;
  run.BeginMain();
  run.w.Emit("CALLSYS", {12});
  run.EndMain();
  const std::vector<int32_t> s = run.RunToFrame();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(run.Text(s[0]), vmtest::RuntimePath(run.Dir()) + "\\Save\\");
  EXPECT_TRUE(std::filesystem::is_directory(run.Dir() / "Save"));
}

// File and memory entries of the save store, and names that would leave the save folder.
TEST(SystemCallTest, SaveFilesStayInsideTheSaveFolder) {
  VMRun run;
  const std::filesystem::path save = run.Dir() / "Save";
  std::filesystem::create_directories(save / "Sub");
  Touch(run.Dir() / "secret.txt", "keep me");
  CMemoryFileCompress compress;
  ASSERT_TRUE(compress.Init());
  const std::string payload = "snapshot bytes";
  ASSERT_TRUE(compress.SaveCompressed(vmtest::RuntimePath(save / "a.sav"), payload.data(),
                                      int64_t(payload.size())));
  const std::string packed = ReadAll(save / "a.sav");

  // Call 16 asks whether an entry exists, 26 deletes one and 28 copies, with the destination
  // pushed before the source.
  struct Step {
    int call;
    std::vector<std::string> names;  // in push order
    int32_t expected;
  };
  const std::string absolute = vmtest::RuntimePath(run.Dir() / "secret.txt");
  // The steps run in one program over one store, so their order matters: a.sav has to be copied
  // before it is deleted, and the 0 for the second look at it depends on that delete.
  const std::vector<Step> steps = {
      {16, {"a.sav"}, 1},
      {16, {"..\\secret.txt"}, 0},
      {28, {"b.sav", "a.sav"}, 1},      // file to file: bytes unchanged
      {28, {"<memory>m", "a.sav"}, 1},  // file to memory: unpacked
      {16, {"<memory>m"}, 1},
      {28, {"c.sav", "<memory>m"}, 1},  // memory to file: packed again
      {28, {"..\\stolen.sav", "a.sav"}, 0},
      {28, {"d.sav", "..\\secret.txt"}, 0},
      {26, {absolute}, 0},
      {26, {"/etc/hostname"}, 0},
      {26, {"..\\secret.txt"}, 0},
      {26, {"Sub\\..\\..\\secret.txt"}, 0},
      {26, {"Sub/../../secret.txt"}, 0},
      {16, {"..\\g\nMessageBox[error] X: forged"}, 0},
      {26, {"a.sav"}, 1},
      {16, {"a.sav"}, 0},
      {26, {"a.sav"}, 1},  // already gone: still done
      {26, {"<memory>m"}, 1},
      {16, {"<memory>m"}, 0},
  };
  run.BeginMain();
  std::vector<int32_t> expected;
  for (const Step& step : steps) {
    for (const std::string& name : step.names) PushText(run, name);
    run.w.Emit("CALLSYS", {step.call});
    expected.push_back(step.expected);
  }
  run.EndMain();
  omrtest::DebugCapture debug;
  EXPECT_EQ(run.RunToFrame(), expected);
  EXPECT_EQ(run.boxes.Count(), 0u);

  EXPECT_EQ(ReadAll(save / "b.sav"), packed);
  CMemoryFile unpacked;
  // The repacked file is compared after unpacking, because what has to survive the trip through
  // memory is the content and not the packed bytes.
  ASSERT_TRUE(compress.LoadCompressed(vmtest::RuntimePath(save / "c.sav"), unpacked));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(unpacked.Data()), size_t(unpacked.Size())),
            payload);
  EXPECT_FALSE(std::filesystem::exists(save / "a.sav"));
  EXPECT_EQ(ReadAll(run.Dir() / "secret.txt"), "keep me");
  EXPECT_FALSE(std::filesystem::exists(run.Dir() / "stolen.sav"));
  EXPECT_TRUE(debug.Contains("セーブフォルダの外を指すファイル名【 ..\\secret.txt 】は使えません"));
  // A name's line feed stays inside its line: no line of the debug output starts as a box's.
  EXPECT_TRUE(debug.Contains("【 ..\\g\\nMessageBox[error] X: forged 】"));
  EXPECT_FALSE(debug.Contains("\nMessageBox["));
}

TEST(SystemCallTest, UnknownNumbersAndMissingArgumentsStopTheScript) {
  // A report stops the script, so each number needs a program of its own.
  for (int number : {1, 4, 29, -1}) {
    VMRun run;
    run.BeginMain();
    run.w.Emit("CALLSYS", {number});
    run.EndMain();
    run.RunToFrame();
    EXPECT_EQ(run.boxes.LastText(),
              "【 CALLSYS 】\n番号" + std::to_string(number) + "は実装されてません");
  }
  VMRun run;
  run.BeginMain();
  run.w.Emit("CALLSYS", {28});  // two names wanted, none given
  run.EndMain();
  run.RunToFrame();
  EXPECT_EQ(run.boxes.LastText(),
            "【 CALLSYS 】命令\nスタックアンダーフロー：値スタックのセル数が足りません (必要 = 2, "
            "現在 = 0)");
}
