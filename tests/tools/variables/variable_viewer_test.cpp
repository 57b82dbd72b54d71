// The variable viewer's window opened by its plug-in over the stand-in heap on null host
// windows: opening and re-opening, the tool bar's run commands, the group check boxes with
// their settings, the font size, the page-leak search and the variables the debugger picks.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "iface/halm0_ini.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/host/host_services.h"
#include "platform/path_resolver.h"
#include "platform/win32only/registry.h"
#include "support/message_capture.h"
#include "tools/kit/edit_control.h"
#include "tools/variables/dpvariable_app.h"
#include "views_fixture.h"

namespace {

using dpvariable::CApp;
using dpvariable::HWND;
using platform::Sys;

// The start-up ini as the viewer reads it: only the program's name matters.
class CodeNameIni : public IHalm0Ini2 {
 public:
  int32_t GetIniFileVersion() override { return 2; }
  const char* GetGameName() override { return "Viewer"; }
  const char* GetRegName() override { return "Viewer"; }
  const char* GetCodeName() override { return "code.zub"; }
  const char* GetDLLFolder() override { return ""; }
  const char* GetLoadDLL(int32_t) override { return nullptr; }
  const char* GetSaveFolder() override { return ""; }
  int32_t GetNumofVolumeGroup() override { return 0; }
  const char* GetVolumeGroupName(int32_t) override { return nullptr; }
  int32_t GetVolumeGroupValue(int32_t) override { return -1; }
  int32_t GetDefaultVolumeRate() override { return 100; }
};

class VariableViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const omrtest::BdfFontWriter font = omrtest::AsciiBlockFont("Viewer Test");
    const std::string file = (m_fonts.Path() / "viewer.bdf").string();
    ASSERT_TRUE(font.Save(file));
    win32only::SetFontFileOverride(file, font.family);
    m_world.system.Answer(kGuidHalm0Ini2, static_cast<IHalm0Ini2*>(&m_ini));
    filesystem::SetProcessBaseFolder(platform::HostToGamePath(m_world.dir.Path().string()));
  }
  void TearDown() override {
    if (m_app) m_app->Release();
    filesystem::SetProcessBaseFolder(m_oldBase);
    win32only::SetFontFileOverride("", "");
  }

  /* The ".DebugV" beside the program: count and rate in group A, flag and name in B, the
   * other four globals in C; the list starts with "System" and "ルート". */
  void WriteGroups() {
    omrtest::DebugVFile file;
    const char* groups[] = {"A", "A", "B", "B", "C", "C", "C", "C"};
    for (int32_t i = 0; i < 8; ++i)
      file.entries.push_back({m_world.vm.GetGlobalName(i),
                              std::string("src\\") + groups[i] + "\\" + groups[i] + ".qev"});
    ASSERT_TRUE(omrtest::SaveDebugV((m_world.dir.Path() / "code.DebugV").string(), file));
  }
  bool Open() {
    if (!m_app) {
      m_app = static_cast<CApp*>(dpvariable::CreatePlugin(nullptr));
      if (!m_app->Init()) return false;
    }
    return m_app->Open();
  }
  HWND Hwnd() { return m_app->GetHwnd(); }
  platform::ToolFrame* Frame() { return win32only::FrameOf(Hwnd()); }
  void Command(int id) { win32only::SendMessage(Hwnd(), platform::WM_COMMAND, uint64_t(id), 0); }
  // A press and release at a client point of the window, as its host would send them.
  void Click(int32_t x, int32_t y) {
    for (uint32_t message : {platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP}) {
      Hwnd()->PostMessage({message, message == platform::WM_LBUTTONDOWN ? platform::MK_LBUTTON : 0,
                           platform::MakeLParam(x, y)});
      Frame()->Pump();
    }
  }
  static void Place(HWND pane, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    win32only::PaneOf(pane)->GetPlace(x, y, w, h);
  }
  static void Store(const char* key, const std::string& name, int32_t value) {
    win32only::CRegistry registry;
    ASSERT_TRUE(registry.Create(win32only::RegistryRoot::kCurrentUser, key));
    ASSERT_TRUE(registry.WriteDword(name, uint32_t(value)));
  }
  static int32_t Stored(const char* key, const std::string& name) {
    win32only::CRegistry registry;
    uint32_t value = 0;
    if (!registry.Open(win32only::RegistryRoot::kCurrentUser, key) ||
        !registry.ReadDword(name, &value))
      return -12345;
    return int32_t(value);
  }
  std::vector<std::string> ShownGlobals() {
    std::vector<std::string> names;
    for (int32_t global : m_app->m_document.m_shownList)
      names.push_back(m_world.vm.GetGlobalName(global));
    return names;
  }

  omrtest::TempHome m_home;
  omrtest::TempDir m_fonts;
  std::unique_ptr<platform::HostServices> m_host = platform::CreateNullHostServices();
  platform::ScopedProcessHostServices m_scope{*m_host};
  viewstest::World m_world;
  CodeNameIni m_ini;
  std::string m_oldBase = filesystem::GetProcessBaseFolder();
  CApp* m_app = nullptr;
};

TEST_F(VariableViewerTest, OpensOnlyWithItsGroupFileAndASecondOpenKeepsTheWindow) {
  ASSERT_TRUE(Open() == false);
  EXPECT_FALSE(m_app->IsOpen()) << "no .DebugV, no window";

  WriteGroups();
  ASSERT_TRUE(Open());
  EXPECT_EQ(m_app->Params().className, "DPVariableClass");
  EXPECT_EQ(platform::ToUtf8(m_app->Params().title), "変数デバッガ");
  EXPECT_EQ(platform::ToUtf8(m_app->MenuName()), "変数(&V)");
  int32_t w = 0, h = 0;
  ASSERT_TRUE(Hwnd()->GetClientSize(&w, &h));
  EXPECT_EQ(std::pair(w, h), std::pair(1024, 768)) << "the defaults";
  std::vector<std::string> tabs;
  for (const dpanalysis::CTabItem& tab : m_app->m_tab.Tabs())
    tabs.push_back(platform::ToUtf8(tab.name));
  EXPECT_EQ(tabs, (std::vector<std::string>{"ﾙｰﾄ", "ｸﾞﾛｰﾊﾞﾙ", "ｶﾚﾝﾄ関数", "関数ｽﾀｯｸ"}));

  // A second Open neither makes a window nor lists the globals anew (which would drop the
  // filter's effect).
  const HWND first = Hwnd();
  m_app->m_document.SetFilter("co");
  ASSERT_TRUE(Open());
  EXPECT_EQ(Hwnd(), first);
  EXPECT_EQ(ShownGlobals(), (std::vector<std::string>{"count"}));

  // Closed, it opens again with every child.
  ASSERT_TRUE(m_app->Close());
  EXPECT_FALSE(m_app->IsOpen());
  ASSERT_TRUE(Open());
  EXPECT_EQ(m_app->m_tab.Tabs().size(), 4u);
  EXPECT_EQ(m_app->m_checkBox.Buttons().size(), 5u);
}

TEST_F(VariableViewerTest, ResumeAndPauseTakeTurnsOnTheToolBar) {
  WriteGroups();
  ASSERT_TRUE(Open());
  dpanalysis::CToolBar& bar = m_app->m_toolBar.Bar();
  EXPECT_FALSE(bar.IsButtonEnabled(40074));
  EXPECT_TRUE(bar.IsButtonEnabled(40075));
  EXPECT_TRUE(bar.IsButtonEnabled(40076));
  Command(40075);
  EXPECT_FALSE(m_world.vm.m_running);
  EXPECT_TRUE(bar.IsButtonEnabled(40074));
  EXPECT_FALSE(bar.IsButtonEnabled(40075));
  Command(40074);
  EXPECT_TRUE(m_world.vm.m_running);
  EXPECT_FALSE(bar.IsButtonEnabled(40074));
  EXPECT_TRUE(bar.IsButtonEnabled(40075));
  // The type column's switch and the search (cancelled without a person) bring the globals
  // forward.
  const bool shown = m_app->m_global.m_showTypeNames;
  Command(40076);
  EXPECT_EQ(m_app->m_global.m_showTypeNames, !shown);
  EXPECT_EQ(m_app->m_tab.Selected(), 1);
  m_app->m_tab.SelectTab(0);
  Command(40073);
  EXPECT_EQ(m_app->m_tab.Selected(), 1);
}

TEST_F(VariableViewerTest, TheTimerPutsHeapFunctionAndPathIntoTheStatusLine) {
  WriteGroups();
  ASSERT_TRUE(Open());
  m_app->m_free.OpenPage(m_world.s, "s", true);
  win32only::SendMessage(Hwnd(), platform::WM_TIMER, 1, 0);
  const std::string line = platform::ToUtf8(m_app->m_statusWnd.Text(0));
  const int64_t kb = m_app->m_document.GetHeapBytes() / 1024;
  EXPECT_EQ(line, "ﾒﾓﾘ使用量 " + std::to_string(kb) + " KB, ｶﾚﾝﾄ関数 = A@Move, ｵﾌﾞｼﾞｪｸﾄ = s");
}

TEST_F(VariableViewerTest, WithoutTheIniOrTheVMTheToolStaysWithoutAWindow) {
  WriteGroups();
  for (bool withIni : {false, true}) {
    SCOPED_TRACE(withIni);
    omrtest::FakeSystem system;  // a registry of its own: no VM, and the ini only when asked
    if (withIni) system.Answer(kGuidHalm0Ini2, static_cast<IHalm0Ini2*>(&m_ini));
    CApp* app = static_cast<CApp*>(dpvariable::CreatePlugin(nullptr));
    EXPECT_FALSE(app->Init());
    EXPECT_FALSE(app->Open());
    EXPECT_FALSE(app->IsOpen());
    app->Release();
  }
}

TEST_F(VariableViewerTest, GroupBoxesFollowTheSettingsAndAClickFiltersAtOnce) {
  WriteGroups();
  // C hidden from an earlier run; the others have no value. The group flags keep to their own
  // key: a value of the same name beside the placement is not read.
  Store(dpvariable::CCheckBoxWindow::kGroupsKey, "C", 0);
  Store(dpvariable::kViewerSettingsKey, "B", 0);
  ASSERT_TRUE(Open());
  const auto& buttons = m_app->m_checkBox.Buttons();
  ASSERT_EQ(buttons.size(), 5u);
  const char* names[] = {"System", "ルート", "A", "B", "C"};
  for (size_t i = 0; i < 5; ++i) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    Place(buttons[i]->GetHwnd(), &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w}), std::vector<int32_t>({150 * int32_t(i), 0, 150}));
    EXPECT_EQ(platform::ToUtf8(buttons[i]->Text()), names[i]);
    EXPECT_EQ(buttons[i]->Id(), 400u + i);
    EXPECT_EQ(buttons[i]->GetCheck(), i != 4) << names[i];
  }
  EXPECT_EQ(ShownGlobals(), (std::vector<std::string>{"count", "rate", "flag", "name"}));

  // A filter typed into the search edit, then a click on B's box: B's globals go at once, the
  // filter stays, and the globals come forward.
  dpanalysis::CEditWnd& edit = m_app->m_search.Edit();
  edit.SetText("a");
  win32only::SendMessage(m_app->m_tab.GetHwnd(), platform::WM_COMMAND,
                         uint64_t(dpanalysis::EN_UPDATE) << 16 | 201,
                         int64_t(edit.GetHwnd().Value()));
  EXPECT_EQ(ShownGlobals(), (std::vector<std::string>{"flag", "name", "rate"}));
  m_app->m_tab.SelectTab(0);
  int32_t sx = 0, sy = 0, sw = 0, sh = 0;
  Place(m_app->m_checkBox.GetHwnd(), &sx, &sy, &sw, &sh);
  Click(sx + 3 * 150 + 20, sy + 8);
  EXPECT_FALSE(buttons[3]->GetCheck());
  EXPECT_EQ(ShownGlobals(), (std::vector<std::string>{"rate"}));
  EXPECT_EQ(m_app->m_global.GetLineCount(), 1);
  EXPECT_EQ(edit.Text(), "a");
  EXPECT_EQ(m_app->m_tab.Selected(), 1);

  // Written when the strip goes, under the group key only.
  ASSERT_TRUE(m_app->Close());
  const char* key = dpvariable::CCheckBoxWindow::kGroupsKey;
  EXPECT_EQ(std::vector<int32_t>({Stored(key, "A"), Stored(key, "B"), Stored(key, "C")}),
            std::vector<int32_t>({1, 0, 0}));
  EXPECT_EQ(Stored(key, "System"), 1);
  EXPECT_EQ(Stored(dpvariable::kViewerSettingsKey, "B"), 0) << "untouched";
}

TEST_F(VariableViewerTest, FontSizeComesFromItsOwnKeyAndOnlyTheThreeSizesMoveTheMark) {
  WriteGroups();
  const struct {
    int32_t stored;  // 0: none stored
    int size;
  } cases[] = {{0, 16}, {14, 14}, {20, 20}, {12, 12}, {99, 16}, {-3, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    if (c.stored != 0) Store(dpvariable::kFontSettingsKey, "FontSize", c.stored);
    ASSERT_TRUE(Open());
    EXPECT_EQ(m_app->m_fontSize, c.size);
    EXPECT_EQ(m_app->m_global.RowHeight(), c.size);
    EXPECT_EQ(m_app->m_free.RowHeight(), c.size);
    const int marked = c.size == 20 ? 40055 : c.size == 12 ? 40057 : 40056;
    for (int id : {40055, 40056, 40057}) EXPECT_EQ(m_app->IsMenuItemChecked(id), id == marked);
    EXPECT_EQ(Stored(dpvariable::kFontSettingsKey, "FontSize"), c.size);
    EXPECT_EQ(Stored(dpvariable::kViewerSettingsKey, "FontSize"), -12345);
    m_app->Close();
  }
  ASSERT_TRUE(Open());
  Command(40055);
  EXPECT_EQ(m_app->m_root.RowHeight(), 20);
  EXPECT_TRUE(m_app->IsMenuItemChecked(40055));
  EXPECT_EQ(Stored(dpvariable::kFontSettingsKey, "FontSize"), 20);
}

TEST_F(VariableViewerTest, PlacementIsKeptUnlessMinimisedAndANegativePositionStartsAtZero) {
  WriteGroups();
  Store(dpvariable::kViewerSettingsKey, "WindowX", -40);
  Store(dpvariable::kViewerSettingsKey, "WindowY", 30);
  Store(dpvariable::kViewerSettingsKey, "WindowWidth", 500);
  Store(dpvariable::kViewerSettingsKey, "WindowHeight", 300);
  ASSERT_TRUE(Open());
  int32_t x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(Hwnd()->GetClientPos(&x, &y));
  ASSERT_TRUE(Hwnd()->GetClientSize(&w, &h));
  EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({0, 30, 500, 300}));

  // Layout: t = tool bar height - 1; the strip under the bar, the split window under the strip.
  const int32_t t = dpanalysis::CToolBar::kHeight - 1;
  Place(m_app->m_checkBox.GetHwnd(), &x, &y, &w, &h);
  EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({0, t, 500, t}));
  Place(m_app->m_split.GetHwnd(), &x, &y, &w, &h);
  EXPECT_EQ(std::vector<int32_t>({x, y, w, h}),
            std::vector<int32_t>({0, 2 * t, 500, 300 - 2 * t - dpanalysis::CStatusBar::kHeight}));

  ASSERT_TRUE(Hwnd()->SetWindowRect(60, 70, 640, 480));
  Frame()->Pump();
  Command(40003);  // "閉じる"
  EXPECT_FALSE(m_app->IsOpen());
  const char* key = dpvariable::kViewerSettingsKey;
  EXPECT_EQ(std::vector<int32_t>({Stored(key, "WindowX"), Stored(key, "WindowY"),
                                  Stored(key, "WindowWidth"), Stored(key, "WindowHeight")}),
            std::vector<int32_t>({60, 70, 640, 480}));

  // Closed while minimised: the stored place stays.
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Hwnd()->SetWindowRect(10, 20, 400, 300));
  platform::HostEvent minimise;
  minimise.kind = platform::HostEventKind::kMinimized;
  ASSERT_TRUE(Hwnd()->InjectEvent(minimise));
  Frame()->Pump();
  ASSERT_TRUE(Hwnd()->IsMinimized());
  m_app->Close();
  EXPECT_EQ(Stored(key, "WindowX"), 60);
  EXPECT_EQ(Stored(key, "WindowWidth"), 640);
}

TEST_F(VariableViewerTest, PageLeakSearchShowsTheReportOrThatNothingWasFound) {
  WriteGroups();
  ASSERT_TRUE(Open());
  omrtest::MessageCapture boxes;
  Command(40210);
  ASSERT_EQ(boxes.Count(), 1u);
  const omrtest::CapturedMessage report = boxes.Last();
  EXPECT_EQ(report.caption, "DPVariable");
  ASSERT_EQ(report.text.rfind("Page ", 0), 0u) << report.text;
  // Take each count the search found as the page's own: then nothing differs.
  for (size_t at = 0; (at = report.text.find("Page ", at)) != std::string::npos; ++at) {
    int page = 0, held = 0, found = 0;
    ASSERT_EQ(std::sscanf(report.text.c_str() + at, "Page %d : Ref %d != %d", &page, &held, &found),
              3);
    m_world.vm.GetPage(page)->refCount = found;
  }
  Command(40210);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().caption, "DPVariable");
  EXPECT_EQ(boxes.Last().text, "エラーは見つかりませんでした");
}

TEST_F(VariableViewerTest, ShowVariableSelectsTheGlobalRowOrOpensTheFramesObject) {
  WriteGroups();
  ASSERT_TRUE(Open());
  // The debugger's pick of a global: its cell in the global page.
  m_app->ShowVariable(m_world.globalPage, 2);  // flag
  EXPECT_EQ(m_app->m_tab.Selected(), 1);
  EXPECT_EQ(m_app->m_global.Selected(), 2);
  // A page only a global holds: that global's row.
  m_app->m_tab.SelectTab(0);
  m_app->ShowVariable(m_world.list, -1);
  EXPECT_EQ(m_app->m_tab.Selected(), 1);
  EXPECT_EQ(m_app->m_global.Selected(), 5);

  // The object the innermost method runs on: the call stack forward and the object in the
  // free-watch view.
  m_app->ShowVariable(m_world.object, -1);
  EXPECT_EQ(m_app->m_tab.Selected(), 3);
  ASSERT_FALSE(m_app->m_free.Path().empty());
  EXPECT_EQ(m_app->m_free.Path().back().page, m_world.object);
}

}  // namespace
