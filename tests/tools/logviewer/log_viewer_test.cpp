// The log viewer plug-in: the debug-output tab, script tabs, its window with the tab strip, save
// as, and the window placement kept in the settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "iface/output_log.h"
#include "log_fixture.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_dialog.h"
#include "platform/host/window_messages.h"
#include "platform/win32only/registry.h"
#include "platform/win32only/window_ops.h"
#include "support/message_capture.h"
#include "tools/logviewer/output_log.h"

namespace {

using dplogviewer::COutputLog;
using logtest::COLORREF;
using logtest::HWND;
using logtest::kBlack;
using logtest::RGB;

constexpr char kKey[] = "Software\\Zoduruzir\\Halm2IDE\\DPLogViewer";

// Answers every save dialog with the name set (cancels with none) and counts the dialogs.
class ScriptedDialog : public platform::FileDialogService {
 public:
  bool Show(platform::FileDialogRequest* request) override {
    m_requests.push_back(*request);
    request->name = m_answer;
    return !m_answer.empty();
  }
  std::string m_answer;
  std::vector<platform::FileDialogRequest> m_requests;
};

class LogViewerTest : public logtest::LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    m_log.reset(new COutputLog());
  }
  void TearDown() override {
    m_log.reset();
    LogFixture::TearDown();
  }
  HWND Top() { return m_log->Window(); }
  void Pump() { win32only::FrameOf(Top())->Pump(); }
  win32only::RECT Outer() {
    win32only::RECT rect;
    win32only::GetWindowRect(Top(), &rect);
    return rect;
  }
  win32only::RECT Client() {
    win32only::RECT rect;
    win32only::GetClientRect(Top(), &rect);
    return rect;
  }
  // The pixel of a tab's text cell (row, column) in the shown tab, under the 23-pixel strip.
  COLORREF Ink(int32_t row, int32_t column) {
    return Shown(Top(), 4 + 7 * column + 3, 23 + 16 * row + 5);
  }

  std::unique_ptr<COutputLog> m_log;
};

TEST_F(LogViewerTest, DebugOutputBeforeTheFirstOpenShowsInUlme) {
  EXPECT_EQ(OutputLogSlot(), m_log.get());
  DebugOutput("early\n");
  DebugPrint("%s", "more");
  ASSERT_TRUE(m_log->Open());
  // A text without a line feed leaves its line open for the next.
  EXPECT_EQ(m_log->Tab(0)->Lines(), (std::vector<std::string>{"early", "more"}));
  ASSERT_EQ(m_log->Strip().Tabs().size(), 1u);
  EXPECT_EQ(m_log->Strip().Tabs()[0].name, "Ulme");
  EXPECT_EQ(m_log->Strip().Selected(), 0);
  EXPECT_EQ(Ink(0, 0), kBlack);
  EXPECT_EQ(Ink(1, 3), kBlack);
  // Still the debug tab while another tab is shown.
  const int32_t other = m_log->AddTab("other");
  m_log->Strip().SelectTab(other);
  DebugOutput("x");
  EXPECT_EQ(m_log->Tab(0)->Lines(), (std::vector<std::string>{"early", "morex"}));
  EXPECT_TRUE(m_log->Tab(other)->Lines().empty());
  // The object gone, nothing listens and the library finds no viewer.
  m_log.reset();
  EXPECT_EQ(OutputLogSlot(), nullptr);
  DebugOutput("after\n");
}

TEST_F(LogViewerTest, ScriptTabsAreAddedLastAndNeverMadeCurrent) {
  const int32_t n = m_log->AddTab("a");
  EXPECT_EQ(n, 1);
  EXPECT_EQ(m_log->AddTab("a"), n + 1) << "names may repeat";
  ASSERT_TRUE(m_log->Open());
  ASSERT_EQ(m_log->Strip().Tabs().size(), 3u);
  const int32_t added = m_log->AddTab("b");
  EXPECT_EQ(added, 3);
  ASSERT_EQ(m_log->Strip().Tabs().size(), 4u);
  EXPECT_EQ(m_log->Strip().Tabs()[3].name, "b");
  EXPECT_EQ(m_log->Strip().Tabs()[3].child, m_log->Tab(added)->Window());
  EXPECT_EQ(m_log->Strip().Selected(), 0);
  // Text added to a tab that is not shown is kept for when it is.
  m_log->AddText(added, "zz");
  m_log->Strip().SelectTab(added);
  EXPECT_EQ(Ink(0, 1), kBlack);
}

TEST_F(LogViewerTest, TheOnlyTabLosesItsHoverWithinOneTickAfterThePointerLeaves) {
  ASSERT_TRUE(m_log->Open());
  const COLORREF face = RGB(240, 240, 240), hover = RGB(255, 255, 192);
  // Column 1 of the tab (column 0 is its light edge), inside the strip at (2, 1).
  EXPECT_EQ(Shown(Top(), 3, 11), face);
  Input(Top(), platform::WM_MOUSEMOVE, 10, 10);
  EXPECT_EQ(m_log->Strip().Hovered(), 0);
  EXPECT_EQ(Shown(Top(), 3, 11), hover);
  // The pointer left the window: the next tick finds it nowhere.
  m_log->Strip().GetHwnd()->PostMessage({platform::WM_TIMER, 1, 0});
  Pump();
  EXPECT_EQ(m_log->Strip().Hovered(), -1);
  EXPECT_EQ(Shown(Top(), 3, 11), face);
}

TEST_F(LogViewerTest, SaveAsWritesTheTabShownInTheStrip) {
  ScriptedDialog dialog;
  platform::FileDialogService* old = platform::SetFileDialogService(&dialog);
  m_log->AddText(0, "debug\n");
  const int32_t tab = m_log->AddTab("script");
  m_log->AddText(tab, "two");
  ASSERT_TRUE(m_log->Open());
  // A click on the second tab of the strip ("Ulme" is 4 × 8 + 4 pixels wide).
  Input(Top(), platform::WM_LBUTTONUP, 2 + 36 + 5, 10);
  ASSERT_EQ(m_log->Strip().Selected(), tab);
  const std::filesystem::path file = m_save.Path() / "saved.txt";
  dialog.m_answer = platform::HostToGamePath(file.string());
  win32only::SendMessage(Top(), platform::WM_COMMAND, dplogviewer::kCmdSaveAs, 0);
  ASSERT_EQ(dialog.m_requests.size(), 1u);
  const platform::FileDialogRequest& request = dialog.m_requests[0];
  EXPECT_EQ(request.kind, platform::FileDialogKind::kSave);
  EXPECT_EQ(request.name, "") << "no initial name";
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].description, platform::Sys("ﾃｷｽﾄﾌｧｲﾙ (*.txt)"));
  EXPECT_EQ(request.filters[0].patterns, "*.txt");
  EXPECT_EQ(request.filters[1].description, platform::Sys("すべてのﾌｧｲﾙ (*.*)"));
  EXPECT_EQ(request.filters[1].patterns, "*.*");
  EXPECT_EQ(logtest::ReadFile(file), "two\r\n");

  // A path that cannot be written is reported; a cancel writes nothing.
  omrtest::MessageCapture boxes;
  dialog.m_answer = platform::HostToGamePath((m_save.Path() / "missing" / "x.txt").string());
  win32only::SendMessage(Top(), platform::WM_COMMAND, dplogviewer::kCmdSaveAs, 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.LastText(),
            "【 " + platform::ToUtf8(dialog.m_answer) + " 】の保存に失敗しました");
  dialog.m_answer.clear();
  win32only::SendMessage(Top(), platform::WM_COMMAND, dplogviewer::kCmdSaveAs, 0);
  EXPECT_EQ(boxes.Count(), 1u);
  platform::SetFileDialogService(old);
}

TEST_F(LogViewerTest, StoredPlacementValuesReplaceTheirDefaultsOneByOne) {
  const struct {
    std::vector<std::pair<const char*, int32_t>> stored;
    win32only::RECT outer;  // left, top, and the client's width and height as right, bottom
  } cases[] = {
      {{}, {0, 0, 800, 600}},
      {{{"WindowX", 30}}, {30, 0, 800, 600}},
      {{{"WindowY", 40}, {"WindowHeight", 300}}, {0, 40, 800, 300}},
      // Off every display and too small: moved onto the display, at least 200 × 150.
      {{{"WindowX", 5000}, {"WindowY", -4000}, {"WindowWidth", 50}, {"WindowHeight", 20}},
       {0, 0, 200, 150}},
      // Larger than the display (1920 × 1080 by default): fitted to it.
      {{{"WindowWidth", 100000}, {"WindowHeight", -1}}, {0, 0, 1920, 150}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(win32only::CRegistry::StorePath());
    if (!c.stored.empty()) {
      win32only::CRegistry key;
      ASSERT_TRUE(key.Create(win32only::RegistryRoot::kCurrentUser, kKey));
      for (const auto& [name, value] : c.stored) ASSERT_TRUE(key.WriteDword(name, uint32_t(value)));
    }
    ASSERT_TRUE(m_log->Open());
    Pump();
    const win32only::RECT outer = Outer(), client = Client();
    EXPECT_EQ(std::vector<int32_t>({outer.left, outer.top, client.right, client.bottom}),
              std::vector<int32_t>({c.outer.left, c.outer.top, c.outer.right, c.outer.bottom}))
        << c.stored.size();
    ASSERT_TRUE(m_log->Close());
  }
}

TEST_F(LogViewerTest, ClosingWritesThePlacementAndKeepsTheTabs) {
  m_log->AddText(0, "kept\n");
  const int32_t tab = m_log->AddTab("s");
  ASSERT_TRUE(m_log->Open());
  m_log->Strip().SelectTab(tab);
  win32only::MoveWindow(Top(), 15, 25, 640, 480);
  Pump();
  int32_t x = 0, y = 0, width = 0, height = 0;
  win32only::PaneOf(m_log->Strip().GetHwnd())->GetPlace(&x, &y, &width, &height);
  EXPECT_EQ(std::vector<int32_t>({width, height}), std::vector<int32_t>({640, 480}))
      << "the strip follows the window";
  win32only::SendMessage(Top(), platform::WM_COMMAND, dplogviewer::kCmdClose, 0);
  EXPECT_EQ(Top(), nullptr);
  EXPECT_EQ(m_log->Tab(tab)->Window(), nullptr);
  win32only::CRegistry key;
  ASSERT_TRUE(key.Open(win32only::RegistryRoot::kCurrentUser, kKey));
  std::vector<uint32_t> values;
  for (const char* name : {"WindowX", "WindowY", "WindowWidth", "WindowHeight"}) {
    uint32_t value = 0;
    EXPECT_TRUE(key.ReadDword(name, &value)) << name;
    values.push_back(value);
  }
  EXPECT_EQ(values, (std::vector<uint32_t>{15, 25, 640, 480}));
  // Text arriving while closed is kept; reopening shows tab 0 first.
  DebugOutput("while closed");
  ASSERT_TRUE(m_log->Open());
  EXPECT_EQ(m_log->Strip().Selected(), 0);
  EXPECT_EQ(m_log->Strip().Tabs().size(), 2u);
  EXPECT_EQ(m_log->Tab(0)->Lines(), (std::vector<std::string>{"kept", "while closed"}));
  EXPECT_EQ(Ink(1, 0), kBlack);
  EXPECT_EQ(m_log->MenuName(), std::string(platform::Sys("ﾛｸﾞﾋﾞｭｰﾜ(&L)")));
  ASSERT_TRUE(m_log->Open()) << "an open window is only brought forward";
  EXPECT_EQ(m_log->Strip().Tabs().size(), 2u);
}

TEST_F(LogViewerTest, ATabMarkedForItIsSavedWhenTheViewerGoes) {
  const int32_t a = m_log->AddTab("a"), b = m_log->AddTab("b");
  m_log->AddText(a, "line\n");
  m_log->AddText(b, "other");
  ASSERT_TRUE(m_log->SetSaveOnClose(a, "a.txt"));
  ASSERT_TRUE(m_log->SetSaveOnClose(b, "b.txt"));
  m_log->CancelSaveOnClose(b);
  ASSERT_TRUE(m_log->Open());
  m_log.reset();
  EXPECT_EQ(logtest::ReadFile(LogFolder() / "a.txt"), "line\r\n\r\n");
  EXPECT_FALSE(std::filesystem::exists(LogFolder() / "b.txt"));
}

}  // namespace
