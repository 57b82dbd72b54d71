// The main window's input wiring: the run's cursor object through key, move and wheel messages,
// its settings file at a reset, and the lookup rows of the window's input objects.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "input/input_services.h"
#include "input/tuvo_input_engine.h"
#include "platform/file_util.h"
#include "platform/host/cursor.h"
#include "platform/path_resolver.h"
#include "support/recording_host.h"
#include "support/temp_home.h"

namespace {

using platform::WindowMessage;

class CountingDisplay : public platform::CursorDisplay {
 public:
  int32_t ShowCursor(bool show) override { return m_count += show ? 1 : -1; }
  int32_t m_count = 0;
};

class ManualTimer : public ITimer {
 public:
  uint32_t GetTime() override { return m_now; }
  uint32_t m_now = 5000;
};

class MainWindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCursorDisplay(&m_display);
    tuvo::CreateTuvoInputEngine();
    m_window.Attach(nullptr, &m_resetPending, &m_finalizers);
    m_window.UseHost(&m_host.Services());
    ASSERT_TRUE(m_window.Create(nullptr, 320, 240, "input", m_folder));
    m_window.SetUpCursor(&m_timer);
    ASSERT_NE(Cursor(), nullptr);
    m_host.SetPointer(10, 10, true);
  }
  void TearDown() override {
    tuvo::DestroyTuvoInputEngine();
    platform::SetCursorDisplay(nullptr);
  }
  tuvo::CMouseCursor* Cursor() { return m_window.Input().Cursor(); }
  void Send(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
    m_window.Dispatch(WindowMessage{message, wParam, lParam});
  }

  CountingDisplay m_display;
  ManualTimer m_timer;
  omrtest::TempDir m_dir;
  std::string m_folder = platform::HostToGamePath(m_dir.Path().string()) + "\\";
  omrtest::RecordingHost m_host;
  bool m_resetPending = false;
  halm0::CSetCallback m_finalizers;
  halm0::CMainWindow m_window;
};

TEST_F(MainWindowInputTest, KeysInsideTheClientHideAndTheFirstMoveShows) {
  ASSERT_TRUE(m_window.Input().CursorConfig().Set(1, true));
  Send(platform::WM_KEYDOWN, platform::VK_LBUTTON);  // a mouse-button code hides nothing
  EXPECT_TRUE(Cursor()->IsShown());
  m_host.SetPointer(400, 10, true);  // outside the 320 x 240 client
  Send(platform::WM_KEYDOWN, 'A');
  EXPECT_TRUE(Cursor()->IsShown());
  m_host.SetPointer(10, 10, true);
  Send(platform::WM_TIMER, 1);  // the tick notes where the cursor rests
  Send(platform::WM_KEYDOWN, 'A');
  EXPECT_FALSE(Cursor()->IsShown());
  EXPECT_EQ(m_display.m_count, -1);
  Send(platform::WM_MOUSEMOVE, 0, 10 | (10 << 16));  // no movement yet
  EXPECT_FALSE(Cursor()->IsShown());
  m_host.SetPointer(12, 10, true);
  Send(platform::WM_MOUSEMOVE, 0, 12 | (10 << 16));
  EXPECT_TRUE(Cursor()->IsShown());
  // The game's hiding reaches the same object through the window's proxy; an open menu shows
  // the cursor all the same, and the selection that closes it hands it back.
  m_window.HideCursor().SetHidden(true);
  EXPECT_TRUE(Cursor()->IsHiddenByGame());
  EXPECT_FALSE(Cursor()->IsShown());
  Send(platform::WM_MENUSELECT, 40001, 0);
  Send(platform::WM_TIMER, 1);
  EXPECT_TRUE(Cursor()->IsShown());
  Send(platform::WM_MENUSELECT, uint64_t(0xFFFF) << 16, 0);
  Send(platform::WM_TIMER, 1);
  EXPECT_FALSE(Cursor()->IsShown());
}

TEST_F(MainWindowInputTest, ResetSavesTheCursorFileAndShowsTheCursorForGood) {
  ASSERT_TRUE(m_window.Input().CursorConfig().Set(0, true));
  m_window.HideCursor().SetHidden(true);
  EXPECT_EQ(m_display.m_count, -1);
  m_window.PrepareReset();
  EXPECT_EQ(m_display.m_count, 0);
  EXPECT_EQ(m_window.Input().Cursor(), nullptr);
  EXPECT_FALSE(m_window.HideCursor().IsHidden());
  bool on = true;
  EXPECT_FALSE(m_window.Input().CursorConfig().Get(0, &on));  // no cursor between runs
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(filesystem::LoadFileToVector(m_folder + "MouseCursorSetting.sav", bytes));
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(bytes[8], 1);  // idle option on
  // The next run's cursor reads the file back.
  tuvo::CreateTuvoInputEngine();
  m_window.SetUpCursor(&m_timer);
  ASSERT_TRUE(m_window.Input().CursorConfig().Get(0, &on));
  EXPECT_TRUE(on);
}

// The return to the title (menu or Alt+R) shows a cursor the game hid before it asks for the
// reset.
TEST_F(MainWindowInputTest, ReturnToTitleShowsTheHiddenCursorForGood) {
  m_window.Settings().m_setting5 = false;
  m_window.HideCursor().SetHidden(true);
  EXPECT_FALSE(Cursor()->IsShown());
  Send(platform::WM_COMMAND, halm0::kCmdReturnToTitle);
  EXPECT_TRUE(m_resetPending);
  EXPECT_FALSE(Cursor()->IsHiddenByGame());
  EXPECT_TRUE(Cursor()->IsShown());
  EXPECT_EQ(m_display.m_count, 0);
}

// The window's own switch answers the window manager's maximise and restore and the two
// accelerators, which wait while the top-edge menu is open.
TEST_F(MainWindowInputTest, SystemCommandsAndAcceleratorsReachTheFullScreenSwitch) {
  auto accelerator = [&](uint32_t id) {
    Send(platform::WM_COMMAND, id | (uint64_t(halm0::kFromAccelerator) << 16));
  };
  halm0::CFullScreen& fullScreen = m_window.FullScreen();
  Send(platform::WM_SYSCOMMAND, platform::SC_MAXIMIZE);
  EXPECT_TRUE(fullScreen.IsFullScreen());
  Send(platform::WM_SYSCOMMAND, platform::SC_RESTORE);
  EXPECT_FALSE(fullScreen.IsFullScreen());
  accelerator(halm0::kAccFullScreen);
  EXPECT_TRUE(fullScreen.IsFullScreen());
  EXPECT_TRUE(m_window.Settings().m_lastFullScreen);
  ASSERT_TRUE(m_window.FullScreenMenu().Open(0, 320, halm0::CFullScreenMenu::kDefaultHeight));
  accelerator(halm0::kAccFullScreenF11);
  EXPECT_TRUE(fullScreen.IsFullScreen());
  m_window.FullScreenMenu().Close();
  accelerator(halm0::kAccFullScreenF11);
  EXPECT_FALSE(fullScreen.IsFullScreen());
  EXPECT_FALSE(m_window.Settings().m_lastFullScreen);
}

TEST_F(MainWindowInputTest, WheelMessagesFillTheWheelObject) {
  Send(platform::WM_MOUSEWHEEL, uint64_t(uint16_t(240)) << 16);
  Send(platform::WM_MOUSEWHEEL, uint64_t(uint16_t(int16_t(-120))) << 16);
  EXPECT_EQ(m_window.Input().Wheel().GetUp(), 2);
  EXPECT_EQ(m_window.Input().Wheel().GetDown(), 1);
}

TEST_F(MainWindowInputTest, LookupRowsAnswerTheWindowsObjects) {
  const ComponentDescriptor& component = tuvo::TuvoInputEngineComponent();
  auto answer = [&](const GUID& guid) -> void* {
    for (const GuidRow& row : component.mainSystemRows)
      if (row.guid == guid) return row.answer();
    return nullptr;
  };
  EXPECT_EQ(answer(kGuidMouseWheel), static_cast<IMouseWheel*>(&m_window.Input().Wheel()));
  EXPECT_EQ(answer(kGuidMouseCursorPos),
            static_cast<IMouseCursorPos*>(&m_window.Input().CursorPos()));
  EXPECT_EQ(answer(kGuidMouseCursorConfig),
            static_cast<IMouseCursorConfig*>(&m_window.Input().CursorConfig()));
  // The controller row adds a reference for the caller.
  auto* joystick = static_cast<IJoystick*>(answer(kGuidJoystick));
  ASSERT_EQ(joystick, static_cast<IJoystick*>(m_window.Input().Joystick()));
  EXPECT_EQ(joystick->Release(), 1);
  EXPECT_EQ(joystick->GetCount(), 0);  // UseJoypad off: no devices
  ASSERT_EQ(component.libraries.size(), 1u);
  EXPECT_STREQ(component.libraries[0]->name, "TuvoInputEngine");
}

}  // namespace
