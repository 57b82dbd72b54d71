// The debugger plug-in over the stand-in VM: scripted runs through its trace callback (breakpoints
// and the step modes), the window commands, the title line, the call-stack snapshot and the
// display names of functions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "iface/component_registry.h"
#include "platform/codepage.h"
#include "platform/host/host_services.h"
#include "support/fake_main_system.h"
#include "support/fake_vm_debug.h"
#include "support/temp_home.h"
#include "tools/common/function_name.h"
#include "tools/debugger/breakpoint.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/dpanalysis_app.h"

namespace {

using namespace dpanalysis;
using omrtest::FakeVMDebug;

/* The program's code, as the debug information maps it:
 *   main.qev  line 0  0x20..0x27      (main)
 *             line 1  0x28..0x2F
 *             line 2  0x30..0x37      calls f at 0x32, goes on at 0x34 after the return
 *             line 3  0x38..0x3F
 *             line 10 0x40..0x47      (f)
 *             line 11 0x48..0x4F      f's last line, returns at 0x4C
 *   sys\a.qev line 0  0x80..0x87      (g)
 * 0x10 has no line. */
struct LineRange {
  uint32_t from;
  uint32_t to;
  int file;
  int line;
};
constexpr LineRange kLines[] = {
    {0x20, 0x28, 0, 0},  {0x28, 0x30, 0, 1},  {0x30, 0x38, 0, 2}, {0x38, 0x40, 0, 3},
    {0x40, 0x48, 0, 10}, {0x48, 0x50, 0, 11}, {0x80, 0x88, 1, 0},
};

class LinedMainSystem : public omrtest::FakeMainSystem {
 public:
  void FindLine(int* source, int* line, uint32_t address) override {
    *source = *line = -1;
    for (const LineRange& r : kLines) {
      if (address >= r.from && address < r.to) *source = r.file, *line = r.line;
    }
  }
  int GetSourceCount() override { return 2; }
  const char* GetSourceName(int index) override {
    return index == 0 ? "main.qev" : index == 1 ? "sys\\a.qev" : nullptr;
  }
};

// The breakpoint list as a test holds it: records decided by the breakpoint stop test.
class TestList : public IBreakPointList {
 public:
  explicit TestList(CApp* app) : m_app(app) {}
  bool CheckHit(uint32_t address) override {
    return FindBreakpointStop(m_records, address, &m_app->VM(), {}) != nullptr;
  }
  bool HasSelectedRow() override { return m_selected; }
  void EditSelectedCondition() override { ++m_edits; }
  void FlipSelectedEnabled() override { ++m_flips; }
  void DeleteSelected() override { ++m_deletes; }
  void DeleteAll() override { m_records.clear(); }
  void ToggleAt(int, int) override {}
  void EnsureAt(int, int) override {}
  void SetAt(std::vector<uint32_t> addresses) {
    m_records.clear();
    for (uint32_t a : addresses) m_records.emplace_back(0, 0, a);
  }

  CApp* m_app;
  std::vector<CBreakPoint> m_records;
  bool m_selected = false;
  int m_edits = 0;
  int m_flips = 0;
  int m_deletes = 0;
};

// One instruction of a scripted run: the next instruction's offset and the number of active
// calls (main's is 1) when the trace sees it.
struct Ev {
  int32_t offset;
  int calls;
};

class DebuggerTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateGUIDRegistry();
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(&m_main));
    m_main.m_vm = &m_vm;
    for (const char* name : {"main", "f", "g"}) {
      const int32_t function = m_vm.AddFunction(name, {});
      m_framePages.push_back(m_vm.AddLocalPage(function, {}));
    }
    m_app = new CApp;
    ASSERT_TRUE(m_app->Init());
    ASSERT_TRUE(m_app->Open());
    m_app->SetBreakPointList(&m_list);
  }
  void TearDown() override {
    m_app->Release();
    mainsystem::DestroyGUIDRegistry();
  }

  void SetCalls(int calls) {
    while (m_calls > calls) m_vm.PopCall(), --m_calls;
    while (m_calls < calls) m_vm.PushCall(m_framePages[size_t(m_calls++)]);
  }

  // Feeds the trace from the script's current place as the VM's debug loop does, until the
  // debugger clears the run flag; the offset it stopped before, or -1 at the script's end.
  int32_t RunUntilStop(const std::vector<Ev>& script) {
    EXPECT_TRUE(m_vm.m_running) << "the VM was not let go";
    while (m_pos < script.size()) {
      const Ev& ev = script[m_pos++];
      SetCalls(ev.calls);
      m_vm.m_ip = ev.offset;
      m_app->Trace(ev.offset);
      if (!m_vm.m_running) return ev.offset;
    }
    return -1;
  }

  int Command(int command) { return m_app->OnCommand(&m_app->Window(), command, 0); }
  std::string Title() { return platform::ToUtf8(m_app->Window().m_title); }

  // The debugger window is a tool window: null host windows, settings in a private home.
  omrtest::TempHome m_home;
  std::unique_ptr<platform::HostServices> m_host = platform::CreateNullHostServices();
  platform::ScopedProcessHostServices m_scope{*m_host};
  LinedMainSystem m_main;
  FakeVMDebug m_vm;
  std::vector<int32_t> m_framePages;
  int m_calls = 0;
  CApp* m_app = nullptr;
  TestList m_list{nullptr};
  size_t m_pos = 0;
};

// main runs lines 0 to 3, line 2 calling f.
const std::vector<Ev> kCallRun = {
    {0x20, 1}, {0x24, 1}, {0x28, 1}, {0x2C, 1}, {0x30, 1}, {0x32, 1}, {0x40, 2},
    {0x44, 2}, {0x48, 2}, {0x4C, 2}, {0x34, 1}, {0x38, 1}, {0x3C, 1},
};

TEST_F(DebuggerTraceTest, OpenInstallsTheTraceAndFillsTheSourceTable) {
  EXPECT_EQ(m_vm.m_trace, static_cast<IVMTraceCallback*>(m_app));
  EXPECT_EQ(g_debuggerState.m_sourceNames, (std::vector<std::string>{"main.qev", "sys\\a.qev"}));
  EXPECT_EQ(platform::ToUtf8(m_app->MenuName()), "ﾃﾞﾊﾞｯｶﾞ(&D)");
  EXPECT_TRUE(m_app->Open());  // an open window is only activated
}

TEST_F(DebuggerTraceTest, InitNeedsTheIniAndTheDebugInformationButNotTheIDE) {
  m_list.m_app = m_app;
  struct Case {
    const char* missing;
    bool ok;
  } cases[] = {
      {"{E9249BF2-BEB1-4881-9AF4-ACCC143780AE}", false},  // start-up ini
      {"{7D3CBDE4-0B1B-48CD-AFAE-DB70ED0E39E0}", false},  // debug information
      {"{64502E7C-721E-4B2A-B4CC-F2750CAEFEDF}", true},   // IDE window
  };
  for (const Case& c : cases) {
    m_main.m_missing = {c.missing};
    auto* app = new CApp;
    EXPECT_EQ(app->Init(), c.ok) << c.missing;
    app->Release();
  }
  m_main.m_missing.clear();
  m_vm.m_withheld = {kGuidVMDebugPage3};  // outside debug mode
  auto* app = new CApp;
  EXPECT_FALSE(app->Init());
  app->Release();
}

TEST_F(DebuggerTraceTest, BreakpointInALoopStopsAtEveryPass) {
  m_list.m_app = m_app;
  m_list.SetAt({0x28});
  const std::vector<Ev> loop = {{0x20, 1}, {0x28, 1}, {0x2C, 1}, {0x30, 1}, {0x28, 1}, {0x2C, 1},
                                {0x30, 1}, {0x28, 1}, {0x2C, 1}, {0x30, 1}, {0x38, 1}};
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_EQ(RunUntilStop(loop), 0x28) << pass;
    EXPECT_TRUE(g_debuggerState.m_paused);
    EXPECT_EQ(m_app->Window().m_runState, RunState::kPaused);
    EXPECT_EQ(g_debuggerState.m_currentLine, 1);
    Command(kCmdResume);
    EXPECT_FALSE(g_debuggerState.m_paused);
  }
  EXPECT_EQ(RunUntilStop(loop), -1);
}

// Without a step the trace acts only at breakpoints, so the VM is told to trace only their
// addresses: every change of the window's list reaches it, a step widens the trace to every
// instruction and its stop narrows it again, and a list that cannot name its addresses keeps
// every instruction traced.
TEST_F(DebuggerTraceTest, TheVMTracesOnlyWhereTheTraceCanStop) {
  CBPWnd& own = m_app->Window().m_bpWnd;
  m_app->SetBreakPointList(&own);
  using Offsets = std::vector<uint32_t>;
  const auto expectNarrowed = [&](const Offsets& offsets, const char* after) {
    EXPECT_FALSE(m_vm.m_traceEvery) << after;
    EXPECT_EQ(m_vm.m_traceOffsets, offsets) << after;
  };
  expectNarrowed({}, "the window's empty list");
  own.Toggle(0, 1, 0x28);
  own.Toggle(0, 3, 0x38);
  expectNarrowed({0x28, 0x38}, "two breakpoints set");
  own.m_selected = 0;
  Command(kCmdFlipEnabled);
  expectNarrowed({0x38}, "the first disabled");
  Command(kCmdFlipEnabled);
  own.Toggle(0, 3, 0x38);
  expectNarrowed({0x28}, "enabled again, the second removed");

  Command(kCmdLineStep);
  EXPECT_TRUE(m_vm.m_traceEvery) << "a line step";
  EXPECT_EQ(RunUntilStop({{0x20, 1}, {0x28, 1}}), 0x20);
  expectNarrowed({0x28}, "the step's stop");
  Command(kCmdRunToFunctionEnd);
  EXPECT_TRUE(m_vm.m_traceEvery) << "a run to the function's end";
  Command(kCmdPause);
  expectNarrowed({0x28}, "a pause");
  own.m_selected = 0;
  Command(kCmdDeleteBreakPoint);
  expectNarrowed({}, "the breakpoint deleted");
  own.Toggle(0, 1, 0x28);
  Command(kCmdDeleteAllBreakPoints);
  expectNarrowed({}, "all deleted");

  m_app->SetBreakPointList(&m_list);
  EXPECT_TRUE(m_vm.m_traceEvery) << "a list that cannot name its addresses";
}

TEST_F(DebuggerTraceTest, StepModesStopWhereTheirRuleSaysAndPassOverBreakpoints) {
  m_list.m_app = m_app;
  struct Case {
    int command;
    int32_t from;
    int32_t stop;
  } cases[] = {
      // From line 2, which calls f: the line steps stop inside f, the next-line runs pass it.
      {kCmdLineStep, 0x30, 0x40},
      {kCmdLineStepNoSystem, 0x30, 0x40},
      {kCmdRunToNextLine, 0x30, 0x38},
      {kCmdRunToNextLineNoSystem, 0x30, 0x38},
      // From f's last line every mode stops at the caller's next instruction.
      {kCmdLineStep, 0x48, 0x34},
      {kCmdLineStepNoSystem, 0x48, 0x34},
      {kCmdRunToFunctionEnd, 0x48, 0x34},
      {kCmdRunToNextLine, 0x48, 0x34},
      {kCmdRunToNextLineNoSystem, 0x48, 0x34},
      {kCmdRunToFunctionEnd, 0x40, 0x34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " from " << c.from);
    m_pos = 0;
    SetCalls(0);
    m_vm.m_running = true;
    g_debuggerState.m_paused = false;
    m_list.SetAt({uint32_t(c.from)});
    ASSERT_EQ(RunUntilStop(kCallRun), c.from);
    // Breakpoints on the way are passed over by every step.
    m_list.SetAt({0x32, 0x40, 0x44, 0x4C, 0x34});
    Command(c.command);
    EXPECT_TRUE(m_vm.m_running);
    EXPECT_FALSE(g_debuggerState.m_paused);
    EXPECT_EQ(m_app->Window().m_runState, RunState::kRunning);
    EXPECT_EQ(RunUntilStop(kCallRun), c.stop);
    EXPECT_TRUE(g_debuggerState.m_paused);
    EXPECT_EQ(m_app->Mode(), StepMode::kNone);
  }
}

TEST_F(DebuggerTraceTest, PauseStepAndResumeFollowThePausedFlag) {
  m_list.m_app = m_app;
  m_vm.m_ip = 0x28;
  Command(kCmdStep);  // running: no single step
  EXPECT_FALSE(m_vm.m_step);
  Command(kCmdPause);
  EXPECT_FALSE(m_vm.m_running);
  EXPECT_TRUE(g_debuggerState.m_paused);
  EXPECT_EQ(m_app->Window().m_runState, RunState::kPaused);
  Command(kCmdStep);
  EXPECT_TRUE(m_vm.m_step);
  EXPECT_TRUE(g_debuggerState.m_paused);
  m_vm.m_running = false;  // the VM ran its one instruction and stopped
  Command(kCmdResume);
  EXPECT_TRUE(m_vm.m_running);
  EXPECT_FALSE(m_vm.m_step);
  EXPECT_FALSE(g_debuggerState.m_paused);
  EXPECT_EQ(m_app->Window().m_runState, RunState::kRunning);

  // Row commands need a selected row; unknown numbers do nothing.
  for (int command : {int(kCmdEditCondition), int(kCmdFlipEnabled), 49999}) Command(command);
  EXPECT_EQ(m_list.m_edits + m_list.m_flips, 0);
  EXPECT_TRUE(m_vm.m_running);
  m_list.m_selected = true;
  Command(kCmdEditCondition);
  Command(kCmdFlipEnabled);
  EXPECT_EQ(m_list.m_edits, 1);
  EXPECT_EQ(m_list.m_flips, 1);
}

TEST_F(DebuggerTraceTest, TitleShowsThePositionOrNullAndHiddenFilesKeepTheView) {
  m_vm.m_ip = 0x10;
  m_app->UpdateTitle(&m_app->Window(), true);
  EXPECT_EQ(Title(), "ﾃﾞﾊﾞｯｶﾞ - OmrelRun [IP = 0x00000010, File = \"NULL\"(-1), Line = 0]");

  SetCalls(2);
  m_vm.m_ip = 0x30;
  m_app->UpdateTitle(&m_app->Window(), true);
  EXPECT_EQ(Title(), "ﾃﾞﾊﾞｯｶﾞ - OmrelRun [IP = 0x00000030, File = \"main.qev\"(0), Line = 3]");
  EXPECT_EQ(g_debuggerState.m_currentFile, 0);
  EXPECT_EQ(g_debuggerState.m_currentLine, 2);
  const std::vector<std::string> rows = m_app->Window().m_stackRows;
  EXPECT_EQ(rows, (std::vector<std::string>{"f"}));

  // Without line information the call-stack window keeps its rows.
  SetCalls(3);
  m_vm.m_ip = 0x10;
  m_app->UpdateTitle(&m_app->Window(), true);
  EXPECT_EQ(m_app->Window().m_stackRows, rows);

  // A hidden file: the title names it, the view stays on the last followed file.
  g_debuggerState.m_shownFlags[1] = 0;
  m_vm.m_ip = 0x80;
  m_app->UpdateTitle(&m_app->Window(), true);
  EXPECT_EQ(Title(), "ﾃﾞﾊﾞｯｶﾞ - OmrelRun [IP = 0x00000080, File = \"sys\\a.qev\"(1), Line = 1]");
  EXPECT_EQ(g_debuggerState.m_currentFile, 0);
  EXPECT_EQ(g_debuggerState.m_currentLine, -1);
  EXPECT_EQ(m_app->Window().m_stackRows, (std::vector<std::string>{"f", "g"}));
}

TEST_F(DebuggerTraceTest, CallStackListsEveryCallButTheEntryFunction) {
  CFuncStackInfo& stack = m_app->FuncStack();
  struct Case {
    int calls;
    std::vector<std::string> rows;
  } cases[] = {{0, {}}, {1, {}}, {2, {"f"}}, {3, {"f", "g"}}};
  for (const Case& c : cases) {
    SetCalls(c.calls);
    stack.Refresh();
    EXPECT_EQ(stack.m_displayNames, c.rows) << c.calls;
    EXPECT_EQ(stack.m_rawNames.size(), c.rows.size());
  }
  // A frame whose function has no name keeps its place with empty entries.
  m_vm.PushCall(m_vm.AddLocalPage(99, {}));
  stack.Refresh();
  EXPECT_EQ(stack.m_displayNames, (std::vector<std::string>{"f", "g", ""}));
}

TEST_F(DebuggerTraceTest, AfterCloseAHitStillStopsAndReopeningResumes) {
  m_list.m_app = m_app;
  EXPECT_TRUE(m_app->Close());
  EXPECT_FALSE(m_app->Window().IsOpen());
  m_list.SetAt({0x30});
  EXPECT_EQ(RunUntilStop(kCallRun), 0x30);
  EXPECT_FALSE(m_vm.m_running);
  ASSERT_TRUE(m_app->Open());  // resets the paused flag, keeps the breakpoints
  EXPECT_FALSE(g_debuggerState.m_paused);
  Command(kCmdPause);
  Command(kCmdResume);
  EXPECT_TRUE(m_vm.m_running);
  EXPECT_EQ(RunUntilStop(kCallRun), -1);
}

TEST(DebuggerTraceFunctionName, DisplayNames) {
  struct Case {
    std::string name;
    std::string shown;
  } cases[] = {
      {"CItem@Draw", "CItem::Draw"},
      {"CItem@0", "CItem::CItem"},
      {"CItem@1", "CItem::~CItem"},
      {"CItem@2", "CItem::!CItem"},
      {"CA@B@0", "CA::B::CA::B"},
      {"A@0X", "A::A"},
      {"Main", "Main"},
      {"A@", "A::"},
      // A trail byte 0x40 is no "@"; a last lead byte stays.
      {"\x82\x40@1", "\x82\x40::~\x82\x40"},
      {"ab\x82", "ab\x82"},
  };
  for (const Case& c : cases) EXPECT_EQ(dptools::FormatFunctionName(c.name), c.shown) << c.name;
}

TEST(DebuggerTraceFunctionName, LongNamesAreCutBeforeTheCharacterThatCrossesTheCap) {
  std::string wide;
  for (int i = 0; i < 3000; ++i) wide += "\x82\xA0";
  EXPECT_EQ(dptools::FormatFunctionName(wide).size(), 4094u);
  EXPECT_EQ(dptools::FormatFunctionName("x" + wide).size(), 4095u);
}

}  // namespace
