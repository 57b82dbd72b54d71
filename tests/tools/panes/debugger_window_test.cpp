// The debugger main window opened by the plug-in on null host windows: its font size and place
// from the settings, the tool bar, the run state of menu and tool bar, the layout, the trees'
// Return rule, a failing child, and the breakpoint commands.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "iface/component_registry.h"
#include "platform/codepage.h"
#include "platform/host/host_services.h"
#include "platform/win32only/font.h"
#include "platform/win32only/menu.h"
#include "platform/win32only/registry.h"
#include "support/bdf_font_writer.h"
#include "support/fake_main_system.h"
#include "support/fake_vm_debug.h"
#include "support/message_capture.h"
#include "support/temp_home.h"
#include "tools/debugger/app_window.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/dpanalysis_app.h"

namespace {

using namespace dpanalysis;

/* Two sources, "main.qev" (10 lines) and "sys\a.qev" (3 lines); line l of file f has its code at
 * 0x100 × (f + 1) + l. A text of no bytes stands for a source the view cannot take. */
class WindowMainSystem : public omrtest::FakeMainSystem {
 public:
  // Names and texts grow together, so one index serves both. A source marked empty still gets an
  // entry in each container; only its bytes are left out, and it still counts in GetSourceCount.
  void Add(std::string name, std::string text, bool empty = false) {
    m_names.push_back(std::move(name));
    m_texts.emplace_back();
    if (!empty) m_texts.back().m_bytes.assign(text.begin(), text.end() + 1);
  }
  int GetSourceCount() override { return int(m_names.size()); }
  const char* GetSourceName(int i) override {
    return i >= 0 && size_t(i) < m_names.size() ? m_names[size_t(i)].c_str() : nullptr;
  }
  IMemory* GetSourceText(int i) override {
    return i >= 0 && size_t(i) < m_texts.size() ? &m_texts[size_t(i)] : nullptr;
  }
  void FindLine(int* source, int* line, uint32_t address) override {
    *source = int(address >> 8) - 1;
    *line = int(address & 0xFF);
    // An address below 0x100 yields source -1 and one past the last source yields an index that is
    // too large; both report -1 for source and line alike. With two sources, 0x300 gives index 2
    // and is rejected.
    if (*source < 0 || *source >= GetSourceCount()) *source = *line = -1;
  }
  bool GetAddress(int source, int line, uint32_t* address) override {
    // The line must fit in the low byte, otherwise it would carry into the source part and
    // FindLine would name the next file. Lines beyond the end of the text still get an address. On
    // false, the caller's address is left untouched.
    if (source < 0 || source >= GetSourceCount() || line < 0 || line > 0xFF) return false;
    *address = uint32_t(0x100 * (source + 1) + line);
    return true;
  }

  std::vector<std::string> m_names;
  // A deque keeps its elements in place when it grows at the end, so the pointers handed out by
  // GetSourceText survive a later Add. A vector could move them.
  std::deque<omrtest::FakeVMDebug::PageMemory> m_texts;
};

// The menu commands whose enabled state depends on the run state. 40036 is on while running and
// the other nine while paused; 40047 has no tool bar button.
constexpr int kVmCommands[] = {40036, 40037, 40038, 40039, 40041,
                               40043, 40045, 40047, 40049, 40051};

// Prepares the font, the registry and the fake VM, but leaves opening the window to the test, so
// that a test can first store settings or add sources. The application is released in TearDown,
// while the host services, the main system and the VM it was given are still alive as members.
class DebuggerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const omrtest::BdfFontWriter font = omrtest::AsciiBlockFont("Window Test");
    const std::string file = (m_fonts.Path() / "window.bdf").string();
    ASSERT_TRUE(font.Save(file));
    win32only::SetFontFileOverride(file, font.family);
    // The registry has to exist before the main system can be registered in it, and both must be
    // ready before Open.
    CreateGUIDRegistry();
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(&m_main));
    m_main.m_vm = &m_vm;
    m_vm.m_ip = 0x100;
    m_main.Add("main.qev", "int main()\n{\na = 1;\nb = 2;\nc = 3;\n}\n\n\n\n\n");
    m_main.Add("sys\\a.qev", "x;\ny;\nz;\n");
  }
  void TearDown() override {
    // The hook, the font override and the debugger state outlive the fixture object, so they are
    // put back here; otherwise the next test would start with them.
    win32only::SetTrackPopupHook(nullptr);
    // Goes before the registry is destroyed, so the application is released while the interface
    // registered there can still be found.
    if (m_app) m_app->Release();
    mainsystem::DestroyGUIDRegistry();
    win32only::SetFontFileOverride("", "");
    ResetDebuggerState();
  }

  // The application is made and initialised on the first call and kept afterwards. A test can
  // therefore call Close and then Open again on the same CApp, with the settings stored in
  // between. If Init fails, m_app stays set and TearDown still releases it.
  bool Open() {
    if (!m_app) {
      m_app = new CApp;
      if (!m_app->Init()) return false;
    }
    return m_app->Open();
  }
  CAppWindow& Window() { return m_app->Window(); }
  HWND Hwnd() { return Window().GetHwnd(); }
  platform::ToolFrame* Frame() { return win32only::FrameOf(Hwnd()); }
  // Feeds a message to the top window as its host would, then routes it.
  void Input(uint32_t message, int32_t x, int32_t y, uint64_t wParam = 0) {
    // Posting only queues the message; the pump then delivers it, so the effects can be tested as
    // soon as Input returns.
    Hwnd()->PostMessage({message, wParam, platform::MakeLParam(x, y)});
    Frame()->Pump();
  }
  // Negative values pass through the unsigned cast and come back through the opposite cast in
  // Stored: -20 is written as 0xFFFFFFEC. A failed ASSERT here leaves only this helper, not the
  // test that called it.
  void Store(const char* name, int32_t value) {
    win32only::CRegistry key;
    ASSERT_TRUE(key.Create(win32only::RegistryRoot::kCurrentUser, kDebuggerSettingsKey));
    ASSERT_TRUE(key.WriteDword(name, uint32_t(value)));
  }
  // Two unlikely values keep failures apart from real settings: -12345 means that the key could
  // not be opened, and the initial 0xDEADBEEF, negative as int32_t, shows through if the read
  // stores nothing.
  int32_t Stored(const char* name) {
    win32only::CRegistry key;
    uint32_t value = 0xDEADBEEF;
    if (!key.Open(win32only::RegistryRoot::kCurrentUser, kDebuggerSettingsKey)) return -12345;
    key.ReadDword(name, &value);
    return int32_t(value);
  }
  void Place(HWND pane, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    win32only::PaneOf(pane)->GetPlace(x, y, w, h);
  }

  omrtest::TempHome m_home;
  omrtest::TempDir m_fonts;
  std::unique_ptr<platform::HostServices> m_host = platform::CreateNullHostServices();
  // Built from *m_host, so it must be declared after it; members are destroyed in reverse, which
  // ends the scope before the services go.
  platform::ScopedProcessHostServices m_scope{*m_host};
  WindowMainSystem m_main;
  omrtest::FakeVMDebug m_vm;
  CApp* m_app = nullptr;
};

TEST_F(DebuggerWindowTest, FontSizeComesFromTheSettingsAndOnlyTheThreeSizesMoveTheMark) {
  struct Case {
    int32_t stored;  // 0: none stored
    int size;
  } cases[] = {{0, 16}, {14, 14}, {20, 20}, {12, 12}, {7, 16}, {65, 16}, {-20, 16}};
  // The order of the cases matters. The one without a stored size must come first, because every
  // opening writes the size back. The size 7 after 12 also shows that the mark starts afresh with
  // a new window: it is on 40056 again, not on 40057. The sizes 7, 65 and -20 are refused and
  // become 16, while 14 is used although no menu item stands for it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    if (c.stored != 0) Store("FontSize", c.stored);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Window().m_fontSize, c.size);
    EXPECT_EQ(Window().m_source.RowHeight(), c.size);
    EXPECT_EQ(Window().m_bpWnd.RowHeight(), c.size);
    // 40056 is marked at creation; only 20 and 12 move the mark.
    const int marked = c.size == 20 ? 40055 : c.size == 12 ? 40057 : 40056;
    for (int id : {40055, 40056, 40057})
      EXPECT_EQ(Window().IsMenuItemChecked(id), id == marked) << id;
    EXPECT_EQ(Stored("FontSize"), c.size) << "written at every change";
    m_app->Close();
  }
  // The menu's "小" sets 12 and moves the mark.
  ASSERT_TRUE(Open());
  // The loop ended with 16 stored, so this window opened with the mark on 40056 and the move to
  // 40057 is visible.
  Window().OnCommand(Hwnd(), 40057, 0);
  EXPECT_EQ(Window().m_fontSize, 12);
  EXPECT_TRUE(Window().IsMenuItemChecked(40057));
  EXPECT_FALSE(Window().IsMenuItemChecked(40056));
}

TEST_F(DebuggerWindowTest, ClosingStoresTheRestoredRectangleAndAStoredPlaceIsKeptOnTheDisplay) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(platform::ToUtf8(Window().Params().className), "Halm0DPAnalysisClass");
  int32_t w = 0, h = 0;
  ASSERT_TRUE(Hwnd()->GetClientSize(&w, &h));
  EXPECT_EQ(std::pair(w, h), std::pair(800, 600)) << "the defaults";
  // Moved and sized, then maximised: the restored rectangle is stored.
  ASSERT_TRUE(Hwnd()->SetWindowRect(40, 50, 700, 500));
  Frame()->Pump();
  platform::HostEvent maximise;
  maximise.kind = platform::HostEventKind::kMaximized;
  ASSERT_TRUE(Hwnd()->InjectEvent(maximise));
  platform::HostEvent resized;
  // The larger size arrives after the maximise event. If closing stored the current size, 1900 ×
  // 1000 would appear below instead of 700 × 500.
  resized.kind = platform::HostEventKind::kResized;
  resized.x = 1900;
  resized.y = 1000;
  ASSERT_TRUE(Hwnd()->InjectEvent(resized));
  Frame()->Pump();
  Window().OnCommand(Hwnd(), 40003, 0);  // "閉じる"
  EXPECT_FALSE(Window().IsOpen());
  EXPECT_EQ(std::vector<int32_t>({Stored("WindowX"), Stored("WindowY"), Stored("WindowWidth"),
                                  Stored("WindowHeight")}),
            std::vector<int32_t>({40, 50, 700, 500}));

  // A place from another screen comes back onto the display, at least 200 × 150.
  Store("WindowX", 50000);
  Store("WindowY", -40000);
  Store("WindowWidth", 10);
  Store("WindowHeight", 10);
  ASSERT_TRUE(Open());
  win32only::RECT outer;
  ASSERT_TRUE(win32only::GetWindowRect(Hwnd(), &outer));
  const platform::DisplayMetrics display = platform::NullDisplayMetrics();
  EXPECT_EQ(outer.right - outer.left, 200);
  EXPECT_EQ(outer.bottom - outer.top, 150);
  EXPECT_GE(outer.left, display.virtualScreen.x);
  EXPECT_LE(outer.right, display.virtualScreen.x + display.virtualScreen.width);
  EXPECT_GE(outer.top, display.virtualScreen.y);
  EXPECT_LE(outer.bottom, display.virtualScreen.y + display.virtualScreen.height);
}

TEST_F(DebuggerWindowTest, ToolBarHasNineButtonsTwoSeparatorsAndTheirTooltips) {
  ASSERT_TRUE(Open());
  CToolBar& bar = Window().m_toolBar.Bar();
  std::vector<int> commands;
  std::vector<std::string> tips;
  int separators = 0;
  for (const TBBUTTON& button : bar.Buttons()) {
    if (button.style == TBSTYLE_SEP) {
      ++separators;
      // Separators are recorded as 0 to keep their positions in the list, which fixes the button
      // indexes used with GetItemRect.
      commands.push_back(0);
      continue;
    }
    commands.push_back(button.command);
    tips.push_back(platform::ToUtf8(bar.ToolTipOf(button.command)));
  }
  EXPECT_EQ(separators, 2);
  EXPECT_EQ(commands, (std::vector<int>{0, 40036, 40037, 40038, 40039, 40041, 40043, 40045, 0,
                                        40049, 40051}));
  EXPECT_EQ(tips,
            (std::vector<std::string>{"一時停止", "再開", "ｽﾃｯﾌﾟ", "1行ｽﾃｯﾌﾟ",
                                      "1行ｽﾃｯﾌﾟ(System無視)", "関数終了まで実行", "次の行まで実行",
                                      "ﾌﾞﾚｰｸﾎﾟｲﾝﾄの挿入/削除", "全てのﾌﾞﾚｰｸﾎﾟｲﾝﾄの削除"}));

  // The pointer over the pause button shows its tip; a click pauses the VM.
  win32only::RECT pause;
  // Index 0 is the leading separator, so the pause button 40036 is item 1.
  ASSERT_TRUE(bar.GetItemRect(1, &pause));
  Input(platform::WM_MOUSEMOVE, pause.left + 5, pause.top + 5);
  EXPECT_EQ(platform::ToUtf8(bar.ToolTip().Text()), "一時停止");
  EXPECT_TRUE(bar.ToolTip().IsShown());
  // The VM must be running beforehand, or the later test that it stopped would prove nothing.
  m_vm.m_running = true;
  Input(platform::WM_LBUTTONDOWN, pause.left + 5, pause.top + 5, platform::MK_LBUTTON);
  Input(platform::WM_LBUTTONUP, pause.left + 5, pause.top + 5);
  EXPECT_TRUE(g_debuggerState.m_paused);
  EXPECT_FALSE(m_vm.m_running);
  EXPECT_EQ(Window().m_runState, RunState::kPaused);
}

TEST_F(DebuggerWindowTest, WhileRunningOnlyPauseIsOnAndWhilePausedTheOtherNine) {
  ASSERT_TRUE(Open());
  CToolBar& bar = Window().m_toolBar.Bar();
  // Running comes twice, so the way back from paused is tested as well as the first change.
  for (RunState state : {RunState::kRunning, RunState::kPaused, RunState::kRunning}) {
    Window().SetRunState(state);
    const bool paused = state == RunState::kPaused;
    for (int id : kVmCommands) {
      // Reads as "pause differs from the rest": while running, 40036 gives true != false, on, and
      // 40037 gives false != false, off. While paused both results flip.
      const bool on = (id == 40036) != paused;
      EXPECT_EQ(Window().IsMenuItemEnabled(id), on) << id << " paused " << paused;
      if (id != 40047) {  // on the menu only
        EXPECT_EQ(bar.IsButtonEnabled(id), on) << id << " paused " << paused;
      }
    }
    EXPECT_TRUE(Window().IsMenuItemEnabled(40052));
    EXPECT_TRUE(Window().IsMenuItemEnabled(40035));
  }
  // A greyed button sends nothing.
  win32only::RECT resume;
  // Item 2 is 40037, which the last pass of the loop left disabled.
  ASSERT_TRUE(bar.GetItemRect(2, &resume));
  Input(platform::WM_LBUTTONDOWN, resume.left + 5, resume.top + 5, platform::MK_LBUTTON);
  Input(platform::WM_LBUTTONUP, resume.left + 5, resume.top + 5);
  EXPECT_EQ(Window().m_runState, RunState::kRunning);
}

TEST_F(DebuggerWindowTest, SizingPlacesTheSplitterBetweenToolBarAndStatusBar) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Hwnd()->SetWindowRect(0, 0, 640, 480));
  Frame()->Pump();
  int32_t x = 0, y = 0, w = 0, h = 0;
  Place(Window().m_outer.GetHwnd(), &x, &y, &w, &h);
  EXPECT_EQ(std::vector<int32_t>({x, y, w, h}),
            std::vector<int32_t>(
                {0, CToolBar::kHeight, 640, 480 - CToolBar::kHeight - CStatusBar::kHeight}));
  Place(Window().m_statusBar.GetHwnd(), &x, &y, &w, &h);
  EXPECT_EQ(std::vector<int32_t>({x, y, w, h}),
            std::vector<int32_t>({0, 480 - CStatusBar::kHeight, 640, CStatusBar::kHeight}));
  // The first part ends at x = 480; -1 lets the last one run to the right edge, as in a Win32
  // status bar.
  EXPECT_EQ(Window().m_statusBar.Parts(), (std::vector<int32_t>{480, -1}));
  // The tabs, in order, and the source table from the debug information.
  std::vector<std::string> tabs;
  for (const CTabItem& tab : Window().m_tab.Tabs()) tabs.push_back(platform::ToUtf8(tab.name));
  EXPECT_EQ(tabs, (std::vector<std::string>{"ﾌｧｲﾙ", "関数", "ﾒｿｯﾄﾞ", "関数ｽﾀｯｸ"}));
  EXPECT_EQ(g_debuggerState.m_sourceNames, (std::vector<std::string>{"main.qev", "sys\\a.qev"}));
  EXPECT_EQ(Window().m_source.SourceCount(), 2u);
}

TEST_F(DebuggerWindowTest, AReturnHeldAsTheTreeGotTheFocusDoesNotActivateTheItem) {
  ASSERT_TRUE(Open());
  g_debuggerState.m_paused = true;
  CTreeViewWnd& tree = Window().m_trees[0];
  CTreeControl& control = tree.Control();
  const TreeHandle a = Window().m_workspace.FindSourceItem("sys\\a.qev");
  ASSERT_NE(a, 0u);
  // The item sits below a folder, which has to be expanded for the item to be displayed.
  control.Expand(control.GetParent(a), true);
  control.SelectItem(a);
  // The selected item is source 1, so a followed file of 0 means that nothing was activated and 1
  // that Return took effect.
  g_debuggerState.m_followedFile = 0;
  HWND hwnd = control.GetHwnd();
  // Sends only the window message. The key state that the host reports is set separately through
  // SetKeyState, which is how the test can present a key already down when the focus arrives.
  auto key = [&](uint32_t message) {
    win32only::SendMessage(hwnd, message, uint64_t(platform::VK_RETURN), 0);
  };

  // Held from before: the release does nothing, and the next press and release count again.
  m_host->input.SetKeyState(platform::VK_RETURN, platform::KeyTransition::kDown);
  // The focus first goes elsewhere, so that giving it to the tree is a real change of focus made
  // while Return is down.
  win32only::SetFocus(Window().m_source.GetHwnd());
  win32only::SetFocus(hwnd);
  key(platform::WM_KEYDOWN);
  key(platform::WM_KEYUP);
  EXPECT_EQ(g_debuggerState.m_followedFile, 0);
  m_host->input.SetKeyState(platform::VK_RETURN, platform::KeyTransition::kUp);
  key(platform::WM_KEYDOWN);
  key(platform::WM_KEYUP);
  EXPECT_EQ(g_debuggerState.m_followedFile, 1);

  // Pressed after the focus came: Return activates at once.
  g_debuggerState.m_followedFile = 0;
  win32only::SetFocus(Window().m_source.GetHwnd());
  win32only::SetFocus(hwnd);
  key(platform::WM_KEYDOWN);
  key(platform::WM_KEYUP);
  EXPECT_EQ(g_debuggerState.m_followedFile, 1);
}

TEST_F(DebuggerWindowTest, AChildThatCannotBeMadeFailsTheOpenWithoutAMessage) {
  // Must precede Open, which builds the source view from the main system's sources. This third
  // source has no bytes, so that view cannot be made.
  m_main.Add("broken.qev", "", true);
  omrtest::MessageCapture boxes;
  EXPECT_FALSE(Open());
  EXPECT_FALSE(Window().IsOpen());
  EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(DebuggerWindowTest, BreakpointCommandsUseTheCursorAndDeletingKeepsTheSelectionIndex) {
  ASSERT_TRUE(Open());
  g_debuggerState.m_paused = true;
  // The paused flag and the window's run state are separate values, so both are set here and both
  // are tested after the resume at the end.
  Window().SetRunState(RunState::kPaused);
  CBPWnd& list = Window().m_bpWnd;
  // No cursor yet: nothing.
  Window().OnCommand(Hwnd(), 40049, 0);
  EXPECT_TRUE(list.m_records.empty());
  // The lines get the addresses 0x102, 0x103 and 0x104 in source 0, so record 1 is the one at
  // 0x103.
  for (int line : {2, 3, 4}) {
    Window().m_cursorFile = 0;
    Window().m_cursorLine = line;
    Window().OnCommand(Hwnd(), 40049, 0);
  }
  ASSERT_EQ(list.m_records.size(), 3u);
  EXPECT_EQ(list.m_records[1].m_address, 0x103u);
  list.m_selected = 1;
  Window().OnCommand(Hwnd(), 40061, 0);
  ASSERT_EQ(list.m_records.size(), 2u);
  EXPECT_EQ(list.m_records[1].m_line, 4);
  EXPECT_EQ(list.m_selected, 1) << "the row below moved into the selection";

  // 40052 adds the cursor line once and resumes.
  Window().m_cursorLine = 7;
  Window().OnCommand(Hwnd(), 40052, 0);
  Window().OnCommand(Hwnd(), 40052, 0);
  EXPECT_EQ(list.m_records.size(), 3u);
  EXPECT_FALSE(g_debuggerState.m_paused);
  EXPECT_EQ(Window().m_runState, RunState::kRunning);
}

TEST_F(DebuggerWindowTest, HidingAFileFromTheTreeMenuFadesItAndTheViewNoLongerFollowsIt) {
  ASSERT_TRUE(Open());
  g_debuggerState.m_paused = true;
  CTreeControl& control = Window().m_trees[0].Control();
  const TreeHandle a = Window().m_workspace.FindSourceItem("sys\\a.qev");
  // The row needs an expanded parent to have a text rectangle, which the right click below aims
  // at.
  control.Expand(control.GetParent(a), true);
  win32only::RECT text;
  ASSERT_TRUE(control.GetTextRect(a, &text));
  // The menu is owned by the debugger window, which gets the command chosen.
  win32only::SetTrackPopupHook(
      [](const platform::MenuBar& items, int32_t, int32_t) { return items.front().id; });
  win32only::SendMessage(control.GetHwnd(), platform::WM_RBUTTONUP, 0,
                         platform::MakeLParam(text.left + 2, text.top + 2));
  Frame()->Pump();
  EXPECT_EQ(g_debuggerState.m_shownFlags[1], 0);
  EXPECT_EQ(control.GetItemState(a) & TVIS_CUT, TVIS_CUT);

  // The VM in the hidden file: the view stays on main.qev.
  g_debuggerState.m_followedFile = 0;
  m_vm.m_ip = 0x201;
  m_app->UpdateTitle(&Window(), true);
  EXPECT_EQ(g_debuggerState.m_followedFile, 0);
  m_vm.m_ip = 0x102;
  m_app->UpdateTitle(&Window(), true);
  EXPECT_EQ(g_debuggerState.m_currentLine, 2);
  EXPECT_EQ(platform::ToUtf8(Window().m_title),
            "ﾃﾞﾊﾞｯｶﾞ - OmrelRun [IP = 0x00000102, File = \"main.qev\"(0), Line = 3]");
}

}  // namespace
