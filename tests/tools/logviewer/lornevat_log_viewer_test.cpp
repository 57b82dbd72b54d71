// The LornevatLogViewer library and its window on the null host: opening and closing through the
// table, the finalizer, the position file, auto scroll, scroll input, painting and save as.
#include "tools/logviewer/lornevat_log_viewer.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "iface/component_registry.h"
#include "iface/library_slots.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/string_wrapper.h"
#include "platform/win32only/font.h"
#include "platform/win32only/window_ops.h"
#include "support/bdf_font_writer.h"
#include "support/fake_clock.h"
#include "support/fake_main_system.h"
#include "support/library_fakes.h"
#include "support/message_capture.h"
#include "support/temp_home.h"
#include "tools/logviewer/lornevat_library.h"

namespace {

using lornevat::CLornevatLogViewer;
using lornevat::WindowPlace;

// These tests call the viewer through its library table and check what that leaves in the window,
// the position file, the pane's pixels and the message boxes. The enumerators are the table
// positions passed to each call, so their order is part of the test. The fixture installs a font,
// a null host and a fake main system before it creates the viewer, and takes them down in the
// reverse direction. Opening a window registers a finalizer with the main system, which is why the
// lifetimes of viewer, window and main system are tested against each other.
enum Function { kOpen, kClose, kIsOpen, kSetTitle, kAddText, kClear, kSetFolder };

// The main system of a run, registered for its lifetime, with a main window to answer for.
class LogMainSystem : public omrtest::FakeMainSystem {
 public:
  // The registry has to exist before this object can be registered in it as the main system.
  LogMainSystem() {
    CreateGUIDRegistry();
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(this));
  }
  // Finalizers still listed run first, while the registry and this object are still there for
  // them.
  ~LogMainSystem() override {
    RunFinalizers();
    mainsystem::DestroyGUIDRegistry();
  }
  void* GetInterface(const GUID& id) override {
    // Answered here so that a test can take the main window away by itself; other ids go to the
    // base class, where m_missing serves the same purpose.
    if (id == kGuidMainWindow3) return m_hasMainWindow ? this : nullptr;
    return FakeMainSystem::GetInterface(id);
  }
  bool m_hasMainWindow = true;
};

// Answers every save dialog with m_answer (cancel when empty) and keeps the requests.
class ScriptedDialogs : public platform::FileDialogService {
 public:
  // Installs itself for its own lifetime and puts the previous service back, so a test only has to
  // keep it as a local variable.
  ScriptedDialogs() : m_previous(platform::SetFileDialogService(this)) {}
  ~ScriptedDialogs() override { platform::SetFileDialogService(m_previous); }
  bool Show(platform::FileDialogRequest* request) override {
    // Copied before the answer is written into the request, so the kept copy still holds the name
    // the viewer proposed.
    m_requests.push_back(*request);
    if (m_answer.empty()) return false;
    request->name = m_answer;
    return true;
  }
  std::string m_answer;
  std::vector<platform::FileDialogRequest> m_requests;

 private:
  platform::FileDialogService* m_previous;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the wParam of a wheel message, whose high word is the signed delta. The cast through 16
// bits keeps a negative delta from spreading into the higher bits: -120 becomes 0xFF88 and then
// 0xFF880000.
uint64_t WheelDelta(int32_t delta) { return uint64_t(uint16_t(int16_t(delta))) << 16; }

class LornevatLogViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An 8 × 16 font of its own: "A" inks columns 1-6, rows 0-13 of its cell.
    omrtest::BdfFontWriter font;
    font.family = "Log Test";
    font.pixelSize = 16;
    font.ascent = 14;
    font.glyphs.push_back({'A', 8, 1, 14, std::vector<std::string>(14, "######")});
    const std::string file = (m_fonts.Path() / "log.bdf").string();
    ASSERT_TRUE(font.Save(file));
    // Fixes the cell size the tests count with: 16-pixel lines and 8-pixel columns, whatever fonts
    // the machine has.
    win32only::SetFontFileOverride(file, font.family);
    m_host = platform::CreateNullHostServices();
    m_scope = std::make_unique<platform::ScopedProcessHostServices>(*m_host);
    m_system = std::make_unique<LogMainSystem>();
    ASSERT_TRUE(lornevat::CreateLornevatLogViewer(nullptr));
    ASSERT_NE(Viewer(), nullptr);
  }
  void TearDown() override {
    // The viewer goes before the main system, whose destructor then runs finalizers that have
    // outlived it. The scope is released next, while the host it was built on still exists as a
    // member.
    lornevat::DestroyLornevatLogViewer();
    m_system.reset();
    m_scope.reset();
    win32only::SetFontFileOverride("", "");
  }

  static CLornevatLogViewer* Viewer() { return lornevat::GetLornevatLogViewer(); }
  omrtest::LibCall Call(Function function, std::vector<intptr_t> slots = {}) {
    return omrtest::CallLib(lornevat::LornevatLogViewerLibrary(), function, std::move(slots));
  }
  // Turns a text into a call slot holding a pointer to its IString; the string stays in m_strings
  // until the test ends.
  intptr_t Text(const std::string& text) {
    m_strings.emplace_back(text);
    return hll::FromPointer(static_cast<IString*>(&m_strings.back()));
  }
  std::string Folder() const { return m_folder.Path().string(); }
  win32only::HWND Top() { return Viewer()->Window().Handle(); }
  win32only::HWND Pane() { return Viewer()->Window().PaneHandle(); }
  // Mixes two measures on purpose: x and y come from the outer window, width and height from the
  // client area. This is the form the position file is compared in.
  WindowPlace Place() {
    WindowPlace place;
    int32_t right = 0, bottom = 0;
    Top()->GetWindowRect(&place.x, &place.y, &right, &bottom);
    Top()->GetClientSize(&place.width, &place.height);
    return place;
  }
  // Every text ends with a line feed, so an empty last line stays open: 100 calls on a new list
  // make 101 lines.
  void AddLines(int n) {
    for (int i = 0; i < n; ++i) Call(kAddText, {Text("line\n")});
  }
  void Command(uint32_t command) {
    win32only::SendMessage(Top(), platform::WM_COMMAND, command, 0);
  }
  int32_t VPos() { return Viewer()->Window().VScroll().Position(); }
  int32_t HPos() { return Viewer()->Window().HScroll().Position(); }

  omrtest::TempHome m_home;
  omrtest::TempDir m_fonts;
  omrtest::TempDir m_folder;
  std::unique_ptr<platform::HostServices> m_host;
  std::unique_ptr<platform::ScopedProcessHostServices> m_scope;
  std::unique_ptr<LogMainSystem> m_system;
  // A deque, because adding at its end does not move the elements that earlier slots point to.
  std::deque<common::CStringWrapper> m_strings;
};

TEST_F(LornevatLogViewerTest, ASecondOpenAnswersOneAndKeepsTheOpenWindow) {
  EXPECT_EQ(Viewer()->Title(), platform::Sys("ログビューワ"));
  Call(kSetTitle, {Text("One")});
  Call(kSetFolder, {Text(Folder())});
  EXPECT_EQ(Call(kIsOpen).Int(), 0);
  EXPECT_EQ(Call(kOpen).Int(), 1);
  EXPECT_EQ(Call(kIsOpen).Int(), 1);
  win32only::HWND first = Top();
  omrtest::TempDir other;
  Call(kSetTitle, {Text("Two")});
  Call(kSetFolder, {Text(other.Path().string())});
  // Opening again answers 1 but applies neither the new title nor the new folder, as the checks
  // below show.
  EXPECT_EQ(Call(kOpen).Int(), 1);
  EXPECT_EQ(Top(), first);
  EXPECT_EQ(Viewer()->Window().Title(), "One");
  EXPECT_EQ(Viewer()->Window().Folder(), Folder());
  EXPECT_EQ(Place(), (WindowPlace{0, 0, 640, 480}));

  EXPECT_EQ(Call(kClose).Int(), 1);
  EXPECT_EQ(Call(kIsOpen).Int(), 0);
  // Closing with no window open answers 1 as well.
  EXPECT_EQ(Call(kClose).Int(), 1);
  // The open window's folder got the place, not the folder set since.
  EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "LogViewerWindowPos.sav"));
  EXPECT_FALSE(std::filesystem::exists(other.Path() / "LogViewerWindowPos.sav"));
  // The next opening takes the new title.
  EXPECT_EQ(Call(kOpen).Int(), 1);
  EXPECT_EQ(Viewer()->Window().Title(), "Two");

  // Only positions 0 to 6 are served.
  const omrtest::LibCall past = Call(Function(7));
  EXPECT_FALSE(past.ran);
  intptr_t slots[26] = {}, result = 0;
  EXPECT_FALSE(lornevat::LornevatLogViewerDispatch(7, slots, &result));
  // The same slots with a served position succeed, so the refusal above comes from the position
  // alone. The answer is 1 because the window titled Two is still open.
  EXPECT_TRUE(lornevat::LornevatLogViewerDispatch(kIsOpen, slots, &result));
  EXPECT_EQ(hll::Int(&result, 0), 1);
}

TEST_F(LornevatLogViewerTest, TheWindowClosesByMenuAndCloseBoxToo) {
  ASSERT_EQ(Call(kOpen).Int(), 1);
  Command(lornevat::kCommandClose);
  EXPECT_EQ(Call(kIsOpen).Int(), 0);
  ASSERT_EQ(Call(kOpen).Int(), 1);
  // A posted message waits in the queue, so the window closes only in the Pump below, unlike the
  // menu command, which is sent directly.
  Top()->PostMessage({platform::WM_CLOSE, 0, 0});
  win32only::FrameOf(Top())->Pump();
  EXPECT_EQ(Call(kIsOpen).Int(), 0);
  // The text survives closing.
  Call(kAddText, {Text("kept")});
  // The text came in with no window open. The list belongs to the viewer, so the next window finds
  // it there.
  ASSERT_EQ(Call(kOpen).Int(), 1);
  EXPECT_EQ(Viewer()->List().Line(0).Text(), "kept");
}

TEST_F(LornevatLogViewerTest, OpeningNeedsTheMainSystemItsCallbackListAndItsMainWindow) {
  m_system->m_hasMainWindow = false;
  EXPECT_EQ(Call(kOpen).Int(), 0);
  // The finalizer was registered before the main window was asked for.
  EXPECT_EQ(m_system->m_finalizers.size(), 1u);
  m_system->m_hasMainWindow = true;
  m_system->m_missing.insert(omrtest::GuidText(kGuidSetCallback));
  EXPECT_EQ(Call(kOpen).Int(), 0);
  // Still one: without the callback list the opening stops before it can register another
  // finalizer.
  EXPECT_EQ(m_system->m_finalizers.size(), 1u);
  m_system.reset();
  // The main system took its registry with it, so the opening now fails at the first thing it
  // needs.
  EXPECT_EQ(Call(kOpen).Int(), 0);
  EXPECT_EQ(Call(kIsOpen).Int(), 0);
}

TEST_F(LornevatLogViewerTest, TheFinalizerClosesOnceAndOutlivesItsViewer) {
  Call(kSetFolder, {Text(Folder())});
  ASSERT_EQ(Call(kOpen).Int(), 1);
  ASSERT_EQ(Call(kOpen).Int(), 1);
  // An open call registers a finalizer even when the window is already open. The first one to run
  // closes the window and the second must cope with finding it closed.
  EXPECT_EQ(m_system->m_finalizers.size(), 2u);
  m_system->RunFinalizers();
  EXPECT_EQ(Call(kIsOpen).Int(), 0);
  EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "LogViewerWindowPos.sav"));

  // A reset makes a new viewer while the old one's finalizer is still listed: releasing it later
  // touches nothing of either viewer.
  ASSERT_EQ(Call(kOpen).Int(), 1);
  ASSERT_TRUE(lornevat::CreateLornevatLogViewer(nullptr));
  // The window belonged to the replaced viewer; the new one starts closed.
  EXPECT_EQ(Call(kIsOpen).Int(), 0);
  ASSERT_EQ(Call(kOpen).Int(), 1);
  std::vector<IInterface*> stale{m_system->m_finalizers.front()};
  // Taken off the list before it is released, so that RunFinalizers below does not touch it again.
  // The front entry is the older one, registered for the replaced viewer.
  m_system->m_finalizers.erase(m_system->m_finalizers.begin());
  for (IInterface* finalizer : stale) finalizer->Release();
  // Releasing the old finalizer without running it leaves the new viewer's window open; only the
  // new viewer's own finalizer closes it below.
  EXPECT_EQ(Call(kIsOpen).Int(), 1);
  m_system->RunFinalizers();
  EXPECT_EQ(Call(kIsOpen).Int(), 0);
}

TEST_F(LornevatLogViewerTest, ThePlaceComesFromThePositionFileAndGoesBackToIt) {
  const std::filesystem::path file = m_folder.Path() / "LogViewerWindowPos.sav";
  ASSERT_TRUE(lornevat::SavePositionFile(file.string(), {100, 50, 500, 300}));
  // The folder ends with a separator here, so the path must get no second one to reach the same
  // file.
  Call(kSetFolder, {Text(Folder() + "/")});
  ASSERT_EQ(Call(kOpen).Int(), 1);
  EXPECT_EQ(Place(), (WindowPlace{100, 50, 500, 300}));
  ASSERT_TRUE(Top()->SetWindowRect(120, 70, 400, 320));
  ASSERT_EQ(Call(kClose).Int(), 1);
  WindowPlace stored;
  ASSERT_TRUE(lornevat::LoadPositionFile(file.string(), &stored));
  EXPECT_EQ(stored, (WindowPlace{120, 70, 400, 320}));

  // A file that is not a position file gives the defaults.
  const auto good = lornevat::MakePositionImage({100, 50, 500, 300});
  // The declarators are initialised in order, so all three copies are taken from the undamaged
  // image before the lines below spoil each in its own way.
  std::vector<uint8_t> otherTag(good.begin(), good.end()), version(otherTag), shortFile(otherTag);
  otherTag[2] = 'M';
  version[4] = 1;
  shortFile.pop_back();
  for (const std::vector<uint8_t>& bytes : {otherTag, version, shortFile}) {
    // Written anew in every round, because the close at the end of the round replaces the damaged
    // file with a valid one.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_EQ(Call(kOpen).Int(), 1);
    EXPECT_EQ(Place(), (WindowPlace{0, 0, 640, 480}));
    ASSERT_EQ(Call(kClose).Int(), 1);
  }
}

TEST_F(LornevatLogViewerTest, AnEmptyFolderReadsAndWritesNoPositionFile) {
  omrtest::TempDir current;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(current.Path());
  // A valid position file is laid in the current folder as bait. A viewer that joined the empty
  // folder to the bare file name would open at 100, 50 and overwrite the file on closing.
  ASSERT_TRUE(lornevat::SavePositionFile("LogViewerWindowPos.sav", {100, 50, 500, 300}));
  const std::string stored = ReadAll(current.Path() / "LogViewerWindowPos.sav");
  EXPECT_EQ(Call(kOpen).Int(), 1);
  EXPECT_EQ(Place(), (WindowPlace{0, 0, 640, 480}));
  // Moved away from the stored place, so that a write on closing would change the bytes compared
  // below.
  ASSERT_TRUE(Top()->SetWindowRect(120, 70, 400, 320));
  EXPECT_EQ(Call(kClose).Int(), 1);
  EXPECT_EQ(ReadAll(current.Path() / "LogViewerWindowPos.sav"), stored);
  // Restored before the temporary folder is removed at the end of the test.
  std::filesystem::current_path(before);
}

TEST_F(LornevatLogViewerTest, AutoScrollFollowsNewLinesOnlyWhileItIsOn) {
  ASSERT_EQ(Call(kOpen).Int(), 1);
  EXPECT_TRUE(Viewer()->Window().WindowMenu().IsChecked(lornevat::kCommandAutoScroll));
  ASSERT_EQ(VPos(), 0);
  AddLines(100);
  const int32_t page = Viewer()->Window().VScroll().Page();
  // The page is the number of whole lines in the client area, here 30.
  ASSERT_EQ(page, 480 / 16);
  // 101 lines: the last page shows lines 71 to 100.
  EXPECT_EQ(VPos(), 101 - page);

  Command(lornevat::kCommandAutoScroll);
  EXPECT_FALSE(Viewer()->Setting().m_autoScroll);
  EXPECT_FALSE(Viewer()->Window().WindowMenu().IsChecked(lornevat::kCommandAutoScroll));
  // Pages up from 71 to 41, away from the end, so that a view that still followed new lines would
  // visibly move.
  win32only::SendMessage(Pane(), platform::WM_KEYDOWN, platform::VK_PRIOR, 0);
  const int32_t kept = VPos();
  AddLines(100);
  EXPECT_EQ(VPos(), kept);

  Command(lornevat::kCommandAutoScroll);
  EXPECT_TRUE(Viewer()->Setting().m_autoScroll);
  EXPECT_TRUE(Viewer()->Window().WindowMenu().IsChecked(lornevat::kCommandAutoScroll));
  // A window opened with auto scroll starts at the end.
  ASSERT_EQ(Call(kClose).Int(), 1);
  ASSERT_EQ(Call(kOpen).Int(), 1);
  // The list now holds 201 lines, so the view starts at 201 - 30 = 171.
  EXPECT_EQ(VPos(), Viewer()->List().LineCount() - page);
  // Clearing leaves one line: the view is back at the top.
  EXPECT_EQ(Call(kClear).Int(), 1);
  EXPECT_EQ(VPos(), 0);
}

TEST_F(LornevatLogViewerTest, ScrollInputMovesTheViewWithinItsLimits) {
  // Switched off before opening, so that the appended lines do not move the view.
  Viewer()->Setting().m_autoScroll = false;
  ASSERT_EQ(Call(kOpen).Int(), 1);
  AddLines(100);
  const int32_t page = Viewer()->Window().VScroll().Page();
  const struct {
    const char* name;
    // Chooses the receiving window: wheel and key input has to work when it arrives at the frame
    // as well as at the pane.
    bool toPane;
    uint32_t message;
    uint64_t wParam;
    int32_t expected;  // from position 10
  } cases[] = {
      {"wheel +60 is less than a notch", false, platform::WM_MOUSEWHEEL, WheelDelta(60), 10},
      {"wheel -60", true, platform::WM_MOUSEWHEEL, WheelDelta(-60), 10},
      {"wheel -120 scrolls three lines down", true, platform::WM_MOUSEWHEEL, WheelDelta(-120), 13},
      {"wheel +240", false, platform::WM_MOUSEWHEEL, WheelDelta(240), 4},
      {"wheel +1200 stops at the top", true, platform::WM_MOUSEWHEEL, WheelDelta(1200), 0},
      {"down", true, platform::WM_KEYDOWN, platform::VK_DOWN, 11},
      {"up", true, platform::WM_KEYDOWN, platform::VK_UP, 9},
      {"page down", true, platform::WM_KEYDOWN, platform::VK_NEXT, 10 + page},
      {"page up", false, platform::WM_KEYDOWN, platform::VK_PRIOR, 0},
      {"home does nothing", true, platform::WM_KEYDOWN, platform::VK_HOME, 10},
      {"end does nothing", true, platform::WM_KEYDOWN, platform::VK_END, 10},
      {"line down", true, platform::WM_VSCROLL, platform::SB_LINEDOWN, 11},
      {"page up bar", true, platform::WM_VSCROLL, platform::SB_PAGEUP, 0},
      {"bottom steps one", true, platform::WM_VSCROLL, 7, 11},
      {"end of scroll leaves it", true, platform::WM_VSCROLL, platform::SB_ENDSCROLL, 10},
  };
  for (const auto& c : cases) {
    // Every row starts from 10, so the rows do not depend on each other. A full notch of 120 moves
    // three lines: +240 gives 10 - 6 = 4, while +1200 would give -20 and stops at 0.
    Viewer()->Window().VScroll().SetPosition(10);
    ASSERT_EQ(VPos(), 10);
    win32only::SendMessage(c.toPane ? Pane() : Top(), c.message, c.wParam, 0);
    EXPECT_EQ(VPos(), c.expected) << c.name;
  }
  // The end: 101 lines, the last page's first line is the highest position.
  Viewer()->Window().VScroll().SetPosition(101 - page);
  // The view already stands at its highest position, 71, so a page down must not move it.
  win32only::SendMessage(Pane(), platform::WM_KEYDOWN, platform::VK_NEXT, 0);
  EXPECT_EQ(VPos(), 101 - page);
}

TEST_F(LornevatLogViewerTest, LinesAreDrawnBlackOnWhiteAfterAWhiteMargin) {
  Viewer()->Setting().m_autoScroll = false;
  ASSERT_EQ(Call(kOpen).Int(), 1);
  // 200 characters of 8 pixels make a line of 1600 pixels, wider than the 640-pixel client area,
  // which gives the horizontal scroll below room to move.
  Call(kAddText, {Text(std::string(200, 'A') + "\n|A")});
  auto shown = [this](int32_t x, int32_t y) {
    // The pixel is stored as blue, green, red; the order is turned round for the comparison.
    const uint8_t* p = win32only::PaneOf(Pane())->Pixels().At(x, y);
    return std::vector<int>{p[2], p[1], p[0]};
  };
  const std::vector<int> black{0, 0, 0}, white{255, 255, 255};
  // The points follow from the glyph, which inks columns 1 to 6 and rows 0 to 13 of its cell.
  // Column 2 is ink, while column 7 and row 14 are blank.
  EXPECT_EQ(shown(4 + 2, 2), black) << "first character at x = 4";
  EXPECT_EQ(shown(2, 2), white) << "margin";
  EXPECT_EQ(shown(4 + 8 + 7, 2), white) << "the gap after a character's ink";
  EXPECT_EQ(shown(4 + 8 + 2, 16 + 2), black) << "second line, one 8-pixel cell after '|'";
  EXPECT_EQ(shown(4 + 2, 14), white) << "below the ink";
  // One column right: the first character lies under the margin, the second starts at 4.
  win32only::SendMessage(Pane(), platform::WM_KEYDOWN, platform::VK_RIGHT, 0);
  ASSERT_EQ(HPos(), 1);
  // The margin has to stay white although the scrolled-off character now lies there, so the text
  // must not show through it.
  EXPECT_EQ(shown(2, 2), white);
  EXPECT_EQ(shown(4 + 2, 2), black);
  win32only::SendMessage(Pane(), platform::WM_KEYDOWN, platform::VK_LEFT, 0);
  EXPECT_EQ(HPos(), 0);
}

TEST_F(LornevatLogViewerTest, SaveAsProposesTheTimeNameAndReportsInABoxCaptionedWithTheTitle) {
  omrtest::FakeClock clock;
  // The 41 seconds do not appear in the proposed name, which stops at the minute.
  clock.SetLocal({2026, 12, 14, 9, 5, 41});
  EXPECT_EQ(lornevat::CLogViewerWindow::DefaultSaveName(),
            platform::Sys("Log2026年12月14日09時05分.txt"));
  Call(kSetTitle, {Text("Trace")});
  Call(kSetFolder, {Text(Folder())});
  Call(kAddText, {Text("a\nb")});
  ASSERT_EQ(Call(kOpen).Int(), 1);
  ScriptedDialogs dialogs;
  omrtest::MessageCapture boxes;

  const std::string saved = (m_folder.Path() / "out.txt").string();
  dialogs.m_answer = saved;
  Command(lornevat::kCommandSaveAs);
  ASSERT_EQ(dialogs.m_requests.size(), 1u);
  // Valid only until the next dialog, because another request may make the vector reallocate.
  const platform::FileDialogRequest& request = dialogs.m_requests[0];
  EXPECT_EQ(request.kind, platform::FileDialogKind::kSave);
  EXPECT_EQ(request.name, Folder() + "\\" + platform::Sys("Log2026年12月14日09時05分.txt"));
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].description, platform::Sys("ﾃｷｽﾄﾌｧｲﾙ (*.txt)"));
  EXPECT_EQ(request.filters[0].patterns, "*.txt");
  EXPECT_EQ(request.filters[1].description, platform::Sys("すべてのﾌｧｲﾙ (*.*)"));
  EXPECT_EQ(request.filters[1].patterns, "*.*");
  // The last line had no line feed in the appended text, yet it is saved with a CR LF.
  EXPECT_EQ(ReadAll(saved), "a\r\nb\r\n");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().caption, "Trace");
  EXPECT_EQ(boxes.LastText(), "【 " + saved + " 】\n保存しました");

  const std::string failing = (m_folder.Path() / "missing" / "out.txt").string();
  dialogs.m_answer = failing;
  Command(lornevat::kCommandSaveAs);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.LastText(), "【 " + failing + " 】\n保存に失敗しました");

  // An empty answer makes the dialog report a cancel, so the viewer neither saves nor reports, and
  // the count stays at the two boxes shown before.
  dialogs.m_answer.clear();
  Command(lornevat::kCommandSaveAs);
  EXPECT_EQ(boxes.Count(), 2u) << "a cancelled dialog shows no box";
}

}  // namespace
