// The parts viewer plug-in and its main window over a parts engine and a sprite engine: opening
// and the placement kept between openings, the status text and the part-count box, the tabs, the
// wheel, the menu commands and the pixel view's sprite.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../kit/kit_fixture.h"
#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "platform/codepage.h"
#include "platform/colour_dialog.h"
#include "platform/win32only/registry.h"
#include "support/message_capture.h"
#include "support/parts/library_calls.h"
#include "tools/partsviewer/dpparts_plugin.h"
#include "tools/partsviewer/sprite_engine_sprites.h"

namespace {

using dpparts::CMainWindow;
using dpparts::CTabWindow;
using dpparts::DPParts;
using platform::MakeLParam;

// The key the viewer reads its placement from: the off-display test plants values here before
// opening, so the two names must stay the same.
constexpr char kKey[] = "Software\\ZodurUzir\\DPParts";

// Narrowing to 16 bits first keeps a negative delta out of the bits above the high word: -120
// becomes 0xFF88 and the result 0xFF880000. The low word stays 0, which means no keys held.
uint64_t Wheel(int delta) { return uint64_t(uint16_t(int16_t(delta))) << 16; }

// Answers every colour choice with OK and its colour, or with cancel; installed while it lives.
class ScriptedColours : public platform::ColourDialogService {
 public:
  // The setter hands back the service it replaces, which the destructor puts back. Instances must
  // therefore end in the reverse order of their making.
  ScriptedColours() : m_previous(platform::SetColourDialogService(this)) {}
  ~ScriptedColours() override { platform::SetColourDialogService(m_previous); }
  // On cancel the request's colour is left untouched, so a caller can tell only by the false
  // result. Both answers count in m_shown.
  bool Show(platform::ColourDialogRequest* request) override {
    ++m_shown;
    if (m_ok) request->colour = m_answer;
    return m_ok;
  }
  bool m_ok = false;
  uint32_t m_answer = 0;
  int m_shown = 0;

 private:
  platform::ColourDialogService* m_previous;
};

// Each test gets a font, a sprite engine, a parts engine and the plug-in, but no window until
// Open(). The helpers then drive the viewer through window messages, and the tests call
// Main()->OnTimer() themselves wherever a refresh is due. A press or a command alone shows what
// happens before that refresh.
class PartsViewerTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // The font comes first because text measured while it lives uses its fixed cells, and the tab
    // widths come from such text. The plug-in comes last, over engines that already exist.
    m_font = std::make_unique<spritetest::ListFont>();
    m_sprites = std::make_unique<spritetest::SpriteEngineSprites>();
    m_parts = std::make_unique<omrtest::PartsLibraryWorld>();
    m_plugin.reset(static_cast<DPParts*>(dpparts::CreatePlugin(nullptr)));
    ASSERT_NE(m_plugin, nullptr);
  }
  void TearDown() override {
    // The reverse of the making: the plug-in and its windows go while both engines and the font
    // are still there, and the kit goes last.
    m_plugin.reset();
    m_parts.reset();
    m_sprites.reset();
    m_font.reset();
    KitTest::TearDown();
  }

  // A part of the sprite kind (a button without one), shown or hidden.
  void AddPart(int32_t number, int32_t kind = -1, bool shown = true) {
    // Get() and GetPartsView() make the part when the number is new. For a sprite kind, the sprite
    // is made in state 1 and no picture is loaded into it.
    if (kind < 0) {
      m_parts->List().Get(number)->GetButtonView();
    } else {
      auto* view = static_cast<partsengine::CGUIPartsView*>(m_parts->Stack().GetPartsView(number));
      view->GetLLParts().GetSpriteOfType(kind, 1);
    }
    m_parts->List().Get(number)->GetModel().m_show = shown;
  }
  void Open() {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(m_plugin->Open());
    ASSERT_NE(Hwnd(), nullptr);
  }
  CMainWindow* Main() { return m_plugin->MainWindow(); }
  // Null in two cases: no main window object at all, or an object whose window is already
  // destroyed. Tests that care which one it is also look at Main().
  dpanalysis::HWND Hwnd() { return Main() ? Main()->GetHwnd() : nullptr; }
  CTabWindow& Tab() { return *Main()->TabWindow(); }
  dpparts::CDPPartsWindow& PartsPage() { return *Tab().PartsPage(); }
  dpparts::CDPSpriteWindow& SpritePage() { return *Tab().SpritePage(); }
  void Command(uint32_t command) {
    win32only::SendMessage(Hwnd(), platform::WM_COMMAND, command, 0);
  }
  // The middle of a tab, and a point on the strip right of both.
  int32_t TabX(int32_t page) {
    // The strip's columns start 8 pixels in. With widths of 60 and 80, say, the tabs' middles are
    // at 8 + 30 = 38 and 8 + 60 + 40 = 108, and BesideTabsX() gives 8 + 60 + 80 + 20 = 168.
    const int32_t first = Tab().m_strip.ColumnWidth(0);
    return page == CTabWindow::kPartsPage ? 8 + first / 2
                                          : 8 + first + Tab().m_strip.ColumnWidth(1) / 2;
  }
  int32_t BesideTabsX() {
    return 8 + Tab().m_strip.ColumnWidth(0) + Tab().m_strip.ColumnWidth(1) + 20;
  }
  void PressTab(int32_t page) { PressStrip(TabX(page)); }
  // A press on the tab strip at the client x of the tab window.
  void PressStrip(int32_t x) {
    // The y of 10 lies within the 24-pixel strip. The release at the end leaves no button held for
    // the next press.
    win32only::SendMessage(Tab().GetHwnd(), platform::WM_MOUSEMOVE, 0, MakeLParam(x, 10));
    win32only::SendMessage(Tab().GetHwnd(), platform::WM_LBUTTONDOWN, platform::MK_LBUTTON,
                           MakeLParam(x, 10));
    win32only::SendMessage(Tab().GetHwnd(), platform::WM_LBUTTONUP, 0, MakeLParam(x, 10));
  }
  // The position comes from the outer rectangle but the size from the client area, so the four
  // values are not one rectangle of a framed window.
  void ClientPlace(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    win32only::RECT outer;
    ASSERT_TRUE(win32only::GetWindowRect(Hwnd(), &outer));
    *x = outer.left;
    *y = outer.top;
    ASSERT_TRUE(Hwnd()->GetClientSize(w, h));
  }

  // Declared in the order of their making, so that even without TearDown() they would be destroyed
  // plug-in first.
  std::unique_ptr<spritetest::ListFont> m_font;
  std::unique_ptr<spritetest::SpriteEngineSprites> m_sprites;
  std::unique_ptr<omrtest::PartsLibraryWorld> m_parts;
  std::unique_ptr<DPParts> m_plugin;
};

// Follows one placement through three openings: the default, the one after a move and Close(), and
// the one after the Exit command. Close() and Exit differ in what they leave: Close() drops the
// main window object, Exit only its window.
TEST_F(PartsViewerTest, FirstOpeningShowsThePartsPageAndTheMovedPlacementComesBack) {
  EXPECT_STREQ(m_plugin->MenuName(), platform::Sys("ﾊﾟｰﾂ(&P)"));
  EXPECT_TRUE(m_plugin->Init());
  EXPECT_TRUE(m_plugin->Close());  // nothing open
  AddPart(1);
  AddPart(2, partsengine::CLLParts::kCGSprite);
  Open();
  int32_t x = 0, y = 0, w = 0, h = 0;
  ClientPlace(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{100, 100, 800, 600}));
  EXPECT_EQ(Main()->ClassName(), platform::Sys("ﾊﾟｰﾂﾃﾞﾊﾞｯｶﾞ"));
  EXPECT_NE(Main()->Timer().Id(), 0u);
  EXPECT_EQ(Tab().CurrentPage(), CTabWindow::kPartsPage);
  EXPECT_TRUE(win32only::IsWindowVisible(PartsPage().GetHwnd()));
  EXPECT_FALSE(win32only::IsWindowVisible(SpritePage().GetHwnd()));
  // The tab window at the left, 392 wide as made; the pages under the 24-pixel strip.
  const win32only::RECT tab = Place(Tab().GetHwnd());
  EXPECT_EQ((std::vector<int32_t>{tab.left, tab.top, tab.right}),
            (std::vector<int32_t>{0, 0, 392}));
  EXPECT_EQ(Place(PartsPage().GetHwnd()).top, 24);
  EXPECT_EQ(Main()->StatusText(), "***** StatusBar *****");
  // From the first refresh on; the engine's own parts (controller roots, a button's inner
  // parts) count as well.
  Main()->OnTimer();
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
  // CG number is left out of the prefix because the button's inner parts add to it.
  EXPECT_EQ(Main()->StatusText().rfind(platform::Sys("ﾎﾞﾀﾝ:1, CG:"), 0), 0u);
  EXPECT_EQ(Main()->StatusText(), PartsPage().GetPartsCountSummary());

  // Moved and closed, then opened again.
  ASSERT_TRUE(win32only::MoveWindow(Hwnd(), 150, 120, 700, 500));
  ASSERT_TRUE(m_plugin->Close());
  EXPECT_EQ(Main(), nullptr);
  Open();
  ClientPlace(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{150, 120, 700, 500}));

  // Exit closes the window, keeps the object; Open makes a fresh one at the same place.
  Command(40094);
  EXPECT_EQ(Hwnd(), nullptr);
  ASSERT_NE(Main(), nullptr);
  EXPECT_TRUE(m_plugin->Close());
  EXPECT_NE(Main(), nullptr);  // a window closed by the user leaves its object to Open
  Open();
  ClientPlace(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{150, 120, 700, 500}));
}

// Takes the detail box through three states: no parts engine, five buttons, and the sprite page.
// The capture keeps every box, so the count rises by one with each command.
TEST_F(PartsViewerTest, CountsInTheStatusBarAndTheDetailBox) {
  omrtest::MessageCapture boxes;
  // This removes the whole parts engine, not just its parts, so the status becomes empty instead
  // of showing zero counts.
  m_parts.reset();  // no parts at all
  Open();
  Main()->OnTimer();
  EXPECT_EQ(Main()->StatusText(), "");
  Command(40211);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().caption, "パーツ数の詳細");
  const std::string none = boxes.LastText();
  EXPECT_EQ(none.rfind("　　　　　　　　　　パーツ名　表示数　非表示数　合計\n", 0), 0u);
  size_t lines = 0, zeroLines = 0;
  // Walks the rows after the title line and checks the end of each against the three zero counts.
  // Every row, the last included, must end in a newline for the walk to work. The sizes are in
  // bytes, so a full-width blank counts as more than one.
  for (size_t start = none.find('\n') + 1; start < none.size();) {
    const size_t end = none.find('\n', start);
    ++lines;
    const std::string zeros = "      0　         0　    0";
    zeroLines += none.compare(end - zeros.size(), zeros.size(), zeros) == 0;
    start = end + 1;
  }
  EXPECT_EQ(lines, 22u);
  EXPECT_EQ(zeroLines, 22u);

  // Three shown and two hidden buttons: counted at the next snapshot.
  m_parts = std::make_unique<omrtest::PartsLibraryWorld>();
  // Numbers 1 to 3 are shown, 4 and 5 hidden.
  for (int32_t n = 1; n <= 5; ++n) AddPart(n, -1, n <= 3);
  // One tick need not take a new snapshot; 31 are enough to reach the next one. The status then
  // says 5, not 3, because hidden buttons count there too.
  for (int i = 0; i < 31; ++i) Main()->OnTimer();
  EXPECT_EQ(Main()->StatusText().rfind(platform::Sys("ﾎﾞﾀﾝ:5, "), 0), 0u);
  Command(40211);
  EXPECT_TRUE(boxes.Contains("　　　　　　　　　　　ボタン　      3　         2　    5\n"));

  // On the sprite page the box is empty, and the status shows the sprites.
  m_sprites->Add(7, {.width = 4, .height = 4});
  PressTab(CTabWindow::kSpritePage);
  ASSERT_EQ(Tab().CurrentPage(), CTabWindow::kSpritePage);
  Main()->OnTimer();
  EXPECT_EQ(Main()->StatusText(), SpritePage().List()->GetStatusText());
  EXPECT_NE(Main()->StatusText(), "");
  Command(40211);
  // The command still opens a box on the sprite page, only without text: the third after the two
  // above.
  EXPECT_EQ(boxes.Count(), 3u);
  EXPECT_EQ(boxes.LastText(), "");
}

TEST_F(PartsViewerTest, APressBesideTheTabsKeepsThePage) {
  AddPart(1);
  m_sprites->Add(3, {.width = 4, .height = 4});
  Open();
  Main()->OnTimer();
  // Both pages are tried, so that a press falling back to a fixed page would fail in one of the
  // rounds.
  for (int32_t page : {CTabWindow::kSpritePage, CTabWindow::kPartsPage}) {
    PressTab(page);
    ASSERT_EQ(Tab().CurrentPage(), page);
    PressStrip(BesideTabsX());
    EXPECT_EQ(Tab().CurrentPage(), page);
    EXPECT_EQ(win32only::IsWindowVisible(PartsPage().GetHwnd()), page == CTabWindow::kPartsPage);
    EXPECT_EQ(win32only::IsWindowVisible(SpritePage().GetHwnd()), page == CTabWindow::kSpritePage);
    // The press changes no page but still counts as a click on the tab window. The tick after it
    // shows that the page kept is still refreshed.
    EXPECT_EQ(Main()->LastClickedPane(), &Tab());
    Main()->OnTimer();
    EXPECT_NE(Main()->StatusText(), "") << page;
  }
}

TEST_F(PartsViewerTest, ChoosingATabMarksThatPageForReading) {
  Open();
  Main()->OnTimer();
  // The numbers are in ascending order and any present so far lie above 100, so a 5 at the front
  // later can only be the part added next.
  ASSERT_TRUE(PartsPage().m_snapshot.numbers.empty() ||
              PartsPage().m_snapshot.numbers.front() > 100);
  AddPart(5, partsengine::CLLParts::kCGSprite);
  m_sprites->Add(9, {.width = 2, .height = 2});
  PressTab(CTabWindow::kSpritePage);
  // Checked before any tick: the press itself sets the mark, and the next tick reads the rows
  // because of it.
  EXPECT_TRUE(SpritePage().m_engine.changed);
  Main()->OnTimer();
  ASSERT_EQ(SpritePage().List()->Rows().size(), 1u);
  EXPECT_EQ(SpritePage().List()->Rows()[0].number, 9);
  // Back on the parts page the snapshot holds the new part at once, marked changed.
  PressTab(CTabWindow::kPartsPage);
  EXPECT_TRUE(PartsPage().m_snapshot.changed);
  EXPECT_EQ(PartsPage().m_snapshot.numbers.front(), 5);
}

TEST_F(PartsViewerTest, ASelectedPartKeyOfZeroKeepsTheSpriteListsMarks) {
  AddPart(1, partsengine::CLLParts::kCGSprite);
  Open();
  Main()->OnTimer();
  dpparts::CDPSpriteListWindow& sprites = *SpritePage().List();
  // No sprite has these numbers, so marks worked out afresh could not contain them; finding them
  // again proves the tick left the list alone.
  sprites.m_view.m_marked = {42, 43};
  ASSERT_EQ(PartsPage().m_list->GetSelectedNumber(), 0);
  Main()->OnTimer();
  EXPECT_EQ(sprites.m_view.m_marked, (std::vector<int32_t>{42, 43}));
  // A selected part replaces them with its own surfaces (none here).
  PartsPage().m_list->m_view.m_selectedKey = 1;
  Main()->OnTimer();
  // Part 1 has a CG sprite but no picture loaded, so it has no surface to mark and the two planted
  // numbers go.
  EXPECT_TRUE(sprites.m_view.m_marked.empty());
}

TEST_F(PartsViewerTest, TheWheelReachesOnlyTheCurrentPagesPaneClickedLast) {
  // Both lists are longer than their windows, so either could scroll. A position that stays put
  // then means the wheel did not reach it.
  for (int32_t n = 1; n <= 60; ++n) AddPart(n, partsengine::CLLParts::kCGSprite);
  for (int32_t n = 1; n <= 80; ++n) m_sprites->Add(n, {.width = 2, .height = 2});
  Open();
  Main()->OnTimer();
  dpparts::CDPPartsListWindow& list = *PartsPage().m_list;
  auto listTop = [&] {
    return win32only::PaneOf(list.GetHwnd())->GetScrollInfo(platform::SB_VERT).pos;
  };
  win32only::SendMessage(list.GetHwnd(), platform::WM_LBUTTONDOWN, platform::MK_LBUTTON,
                         MakeLParam(20, 30));
  ASSERT_EQ(Main()->LastClickedPane(), &list);
  // The wheel goes to the main window, which passes it to the pane clicked last. One notch down is
  // three rows, 0 to 3.
  win32only::SendMessage(Hwnd(), platform::WM_MOUSEWHEEL, Wheel(-120), 0);
  EXPECT_EQ(listTop(), 3);
  // On the sprite page the parts list, clicked last, moves nothing, nor does the sprite list.
  PressTab(CTabWindow::kSpritePage);
  Main()->OnTimer();
  // Pressing the tab made the tab window the last clicked pane, so the list is pressed again. The
  // message is sent straight to its window, which works although its page is hidden.
  win32only::SendMessage(list.GetHwnd(), platform::WM_LBUTTONDOWN, platform::MK_LBUTTON,
                         MakeLParam(20, 30));
  win32only::SendMessage(Hwnd(), platform::WM_MOUSEWHEEL, Wheel(-120), 0);
  EXPECT_EQ(listTop(), 3);
  EXPECT_EQ(SpritePage().List()->VerticalPosition(), 0);
}

TEST_F(PartsViewerTest, TheWheelZoomsTheViewWhenItWasClickedLast) {
  Open();
  dpparts::CViewWindow& view = *Main()->ViewWindow();
  // The view at the right of the tab window and the border.
  EXPECT_EQ(Place(view.GetHwnd()).left, Place(Tab().GetHwnd()).right + 8);
  struct Case {
    float zoom;
    int delta;
    float expected;
  };
  // A turn moves the zoom by one step of 0.25 however many notches it holds: 240 takes 2.0 to
  // 2.25, not 2.5. The limits are 0.25 and 16. Multiples of 0.25 are exact in a float, so the
  // results can be compared with ==.
  const Case cases[] = {{1.0f, -120, 0.75f},
                        {0.25f, -120, 0.25f},
                        {16.0f, 120, 16.0f},
                        {2.0f, 240, 2.25f},
                        {0.5f, -360, 0.25f}};
  for (const Case& c : cases) {
    win32only::SendMessage(view.GetHwnd(), platform::WM_LBUTTONDOWN, platform::MK_LBUTTON,
                           MakeLParam(100, 100));
    win32only::SendMessage(view.GetHwnd(), platform::WM_LBUTTONUP, 0, MakeLParam(100, 100));
    ASSERT_EQ(Main()->LastClickedPane(), &view);
    // Set after the click, so that the wheel starts from exactly this zoom.
    view.m_zoom = c.zoom;
    win32only::SendMessage(Hwnd(), platform::WM_MOUSEWHEEL, Wheel(c.delta), 0);
    EXPECT_EQ(view.m_zoom, c.expected) << c.zoom << " " << c.delta;
  }
  // Another pane clicked last: the zoom stays.
  PressTab(CTabWindow::kPartsPage);
  view.m_zoom = 1.0f;
  // The tab press above took the wheel away from the view, so -120 does not bring 1.0 down to
  // 0.75.
  win32only::SendMessage(Hwnd(), platform::WM_MOUSEWHEEL, Wheel(-120), 0);
  EXPECT_EQ(view.m_zoom, 1.0f);
}

TEST_F(PartsViewerTest, TheHideHiddenItemsToggleOnTheirOwnAndTheSpriteFlagIsLoadedChecked) {
  Open();
  EXPECT_FALSE(Main()->IsMenuItemChecked(dpparts::kCmdHideHiddenSprites));
  EXPECT_FALSE(Main()->IsMenuItemChecked(dpparts::kCmdHideHiddenParts));
  // These references hold only until Close(), which destroys the windows; after the second opening
  // the list is fetched anew.
  dpparts::CDPSpriteListWindow& sprites = *SpritePage().List();
  dpparts::CDPPartsListWindow& parts = *PartsPage().m_list;
  Command(dpparts::kCmdHideHiddenSprites);
  EXPECT_TRUE(Main()->IsMenuItemChecked(dpparts::kCmdHideHiddenSprites));
  EXPECT_FALSE(Main()->IsMenuItemChecked(dpparts::kCmdHideHiddenParts));
  EXPECT_TRUE(sprites.m_hideHidden);
  EXPECT_FALSE(parts.m_hideHiddenParts);
  // One item goes on while the other goes off, so an item that also changed its neighbour would
  // show up below.
  Command(dpparts::kCmdHideHiddenParts);
  Command(dpparts::kCmdHideHiddenSprites);
  EXPECT_FALSE(Main()->IsMenuItemChecked(dpparts::kCmdHideHiddenSprites));
  EXPECT_TRUE(Main()->IsMenuItemChecked(dpparts::kCmdHideHiddenParts));
  EXPECT_FALSE(sprites.m_hideHidden);
  EXPECT_TRUE(parts.m_hideHiddenParts);

  // The sprite list keeps its flag; the next opening checks the item from the start.
  Command(dpparts::kCmdHideHiddenSprites);
  // Closing destroys the sprite list's window, which writes its flag to the registry; the next
  // opening loads it. The parts item was checked as well but starts unchecked again.
  ASSERT_TRUE(m_plugin->Close());
  Open();
  EXPECT_TRUE(SpritePage().List()->m_hideHidden);
  EXPECT_TRUE(Main()->IsMenuItemChecked(dpparts::kCmdHideHiddenSprites));
  EXPECT_FALSE(Main()->IsMenuItemChecked(dpparts::kCmdHideHiddenParts));
}

TEST_F(PartsViewerTest, TheColumnChooserHandsBackTheListsSwitchesOnCancel) {
  Open();
  dpparts::CDPPartsListWindow& list = *PartsPage().m_list;
  dpparts::CListItem flags;
  // A single column switched on is a set the list would hardly have by itself, so finding it again
  // shows that the switches came back through the cancelled dialog.
  flags.m_items.fill(false);
  flags.m_items[20] = true;
  list.SetColumnFlags(flags);
  Command(dpparts::kCmdListItems);  // headless: cancelled
  dpparts::CListItem after;
  list.GetColumnFlags(after);
  EXPECT_EQ(after.m_items, flags.m_items);
}

TEST_F(PartsViewerTest, ACancelledColourKeepsTheColourAndTheImageIsRebuilt) {
  m_sprites->Add(4, {.width = 8, .height = 8, .r = 10, .g = 20, .b = 30});
  Open();
  ScriptedColours colours;
  dpparts::CViewWindow& view = *Main()->ViewWindow();
  dpparts::CThumbnailWindow& thumbnail = *SpritePage().Thumbnail();
  ASSERT_TRUE(view.SetSprite(4));
  thumbnail.m_currentSprite = 4;
  view.m_background = 0x112233;
  thumbnail.m_background = 0x445566;
  // Cancel goes first, while both panes still have their own colours; after an OK both would hold
  // the same one. The two starting colours differ, so a command that reached the wrong pane would
  // show.
  for (bool ok : {false, true}) {
    colours.m_ok = ok;
    colours.m_answer = 0x00FF00;
    // With both images destroyed, a width of 8 can come only from a rebuild during the command,
    // which has to happen after a cancel too.
    view.m_image.Destroy();
    thumbnail.m_image.Destroy();
    Command(dpparts::kCmdViewBackground);
    Command(dpparts::kCmdThumbnailBackground);
    EXPECT_EQ(view.m_background, ok ? 0x00FF00u : 0x112233u);
    EXPECT_EQ(thumbnail.m_background, ok ? 0x00FF00u : 0x445566u);
    EXPECT_EQ(view.m_image.GetWidth(), 8) << ok;
    EXPECT_EQ(thumbnail.m_image.GetWidth(), 8) << ok;
  }
  // Two commands in each of two rounds, the cancelled ones included.
  EXPECT_EQ(colours.m_shown, 4);
}

TEST_F(PartsViewerTest, AFailedLoadThenTheEarlierSpriteAgainShowsIt) {
  m_sprites->Add(5, {.width = 6, .height = 3});
  Open();
  PressTab(CTabWindow::kSpritePage);
  dpparts::CDPSpriteListWindow& list = *SpritePage().List();
  dpparts::CViewWindow& view = *Main()->ViewWindow();
  // No sprite has the number 99. That failure must reset the current sprite to -1 and empty the
  // pixels; if the view still remembered 5, the third choice would look unchanged and show
  // nothing.
  for (int32_t chosen : {5, 99, 5}) {
    list.SetSelectedKey(chosen);
    Main()->OnTimer();
    EXPECT_EQ(view.m_currentSprite, chosen == 5 ? 5 : -1) << chosen;
    EXPECT_EQ(view.m_pixels.Width(), chosen == 5 ? 6u : 0u) << chosen;
  }
}

TEST_F(PartsViewerTest, APaneWithoutBackBufferClosesTheViewerWithoutAMessage) {
  omrtest::MessageCapture boxes;
  Open();
  // A back buffer of 30000 x 30000 would need 900 million pixels. It cannot be made, and the pane
  // reports itself failed.
  win32only::SendMessage(Main()->ViewWindow()->GetHwnd(), platform::WM_SIZE, 0,
                         MakeLParam(30000, 30000));
  ASSERT_TRUE(Main()->ViewWindow()->IsFailed());
  // The tick finds the failed pane and closes the window. As after Exit, the main window object
  // stays.
  Main()->OnTimer();
  EXPECT_EQ(Hwnd(), nullptr);
  EXPECT_NE(Main(), nullptr);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(PartsViewerTest, AStoredPlacementOffTheDisplayIsBroughtBack) {
  {
    win32only::CRegistry key;
    ASSERT_TRUE(key.Create(win32only::RegistryRoot::kCurrentUser, kKey));
    // The registry holds unsigned values, so -90000 is stored as its 32-bit pattern, 4294877296. X
    // is too far to the left and Y too far down, which tries both directions of the correction.
    key.WriteDword("CMainWindowWindowPosX", uint32_t(-90000));
    key.WriteDword("CMainWindowWindowPosY", 90000);
    key.WriteDword("CMainWindowWindowHeight", 3);
  }
  Open();
  platform::DisplayMetrics metrics;
  ASSERT_TRUE(Hwnd()->GetDisplayMetrics(&metrics));
  // The virtual screen spans all monitors; the single screen stands in where its width is 0.
  const platform::DisplayRect& area =
      metrics.virtualScreen.width > 0 ? metrics.virtualScreen : metrics.screen;
  int32_t x = 0, y = 0, w = 0, h = 0;
  ClientPlace(&x, &y, &w, &h);
  // The stored height of 3 is raised to the minimum of 150, and the bottom edge checked below
  // includes that raised height.
  EXPECT_EQ(h, 150);
  EXPECT_GE(x, area.x);
  EXPECT_GE(y, area.y);
  EXPECT_LE(y + h, area.y + area.height);
}

}  // namespace
