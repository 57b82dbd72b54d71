// The VM object: start-up and its refusals, the run loop and the debug loop with the message pump,
// the per-frame run, the interfaces by GUID, and the error reports with their silencing.
#include "vm/dorvy_vm.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "vm_run_util.h"

namespace {

using halm3vm::RunState;
using halm3vm::VMT_INT;
using omrtest::Var;
using vmtest::VMRun;

void Touch(const std::filesystem::path& path) { std::ofstream(path) << "x"; }

TEST(DorvyVMTest, MainReturnsThenRunWaitsForThePump) {
  VMRun run;
  run.BeginMain();
  run.w.Emit("PUSH", {5});
  run.w.Emit("RETURN");
  run.w.EndFunction(0);
  int answered = 0;
  run.m_main.m_pump = [&](int call) {
    answered = call;
    return call < 6;
  };
  ASSERT_TRUE(run.Start());
  EXPECT_EQ(run.m_main.m_gameVersion, 100);
  EXPECT_TRUE(run.vm().Run());
  EXPECT_EQ(run.boxes.Texts(), std::vector<std::string>{"main関数の処理が終わりました"});
  EXPECT_EQ(answered, 6);  // Run returned only at the pump's false
  EXPECT_EQ(run.vm().GetRunState(), RunState::Stop);
  EXPECT_EQ(run.vm().Stack().Size(), 0);  // main's result was dropped
  EXPECT_EQ(run.vm().GlobalPage(), -1);
}

TEST(DorvyVMTest, RunFrameStopsAtEachFramePump) {
  VMRun run;
  run.BeginMain();
  run.w.Emit("PUSH", {1});
  run.w.Emit("CALLSYS", {20});
  run.w.Emit("PUSH", {2});
  run.w.Emit("CALLSYS", {3});  // another system call runs normally: here, a report
  run.EndMain();
  ASSERT_TRUE(run.Start());
  run.vm().RunFrame();
  EXPECT_EQ(run.Stack(), std::vector<int32_t>{1});
  EXPECT_EQ(run.m_main.m_pumpCount, 0);  // consumed, not run
  run.vm().RunFrame();
  EXPECT_EQ(run.Stack(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(run.boxes.LastText(), "【 CALLSYS 】\n番号3は実装されてません");
  run.vm().RunFrame();  // stopped: runs nothing
  EXPECT_EQ(run.boxes.Count(), 1u);
}

TEST(DorvyVMTest, FramePumpInThePlainRunEndsTheRun) {
  VMRun run;
  run.BeginMain();
  run.w.PlaceLabel("loop");
  run.w.Emit("CALLSYS", {20});
  run.w.Emit("JUMP", {omrtest::Label("loop")});
  run.w.EndFunction(0);
  run.m_main.m_pump = [](int call) { return call < 3; };
  ASSERT_TRUE(run.Start());
  EXPECT_TRUE(run.vm().Run());
  EXPECT_EQ(run.m_main.m_pumpCount, 3);
  EXPECT_EQ(run.boxes.Count(), 0u);
}

TEST(DorvyVMTest, StartWithoutGlobalConstructorAndWithOne) {
  {
    VMRun run;
    run.BeginMain();
    run.EndMain();
    EXPECT_TRUE(run.Start());
    EXPECT_EQ(run.boxes.Count(), 0u);
  }
  VMRun run;
  const int g = run.w.AddGlobal(Var("g", VMT_INT));
  run.w.AddGlobalInit(g, 5);
  const int ctor = run.w.AddFunction("0", 0);
  run.w.BeginFunction(ctor);
  run.w.Emit("PUSH_GLOBALS"), run.w.Emit("PUSH", {g}), run.w.Emit("PUSH", {10});
  run.w.Emit("PLUSA"), run.w.Emit("POP"), run.w.Emit("RETURN");
  run.w.EndFunction(ctor);
  run.BeginMain();
  run.w.Emit("PUSH_GLOBALS"), run.w.Emit("PUSH", {g}), run.w.Emit("REF");
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(), std::vector<int32_t>{15}) << run.boxes.LastText();
}

// An initial value that does not fit its global (another kind of value, a global that does not
// exist, a reference to a global of another kind) fails the start with the loader's message for
// a damaged file, and nothing is written into the global page.
TEST(DorvyVMTest, GlobalInitialValuesMustFitTheirGlobal) {
  using halm3vm::VMT_STRING;
  const std::vector<std::pair<const char*, std::function<void(omrtest::ProgramWriter&)>>> cases = {
      {"a text for an int", [](auto& w) { w.AddGlobalInit(0, std::string("AAAAAAAAAAAAAAAA")); }},
      {"an int for a string", [](auto& w) { w.AddGlobalInit(1, 7); }},
      {"a global that does not exist", [](auto& w) { w.AddGlobalInit(9, 7); }},
      {"an int reference to a string",
       [](auto& w) { w.AddGlobalInit(2, 1, halm3vm::VMT_REF_INT); }},
      {"a string reference to an int",
       [](auto& w) { w.AddGlobalInit(3, 0, halm3vm::VMT_REF_STRING); }},
  };
  for (const auto& [what, addInit] : cases) {
    SCOPED_TRACE(what);
    VMRun run;
    run.w.AddGlobal(Var("n", VMT_INT));
    run.w.AddGlobal(Var("s", VMT_STRING));
    run.w.AddGlobal(Var("r", halm3vm::VMT_REF_INT));
    run.w.AddGlobal(Var("rs", halm3vm::VMT_REF_STRING));
    addInit(run.w);
    run.BeginMain();
    run.EndMain();
    EXPECT_FALSE(run.Start());
    ASSERT_EQ(run.boxes.Count(), 1u);
    const std::string text = run.boxes.LastText();
    EXPECT_EQ(text.rfind("KVNファイル【 ", 0), 0u) << text;
    EXPECT_NE(text.find("code.zub 】の解析に失敗しました"), std::string::npos) << text;
  }
}

TEST(DorvyVMTest, StartRefusals) {
  {
    VMRun run;  // MAIN -1
    run.w.AddFunction("f", 0);
    EXPECT_FALSE(run.Start());
    EXPECT_EQ(run.boxes.LastText(), "存在しない関数番号-1：命令コード【 CreateMainFunc 】");
  }
  {
    VMRun run;
    run.BeginMain();
    run.EndMain();
    run.m_main.m_missing.insert(omrtest::GuidText(kGuidTimer));
    EXPECT_FALSE(run.Start());
    EXPECT_EQ(run.boxes.LastText(), "MainSystemからインターフェイスの取得に失敗しました");
  }
  {
    VMRun run;
    run.BeginMain();
    run.EndMain();
    run.m_main.m_initEnginesResult = false;
    EXPECT_FALSE(run.Start());
    EXPECT_EQ(run.m_main.m_initEnginesCount, 1);
  }
  {
    VMRun run;  // no program file
    run.m_main.m_ini.m_codeName = "missing.zub";
    IVM* vm = halm3vm::CreateVM(nullptr);
    ASSERT_NE(vm, nullptr);
    EXPECT_FALSE(vm->Init(&run.m_main, &run.m_main));
    vm->Release();
    EXPECT_EQ(run.boxes.LastText(), "VMの初期化に失敗しました");
  }
}

TEST(DorvyVMTest, StartRemovesTheSuspendFile) {
  VMRun run;
  run.BeginMain();
  run.EndMain();
  std::filesystem::create_directories(run.Dir() / "Save");
  Touch(run.Dir() / "Save" / "SystemSuspend.asd");
  ASSERT_TRUE(run.Start());
  EXPECT_FALSE(std::filesystem::exists(run.Dir() / "Save" / "SystemSuspend.asd"));
}

TEST(DorvyVMTest, InterfacesByGuid) {
  VMRun run;
  run.BeginMain();
  run.EndMain();
  ASSERT_TRUE(run.Start());
  IVM* vm = &run.vm();
  EXPECT_NE(vm->GetInterface(kGuidErrorMsgBox), nullptr);
  EXPECT_NE(vm->GetInterface(kGuidVMSetTraceCallback), nullptr);
  EXPECT_NE(vm->GetInterface(kGuidVMFuncList), nullptr);
  auto* gameMsg = static_cast<IVMGameMsg*>(vm->GetInterface(kGuidVMGameMsg));
  ASSERT_NE(gameMsg, nullptr);
  EXPECT_EQ(gameMsg->GetNumofMsg(), 0);
  for (const GUID& debug : {kGuidVMDebug, kGuidVMDebugPage, kGuidVMDebugZubFile})
    EXPECT_EQ(vm->GetInterface(debug), nullptr);  // not in debug mode
  EXPECT_EQ(vm->GetInterface(kGuidVM), nullptr);
}

TEST(DorvyVMTest, BreakFileStartsPausedInTheDebugLoop) {
  VMRun run;
  run.BeginMain();
  run.w.Emit("PUSH", {1});
  run.EndMain();
  Touch(run.Dir() / "Break.Inf");
  run.m_main.m_debugMode = true;
  run.m_main.m_debugFunctionCount = 1;
  run.m_main.m_pump = [](int call) { return call < 4; };
  ASSERT_TRUE(run.Start());
  EXPECT_EQ(run.vm().GetRunState(), RunState::Debug);
  EXPECT_TRUE(run.vm().Run());
  EXPECT_EQ(run.m_main.m_idlePumpCount, 4);  // waited, paused, until the window closed
  EXPECT_EQ(run.vm().Stack().Size(), 0);     // nothing ran
}

// The program file and the break file are looked up in the game folder of the paths service,
// whatever the process's base folder is.
TEST(DorvyVMTest, ProgramAndBreakFileComeFromThePathsService) {
  VMRun run;
  run.BeginMain();
  run.EndMain();
  Touch(run.Dir() / "Break.Inf");
  run.m_main.m_debugMode = true;
  run.m_main.m_debugFunctionCount = 1;
  omrtest::TempDir elsewhere;
  const std::string oldBase = filesystem::GetProcessBaseFolder();
  filesystem::SetProcessBaseFolder(vmtest::RuntimePath(elsewhere.Path()));
  const bool started = run.Start();
  filesystem::SetProcessBaseFolder(oldBase);
  ASSERT_TRUE(started) << run.boxes.LastText();
  EXPECT_EQ(run.vm().GetRunState(), RunState::Debug);
}

// Counts the trace calls and pauses the VM after the third.
class CountingTrace : public IVMTraceCallback {
 public:
  bool Trace(int32_t offset) override {
    m_offsets.push_back(offset);
    return true;
  }
  std::vector<int32_t> m_offsets;
};

TEST(DorvyVMTest, TraceCallbackMovesTheRunIntoTheDebugLoop) {
  VMRun run;
  run.BeginMain();
  run.w.Emit("PUSH", {1});
  run.w.Emit("PUSH", {2});
  run.w.Emit("POP"), run.w.Emit("POP"), run.w.Emit("POP");  // the third one underflows
  run.w.EndFunction(0);
  run.m_main.m_debugMode = true;
  run.m_main.m_debugFunctionCount = 1;
  run.m_main.m_pump = [](int call) { return call < 2; };
  ASSERT_TRUE(run.Start());
  CountingTrace trace;
  auto setter = Lookup<IVMSetTraceCallback>(&run.vm());
  setter->SetTraceCallback(&trace);
  EXPECT_EQ(run.vm().GetRunState(), RunState::Debug);
  EXPECT_TRUE(run.vm().Run());
  // One trace per pass, with the offset after the instruction: FUNC_START takes 6 bytes, PUSH 6.
  ASSERT_GE(trace.m_offsets.size(), 5u);
  EXPECT_EQ(trace.m_offsets[0], 12);
  EXPECT_EQ(trace.m_offsets[1], 18);
  EXPECT_EQ(trace.m_offsets[2], 20);
  ASSERT_EQ(run.boxes.Count(), 1u);
  // Debug mode: the error dialog lists the frames' functions.
  EXPECT_EQ(run.boxes.Last().detail, "関数呼び出しスタック:\nmain");
  setter->SetTraceCallback(nullptr);
}

// IErrorMsgBox: the text as it stands, continue or stop, and silencing at one code position.
TEST(DorvyVMTest, ErrorMsgBoxContinuesStopsAndSilences) {
  VMRun run;
  run.BeginMain();
  run.EndMain();
  ASSERT_TRUE(run.Start());
  auto box = Lookup<IErrorMsgBox>(&run.vm());
  run.boxes.QueueAnswers({platform::kVMErrorContinueSkip, platform::kVMErrorContinue});
  EXPECT_TRUE(box->Show("100% wrong %s"));
  EXPECT_EQ(run.boxes.LastText(), "100% wrong %s");
  EXPECT_TRUE(run.boxes.Last().continueAllowed);
  EXPECT_FALSE(box->Show("100% wrong %s"));  // silenced here
  EXPECT_EQ(run.boxes.Count(), 1u);
  EXPECT_TRUE(box->Show("another"));  // another text at the same place still shows
  EXPECT_EQ(run.boxes.Count(), 2u);
  EXPECT_TRUE(run.vm().IsRunning());
  EXPECT_TRUE(box->Show("stop now"));  // the default answer: stop
  EXPECT_FALSE(run.vm().IsRunning());
  EXPECT_EQ(run.vm().GetRunState(), RunState::Debug);
  EXPECT_FALSE(box->Show("after the stop"));
  EXPECT_EQ(run.boxes.Count(), 3u);
}

TEST(DorvyVMTest, SystemErrorAndAssert) {
  VMRun run;
  auto& w = run.w;
  const int text = w.AddString("50% done");
  const int place = w.AddString("file%s.kv");
  const int detail = w.AddString("x == 1");
  run.BeginMain();
  for (int i = 0; i < 2; ++i) {  // the same report twice at the same place
    w.PlaceLabel(i == 0 ? "first" : "second");
  }
  w.Emit("PUSH", {0});
  w.PlaceLabel("again");
  w.Emit("S_PUSH", {text});
  w.Emit("CALLSYS", {15});
  w.Emit("S_POP");
  w.Emit("PUSH", {1});
  w.Emit("PLUS");
  w.Emit("DUP");
  w.Emit("PUSH", {2});
  w.Emit("LT");
  w.Emit("JUMPNZ", {omrtest::Label("again")});
  // A holding assertion shows nothing; a failing one asks.
  w.Emit("PUSH", {1}), w.Emit("S_PUSH", {detail}), w.Emit("S_PUSH", {place}), w.Emit("PUSH", {7});
  w.Emit("ASSERT");
  w.Emit("PUSH", {0}), w.Emit("S_PUSH", {detail}), w.Emit("S_PUSH", {place}), w.Emit("PUSH", {8});
  w.Emit("ASSERT");
  run.EndMain();
  run.boxes.QueueAnswers({platform::kVMErrorContinueSkip, platform::IDOK});
  const std::vector<int32_t> s = run.RunToFrame();
  EXPECT_EQ(s, std::vector<int32_t>{2}) << run.boxes.LastText();
  const std::vector<std::string> texts = run.boxes.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "50% done");
  EXPECT_EQ(texts[1], "【 file%s.kv(8) 】\n\nＶＭを続行しますか？");
  EXPECT_EQ(run.boxes.Messages()[1].kind, platform::MessageBoxKind::kConfirm);
  // Both assertions released their two texts.
  auto& pages = run.vm().Pages();
  for (int32_t n = 0; n < pages.TableSize(); ++n) {
    const halm3vm::CPage* page = pages.GetPage(n);
    EXPECT_FALSE(page && page->m_kind == halm3vm::VMPAGE_STRING) << "page " << n;
  }
}

TEST(DorvyVMTest, CancelledAssertAndExitStopTheScript) {
  {
    VMRun run;
    run.BeginMain();
    run.w.Emit("PUSH", {0}), run.w.Emit("S_PUSH", {run.w.AddString("d")});
    run.w.Emit("S_PUSH", {run.w.AddString("p")}), run.w.Emit("PUSH", {1});
    run.w.Emit("ASSERT");
    run.w.Emit("PUSH", {99});
    run.EndMain();
    run.boxes.QueueAnswers({platform::IDCANCEL});
    EXPECT_TRUE(run.RunToFrame().empty());
    EXPECT_FALSE(run.vm().IsRunning());
  }
  {
    VMRun run;
    run.BeginMain();
    run.w.Emit("PUSH", {0}), run.w.Emit("CALLSYS", {0});
    run.w.Emit("PUSH", {99});
    run.EndMain();
    EXPECT_TRUE(run.RunToFrame().empty());
    EXPECT_EQ(run.m_main.m_shutdownCount, 1);
    EXPECT_FALSE(run.vm().IsRunning());
    EXPECT_EQ(run.boxes.Count(), 0u);
  }
}

// An error inside a nested run stops the script for good: the caller's loop and the debug loop
// run nothing after it.
TEST(DorvyVMTest, ErrorInTheGlobalConstructorStopsTheScript) {
  VMRun run;
  const int ctor = run.w.AddFunction("0", 0);
  run.w.BeginFunction(ctor);
  run.w.Emit("POP");  // underflow
  run.w.Emit("RETURN");
  run.w.EndFunction(ctor);
  run.BeginMain();
  run.w.Emit("CALLSYS", {0});  // would ask for a shutdown if main ever ran
  run.EndMain();
  run.m_main.m_pump = [](int call) { return call < 3; };
  ASSERT_TRUE(run.Start());
  EXPECT_FALSE(run.vm().IsRunning());
  EXPECT_TRUE(run.vm().Run());
  EXPECT_EQ(run.m_main.m_shutdownCount, 0);
  EXPECT_EQ(run.boxes.Count(), 1u);
}

}  // namespace
