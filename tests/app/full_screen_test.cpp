// Full screen: display-mode choices of each kind, the switch with a recording graph engine, its
// failures and recovery, and the top-edge menu.
#include "app/full_screen.h"

#include <gtest/gtest.h>

#include "app/display_setting.h"
#include "app/full_screen_menu.h"
#include "support/message_capture.h"
#include "support/recording_graph_engine.h"

namespace {

using halm0::CDisplaySetting;
using halm0::DisplayKind;
using halm0::ModeRecord;
using halm0::Size;
using platform::DisplayMode;

// Stands in for the screen: a test fills in the modes and the desktop, may have every mode change
// refused, and reads back the mode set last and the number of calls.
class FakeDisplayModes : public platform::DisplayModes {
 public:
  bool ListModes(std::vector<DisplayMode>& modes) override {
    modes = m_modes;
    return true;
  }
  bool GetDesktopMode(DisplayMode* mode) override {
    *mode = m_desktop;
    return true;
  }
  bool SetExclusiveMode(const DisplayMode& mode) override {
    // Counted before the refusal, so that refused tries show in the count as well.
    ++m_setCalls;
    if (m_refuse) return false;
    m_current = mode;
    return true;
  }
  bool RestoreMode() override {
    ++m_restoreCalls;
    // An empty mode stands for "none set", the same value the case table uses for cases that
    // change nothing.
    m_current = {};
    return true;
  }
  std::vector<DisplayMode> m_modes;
  // The depth is in bytes here: 4 bytes are the 32 bpp that the mode list and its messages speak
  // of.
  DisplayMode m_desktop{1920, 1080, 4};
  DisplayMode m_current;
  bool m_refuse = false;
  int m_setCalls = 0;
  int m_restoreCalls = 0;
};

TEST(DisplaySettingTest, EachKindChoosesItsMode) {
  omrtest::MessageCapture boxes;
  struct Case {
    const char* name;
    DisplayKind kind;
    std::vector<DisplayMode> modes;
    DisplayMode desktop;
    bool ok;
    Size out;
    bool changed;
    DisplayMode set;  // the mode set, {} when none
  };
  // Each case asks for 1024 x 768. The mode list passes over {1024, 768, 2} because the desktop
  // has 4 bytes a pixel; the size list takes 1024 x 768 although 1280 x 960 stands before it, and
  // sets it with depth 0, naming a size only.
  const Case cases[] = {
      {"desktop kind changes nothing",
       DisplayKind::kDesktop,
       {{1024, 768, 4}},
       {1920, 1080, 4},
       true,
       {1920, 1080},
       false,
       {}},
      {"mode list picks the smallest at the desktop depth",
       DisplayKind::kModeList,
       {{1024, 768, 2}, {1024, 768, 4}, {1280, 1024, 4}},
       {1920, 1080, 4},
       true,
       {1024, 768},
       true,
       {1024, 768, 4}},
      {"size list picks the smallest holding size",
       DisplayKind::kSizeList,
       {{1280, 960, 4}, {1024, 768, 4}, {1280, 1024, 4}},
       {1920, 1080, 4},
       true,
       {1024, 768},
       true,
       {1024, 768, 0}},
      {"size list at the screen size changes nothing",
       DisplayKind::kSizeList,
       {{1024, 768, 4}, {1280, 960, 4}, {1280, 1024, 4}},
       {1024, 768, 4},
       true,
       {1024, 768},
       false,
       {}},
      {"size list without a holding size fails",
       DisplayKind::kSizeList,
       {{800, 600, 4}},
       {1920, 1080, 4},
       false,
       {0, 0},
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDisplayModes modes;
    modes.m_modes = c.modes;
    modes.m_desktop = c.desktop;
    CDisplaySetting setting(modes);
    setting.SetKind(c.kind);
    Size out;
    EXPECT_EQ(setting.Change(1024, 768, &out.width, &out.height), c.ok);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(setting.IsChanged(), c.changed);
    // Checked before Restore, which empties the fake's current mode.
    EXPECT_EQ(modes.m_current.width, c.set.width);
    EXPECT_EQ(modes.m_current.bytesPerPixel, c.set.bytesPerPixel);
    // Restore succeeds for every case, also where no mode was changed or Change failed.
    EXPECT_TRUE(setting.Restore());
    EXPECT_FALSE(setting.IsChanged());
  }
  // Even the size list that finds no mode fails without a box; the message for that comes from
  // CFullScreen, as FailingModeChangeShowsItsMessageAndKeepsTheFrame checks.
  EXPECT_EQ(boxes.Count(), 0u);
}

// A mode that cannot be set leaves the screen alone: the window gets the screen's size and
// nothing counts as changed.
TEST(DisplaySettingTest, RefusedSizeGivesTheScreenSize) {
  FakeDisplayModes modes;
  modes.m_modes = {{1024, 768, 4}};
  modes.m_refuse = true;
  CDisplaySetting setting(modes);
  setting.SetKind(DisplayKind::kSizeList);
  Size out;
  // The size is in the list, so the choice itself works and only the setting is refused. Change
  // still succeeds, and the caller must take the size from its output, here the desktop's 1920 x
  // 1080, not the one it asked for.
  ASSERT_TRUE(setting.Change(1024, 768, &out.width, &out.height));
  EXPECT_EQ(out, (Size{1920, 1080}));
  EXPECT_FALSE(setting.IsChanged());
  // The one size is tried kSizeTries times before Change gives up on it.
  EXPECT_EQ(modes.m_setCalls, CDisplaySetting::kSizeTries);
}

TEST(DisplaySettingTest, ModeListMessagesAndFallback) {
  omrtest::MessageCapture boxes;
  {
    FakeDisplayModes modes;  // nothing of at least 640 x 480: the list counts as empty
    // 640 x 400 is wide enough but too low, so both limits have to hold for a mode to count.
    modes.m_modes = {{320, 240, 4}, {640, 400, 4}};
    CDisplaySetting setting(modes);
    setting.SetKind(DisplayKind::kModeList);
    Size out;
    // The first switch shows the list's message and goes on with the size list for good.
    EXPECT_FALSE(setting.Change(1024, 768, &out.width, &out.height));
    // The size list has nothing that holds 1024 x 768 either, so the call as a whole fails even
    // after the fallback.
    EXPECT_EQ(setting.GetKind(), DisplayKind::kSizeList);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.LastText(), "ディスプレイモードの列挙に失敗しました");
  }
  {
    FakeDisplayModes modes;
    // 1024 x 768 is listed at 2 bytes only, while the desktop has 4, so the list is usable but no
    // mode in it fits.
    modes.m_modes = {{800, 600, 4}, {800, 600, 4}, {1024, 768, 2}};
    CDisplaySetting setting(modes);
    setting.SetKind(DisplayKind::kModeList);
    Size out;
    EXPECT_FALSE(setting.Change(1024, 768, &out.width, &out.height));
    EXPECT_EQ(boxes.LastText(), "画面モード(1024, 768, 32 bpp)への切り替えに失敗しました");
    modes.m_modes.push_back({1024, 768, 4});
    // Refusing changes does not disturb Initialize, which only has to list the modes.
    modes.m_refuse = true;
    halm0::CDisplayModeDD list(modes);
    ASSERT_TRUE(list.Initialize());
    // Four entries, two of them the same 800 x 600 at 4 bytes, leave three.
    EXPECT_EQ(list.Modes().size(), 3u);  // the duplicate is listed once
  }
}

// The exact match stands between two larger modes, so neither the first nor the last entry that is
// big enough may win.
TEST(DisplaySettingTest, ModeListChoiceTakesTheLastTie) {
  FakeDisplayModes modes;
  modes.m_modes = {{1280, 1024, 4}, {1024, 768, 4}, {1600, 1200, 4}};
  halm0::CDisplayModeDD list(modes);
  ASSERT_TRUE(list.Initialize());
  ModeRecord mode;
  // Choose takes the depth in bits: 32 here matches the 4 bytes of the fake's modes.
  ASSERT_TRUE(list.Choose(1024, 768, 32, &mode));
  EXPECT_EQ(mode, (ModeRecord{1024, 768, 32}));
  // The widest mode is 1600, so a width of 2048 cannot be met, although the height could.
  EXPECT_FALSE(list.Choose(2048, 768, 32, &mode));
}

/* ===== switching ===== */

class RecordingFrame : public halm0::IFullScreenFrame {
 public:
  void SavePlacement() override { m_log.push_back("SavePlacement"); }
  // Takes the size it is given as the new client size, which GetClientSize then answers, as a
  // window that always gets what it asks for.
  bool ShowFullScreen(bool exclusive, Size client) override {
    m_log.push_back(exclusive ? "FullScreenExclusive" : "FullScreenDesktop");
    m_client = client;
    return true;
  }
  bool ShowWindowed() override {
    m_log.push_back("Windowed");
    // Returns to the size the fixture starts with, whatever was shown before.
    m_client = {1024, 768};
    return true;
  }
  Size GetClientSize() override { return m_client; }
  // Minimising only sets a flag and is not logged, so the log's last entry stays the last switch
  // between window and full screen.
  void Minimise() override { m_minimised = true; }
  void OpenMinimised() override { m_minimised = false; }
  bool IsMinimised() override { return m_minimised; }
  std::vector<std::string> m_log;
  Size m_client{1024, 768};
  bool m_minimised = false;
};

// Puts the real CFullScreen, surface updater and display setting together over a fake screen, a
// recording engine and a recording frame, so a test can follow a whole switch without a window or
// device.
class FullScreenTest : public ::testing::Test {
 protected:
  FullScreenTest() {
    // The engine is a member of the fixture and the same object is handed out each time; the added
    // reference is the one the receiver releases.
    m_surface.SetEngineMaker([this](const halm0::GraphEngineRequest&) -> IGraphEngine* {
      m_engine.AddRef();
      return &m_engine;
    });
    m_surface.SetViewSize({1024, 768});
    m_surface.SetClientSize({1024, 768});
    // Makes the updater create its engine now, so that Enter has a device to rebuild even in tests
    // that present nothing first. The reference returned is given back at once.
    m_surface.GetGraphEngine(nullptr, nullptr, false)->Release();
    m_fullScreen.SetFrame(&m_frame);
    m_fullScreen.SetLastModeFlag(&m_lastMode);
    m_fullScreen.SetPresent([this] { ++m_presents; });
    // The desktop kind changes no mode; tests that need a mode change choose otherwise themselves.
    m_display.SetKind(DisplayKind::kDesktop);
  }

  // The order of these members matters: m_display is built from m_modes, and m_fullScreen from
  // m_surface and m_display, so each must be declared after what it refers to.
  FakeDisplayModes m_modes;
  omrtest::RecordingGraphEngine m_engine;
  halm0::CSurfaceUpdater m_surface;
  CDisplaySetting m_display{m_modes};
  halm0::CFullScreen m_fullScreen{m_surface, m_display};
  RecordingFrame m_frame;
  bool m_lastMode = false;
  int m_presents = 0;
  omrtest::MessageCapture m_boxes;
};

TEST_F(FullScreenTest, DesktopResolutionCoversTheScreenWithoutAModeChange) {
  ASSERT_TRUE(m_surface.Present(nullptr, nullptr, 0, false));
  ASSERT_TRUE(m_fullScreen.Enter());
  EXPECT_TRUE(m_fullScreen.IsFullScreen());
  EXPECT_TRUE(m_lastMode);
  EXPECT_EQ(m_modes.m_setCalls, 0);
  EXPECT_EQ(m_frame.m_log, (std::vector<std::string>{"SavePlacement", "FullScreenDesktop"}));
  EXPECT_EQ(m_surface.GetClientSize(), (Size{1920, 1080}));
  EXPECT_EQ(m_engine.m_backBufferWidth, 1920);
  EXPECT_FALSE(m_surface.IsSuspended());
  ASSERT_TRUE(m_surface.Present(nullptr, nullptr, 0, false));
  int32_t x = 0, y = 0;
  m_surface.GetViewOrigin(&x, &y);
  // The view is scaled to the full height, 1080 / 768 = 1.40625, which makes it 1440 wide; the
  // remaining 480 px are split into 240 on either side.
  EXPECT_EQ(x, 240);
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(m_fullScreen.Leave());
  EXPECT_FALSE(m_lastMode);
  EXPECT_EQ(m_surface.GetClientSize(), (Size{1024, 768}));
  EXPECT_TRUE(m_fullScreen.Leave());  // already windowed
}

TEST_F(FullScreenTest, FailingRebuildShowsItsMessageAndReturnsToTheFrame) {
  // The mode choice succeeds and the frame has gone full screen by the time the device fails, so
  // Enter has to undo the switch and not merely stop.
  m_engine.m_failing = {"RestoreDeviceObjects"};
  EXPECT_FALSE(m_fullScreen.Enter());
  // The engine goes on failing while the window is brought back, so more boxes may follow; only
  // the first is checked.
  ASSERT_GE(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Messages()[0].text, "Direct3Dの再構築に失敗しました");
  EXPECT_FALSE(m_fullScreen.IsFullScreen());
  EXPECT_FALSE(m_lastMode);
  EXPECT_EQ(m_frame.m_log.back(), "Windowed");
  EXPECT_EQ(m_surface.GetClientSize(), (Size{1024, 768}));
  EXPECT_FALSE(m_surface.IsSuspended());
  // One present after the failure draws the picture in the window again.
  EXPECT_EQ(m_presents, 1);
  // The next attempt succeeds once the device can be rebuilt.
  m_engine.m_failing.clear();
  EXPECT_TRUE(m_fullScreen.Enter());
}

TEST_F(FullScreenTest, FailingModeChangeShowsItsMessageAndKeepsTheFrame) {
  m_display.SetKind(DisplayKind::kSizeList);
  // 800 x 600 cannot hold the 1024 x 768 view, so the display change fails before any device is
  // rebuilt.
  m_modes.m_modes = {{800, 600, 4}};
  EXPECT_FALSE(m_fullScreen.Enter());
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.LastText(), "フルスクリーンへの切り替えに失敗しました");
  EXPECT_FALSE(m_fullScreen.IsFullScreen());
  EXPECT_FALSE(m_surface.IsSuspended());
  EXPECT_EQ(m_presents, 1);
}

TEST_F(FullScreenTest, ChangedModeIsGivenBackOnLeavingMinimisingAndDeactivation) {
  // The fixture's desktop kind would leave the mode alone; with desktop resolution off, Enter
  // changes the mode and shows the frame as exclusive.
  m_fullScreen.SetDesktopResolution(false);
  m_modes.m_modes = {{1024, 768, 4}, {1280, 1024, 4}};
  ASSERT_TRUE(m_fullScreen.Enter());
  EXPECT_EQ(m_frame.m_log.back(), "FullScreenExclusive");
  EXPECT_EQ(m_surface.GetClientSize(), (Size{1024, 768}));
  EXPECT_TRUE(m_display.IsChanged());
  // With false the mode is kept; only the call with true gives it back and minimises the frame.
  m_fullScreen.OnDeactivated(false);
  EXPECT_TRUE(m_display.IsChanged());
  m_fullScreen.OnDeactivated(true);
  EXPECT_FALSE(m_display.IsChanged());
  EXPECT_TRUE(m_frame.m_minimised);
  m_fullScreen.OnMaximise();  // back from the task bar: the mode again
  EXPECT_TRUE(m_display.IsChanged());
  EXPECT_FALSE(m_frame.m_minimised);
  ASSERT_TRUE(m_fullScreen.Leave());
  EXPECT_FALSE(m_display.IsChanged());
}

/* ===== the top-edge menu ===== */

TEST(FullScreenMenuTest, OpensAfterRestingOnTheTopRowAndSlidesIn) {
  // CheckTop takes the cursor's row and the time. The menu opens after 300 on row 0: 1000 to 1299
  // is one short, and after the break the wait counts from 1400, so 1700 opens it.
  halm0::CFullScreenMenu menu;
  menu.CheckTop(0, 1000, 1920, 40);
  menu.CheckTop(0, 1299, 1920, 40);
  EXPECT_FALSE(menu.IsOpen());
  menu.CheckTop(1, 1300, 1920, 40);  // left the row: the wait starts again
  menu.CheckTop(0, 1400, 1920, 40);
  menu.CheckTop(0, 1699, 1920, 40);
  EXPECT_FALSE(menu.IsOpen());
  menu.CheckTop(0, 1700, 1920, 40);
  ASSERT_TRUE(menu.IsOpen());
  // Opening a menu that is already open is refused and does not restart the slide.
  EXPECT_FALSE(menu.Open(1700, 1920, 40));
  // The slide takes 150: from -40, fully above the screen, through -20 at the half to 0. Position
  // also moves the state on, so IsSlidIn is asked after it.
  EXPECT_EQ(menu.Position(1700, 0), -40);
  EXPECT_EQ(menu.Position(1775, 0), -20);
  EXPECT_EQ(menu.Position(1850, 0), 0);
  EXPECT_TRUE(menu.IsSlidIn());
  // The menu is 40 high, and the cursor may go as far as row 41 before it closes.
  menu.CheckLeave(41);
  EXPECT_TRUE(menu.IsOpen());
  menu.CheckLeave(42);
  EXPECT_FALSE(menu.IsOpen());
}

TEST(FullScreenMenuTest, ChoicesReachTheMainWindowAndClose) {
  halm0::CFullScreenMenu menu;
  std::vector<std::pair<uint32_t, uint64_t>> posted;
  // Collects the messages in place of a main window, in the order they are posted.
  menu.SetPost([&](uint32_t message, uint64_t wParam) { posted.push_back({message, wParam}); });
  ASSERT_TRUE(menu.Open(0, 1920, 40));
  menu.Choose(40001);
  EXPECT_FALSE(menu.IsOpen());
  // The choice closed the menu, so it can be opened again at once.
  ASSERT_TRUE(menu.Open(0, 1920, 40));
  menu.ChooseClose();
  EXPECT_FALSE(menu.IsOpen());
  ASSERT_EQ(posted.size(), 2u);
  // The chosen number travels as the message's wParam; for the close choice only the message
  // number is checked.
  EXPECT_EQ(posted[0], (std::pair<uint32_t, uint64_t>{0x0111, 40001}));
  EXPECT_EQ(posted[1].first, 0x0010u);
  // A cursor below the sliding menu closes it while it slides.
  ASSERT_TRUE(menu.Open(0, 1920, 40));
  // At 75 the menu stands at -20 and reaches down only to row 20, so a cursor at 30 is below it,
  // though the fully opened menu would cover that row.
  menu.Position(75, 30);
  EXPECT_FALSE(menu.IsOpen());
}

}  // namespace
