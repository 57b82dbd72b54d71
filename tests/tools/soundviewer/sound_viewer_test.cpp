// The sound viewer plug-in and its main window over a running sound engine: opening, the
// placement and the border kept between openings, the least pane height, the menu commands and
// a failed pane closing the window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../kit/kit_fixture.h"
#include "platform/codepage.h"
#include "platform/win32only/registry.h"
#include "sound/engine_rig.h"
#include "support/message_capture.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"
#include "tools/soundviewer/dpsound_plugin.h"

namespace {

using dpsound::CDPSoundSystem;
using dpsound::CMainWindow;
using platform::MakeLParam;

constexpr char kKey[] = "Software\\ZodurUzir\\DPSound";

uint64_t Wheel(int delta) { return uint64_t(uint16_t(int16_t(delta))) << 16; }

class SoundViewerTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    omrtest::ZpkWriter sounds;
    sounds.Add("se01.wav", omrtest::MakeWav(omrtest::WavSpec().Pcm(
                               omrtest::PcmBytes(omrtest::SinePcm(2, 44100, 441, 440.0)))));
    ASSERT_TRUE(sounds.Save(m_rig.Host() / "gameSound.zpk"));
    ASSERT_TRUE(m_rig.Start());
    m_plugin.reset(static_cast<CDPSoundSystem*>(dpsound::CreatePlugin(nullptr)));
    ASSERT_NE(m_plugin, nullptr);
  }
  void TearDown() override {
    m_plugin.reset();
    KitTest::TearDown();
  }
  void AddChannel(int number, int group) {
    ASSERT_TRUE(m_rig.Sound().PrepareLowLevel(number, "se01", false));
    m_rig.Sound().LowLevel().Find(number)->m_group = group;
  }
  CMainWindow* Main() { return m_plugin->MainWindow(); }
  dpanalysis::HWND Hwnd() { return Main() ? Main()->GetHwnd() : nullptr; }
  dpsound::CSoundListWindow& List() { return *Main()->ListWindow(); }
  dpsound::COptionWindow& Option() { return *Main()->OptionWindow(); }
  void ClientPlace(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    win32only::RECT outer;
    ASSERT_TRUE(win32only::GetWindowRect(Hwnd(), &outer));
    *x = outer.left;
    *y = outer.top;
    ASSERT_TRUE(Hwnd()->GetClientSize(w, h));
  }
  // Drags the border between the panes to the client y.
  void DragBorderTo(int32_t y) {
    dpsound::CSplitWindow* split = Main()->SplitWindow();
    split->m_readCursor = [y](int32_t* cx, int32_t* cy) {
      *cx = 10;
      *cy = y;
      return true;
    };
    dpanalysis::HWND border = split->HorizontalBorder(0)->GetHwnd();
    win32only::SendMessage(border, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, 0);
    win32only::SendMessage(border, platform::WM_MOUSEMOVE, platform::MK_LBUTTON, MakeLParam(10, 2));
    ASSERT_TRUE(split->IsDragging());
    ASSERT_TRUE(Main()->Refresh());
    win32only::SendMessage(border, platform::WM_LBUTTONUP, 0, 0);
    ASSERT_TRUE(Main()->Refresh());
  }

  omrtest::EngineRig m_rig;
  std::unique_ptr<CDPSoundSystem> m_plugin;
};

TEST_F(SoundViewerTest, FirstOpeningThenPlacementAndBorderComeBack) {
  EXPECT_STREQ(m_plugin->MenuName(), platform::Sys("ｻｳﾝﾄﾞ(&S)"));
  EXPECT_TRUE(m_plugin->Init());
  EXPECT_FALSE(m_plugin->Close());  // nothing open

  AddChannel(1, 2);
  AddChannel(2, 3);
  ASSERT_TRUE(m_plugin->Open());
  ASSERT_NE(Hwnd(), nullptr);
  int32_t x = 0, y = 0, w = 0, h = 0;
  ClientPlace(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{100, 100, 800, 600}));
  EXPECT_NE(Main()->Timer().Id(), 0u);
  // Made 400 × 242 at the client's top-left; its one column then spans the client.
  const win32only::RECT list = Place(List().GetHwnd());
  EXPECT_EQ((std::vector<int32_t>{list.left, list.top, list.right, list.bottom}),
            (std::vector<int32_t>{0, 0, 800, 242}));
  const win32only::RECT option = Place(Option().GetHwnd());
  EXPECT_EQ(option.top, 242 + 8);
  EXPECT_EQ(option.bottom, 600);
  EXPECT_EQ(List().m_visibleRows.size(), 2u);

  // Moved, the border dragged, closed, and opened again.
  ASSERT_TRUE(win32only::MoveWindow(Hwnd(), 150, 120, 700, 500));
  m_frame = win32only::FrameOf(Hwnd());
  DragBorderTo(300);
  const win32only::RECT dragged = Place(List().GetHwnd());
  EXPECT_NE(dragged.bottom, 242);
  ASSERT_TRUE(m_plugin->Close());
  EXPECT_EQ(Main(), nullptr);
  ASSERT_TRUE(m_plugin->Open());
  ClientPlace(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{150, 120, 700, 500}));
  EXPECT_EQ(Place(List().GetHwnd()).bottom, dragged.bottom);
  EXPECT_EQ(Place(Option().GetHwnd()).top, dragged.bottom + 8);

  // Open again while open: a fresh window at the same place.
  ASSERT_TRUE(m_plugin->Open());
  EXPECT_NE(Main(), nullptr);
  ClientPlace(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{150, 120, 700, 500}));
}

TEST_F(SoundViewerTest, AShortClientKeepsTheVolumePaneFiftyHigh) {
  ASSERT_TRUE(m_plugin->Open());
  for (int32_t height : {242 + 8 + 50, 200, 120}) {
    ASSERT_TRUE(win32only::MoveWindow(Hwnd(), 100, 100, 600, height));
    win32only::FrameOf(Hwnd())->Pump();
    const win32only::RECT option = Place(Option().GetHwnd());
    EXPECT_EQ(option.bottom - option.top, 50) << height;
    EXPECT_GE(option.top, Place(List().GetHwnd()).bottom + 8) << height;
  }
}

TEST_F(SoundViewerTest, VolumePaneFollowsTheListsHighlightedLineAndTheWheelGoesToThePointersPane) {
  // More rows than the list's screenful, so that it can scroll.
  for (int number = 1; number <= 20; ++number) AddChannel(number, number % 2 ? 2 : 3);
  ASSERT_TRUE(m_plugin->Open());
  ASSERT_TRUE(Main()->Refresh());
  ASSERT_EQ(List().m_visibleRows.size(), 20u);
  // The first screen line starts highlighted: the first row.
  ASSERT_EQ(Option().m_lines.size(), 3u);
  EXPECT_EQ(Option().m_lines[2], List().m_visibleRows[0].GetVolumeText());

  // The list scrolled down three rows, its first screen line highlighted: the fourth row.
  win32only::SCROLLINFO info;
  info.mask = win32only::SIF_POS;
  info.pos = 3;
  win32only::SetScrollInfo(List().GetHwnd(), platform::SB_VERT, info);
  List().m_view.m_selectedKey = 0;
  ASSERT_TRUE(Main()->Refresh());
  ASSERT_EQ(List().VerticalPosition(), 3);
  ASSERT_EQ(Option().m_lines.size(), 3u);
  EXPECT_EQ(Option().m_lines[0], platform::Sys("[ボリューム計算]"));
  EXPECT_EQ(Option().m_lines[2], List().m_visibleRows[3].GetVolumeText());
  List().m_view.m_selectedKey = 17;  // a screen line below the last row
  ASSERT_TRUE(Main()->Refresh());
  EXPECT_TRUE(Option().m_lines.empty());

  // The wheel on the main window reaches the pane the pointer is in.
  win32only::SendMessage(List().GetHwnd(), platform::WM_MOUSEMOVE, 0, MakeLParam(20, 40));
  win32only::SendMessage(Hwnd(), platform::WM_MOUSEWHEEL, Wheel(120), 0);
  EXPECT_EQ(List().VerticalPosition(), 0);
  EXPECT_EQ(Option().m_vScroll.Position(), 0);
}

TEST_F(SoundViewerTest, MenuCommandsKeepSwitchesOnCancelAndExitKeepsTheObject) {
  ASSERT_TRUE(m_plugin->Open());
  List().m_switches.m_items[dpsound::kShowsSE] = false;
  const auto before = List().m_switches;
  win32only::SendMessage(Hwnd(), platform::WM_COMMAND, dpsound::kCmdListItems, 0);  // cancelled
  EXPECT_EQ(List().m_switches.m_items, before.m_items);

  win32only::SendMessage(Hwnd(), platform::WM_COMMAND, dpsound::kCmdExit, 0);
  EXPECT_EQ(Hwnd(), nullptr);
  EXPECT_NE(Main(), nullptr);  // the object stays
  // The window saved its placement and the list its switches as it went.
  win32only::CRegistry key;
  ASSERT_TRUE(key.Open(win32only::RegistryRoot::kCurrentUser, kKey));
  uint32_t value = 0;
  EXPECT_TRUE(key.ReadDword("CMainWindowWindowWidth", &value));
  EXPECT_EQ(value, 800u);
  EXPECT_TRUE(key.ReadDword("ShowsSE", &value));
  EXPECT_EQ(value, 0u);

  EXPECT_TRUE(m_plugin->Close());
  EXPECT_EQ(Main(), nullptr);
  EXPECT_FALSE(m_plugin->Close());
}

TEST_F(SoundViewerTest, APaneWithoutBackBufferClosesTheWindowWithoutAMessage) {
  omrtest::MessageCapture boxes;
  ASSERT_TRUE(m_plugin->Open());
  win32only::SendMessage(List().GetHwnd(), platform::WM_SIZE, 0, MakeLParam(30000, 30000));
  ASSERT_TRUE(List().IsFailed());
  EXPECT_FALSE(Main()->Refresh());
  EXPECT_EQ(Hwnd(), nullptr);
  EXPECT_NE(Main(), nullptr);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(m_plugin->Close());
}

TEST_F(SoundViewerTest, AChildThatCannotBeMadeLeavesNoWindowButTheObject) {
  omrtest::MessageCapture boxes;
  // The volume pane's class name already taken in the viewer's copy: its step fails.
  dpsound::COptionWindow taken("DPOptionWindow");
  ASSERT_TRUE(taken.addWindowClass());
  EXPECT_TRUE(m_plugin->Open());
  ASSERT_NE(Main(), nullptr);
  EXPECT_EQ(Hwnd(), nullptr);
  EXPECT_EQ(Main()->ListWindow(), nullptr);  // the children made before it are gone too
  EXPECT_GE(boxes.Count(), 1u);              // the kit's own boxes, none of the viewer's
  EXPECT_TRUE(m_plugin->Close());
  taken.DestroyWindowAndClass();
  EXPECT_TRUE(m_plugin->Open());  // the name free again
  EXPECT_NE(Hwnd(), nullptr);
}

TEST_F(SoundViewerTest, AStoredPlacementOffTheDisplayIsBroughtBack) {
  {
    win32only::CRegistry key;
    ASSERT_TRUE(key.Create(win32only::RegistryRoot::kCurrentUser, kKey));
    key.WriteDword("CMainWindowWindowPosX", uint32_t(-90000));
    key.WriteDword("CMainWindowWindowPosY", 90000);
    key.WriteDword("CMainWindowWindowWidth", 3);
    // the height keeps its default
  }
  ASSERT_TRUE(m_plugin->Open());
  platform::DisplayMetrics metrics;
  ASSERT_TRUE(Hwnd()->GetDisplayMetrics(&metrics));
  const platform::DisplayRect& area =
      metrics.virtualScreen.width > 0 ? metrics.virtualScreen : metrics.screen;
  int32_t x = 0, y = 0, w = 0, h = 0;
  ClientPlace(&x, &y, &w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_GE(x, area.x);
  EXPECT_GE(y, area.y);
  EXPECT_LE(y + h, area.y + area.height);
}

}  // namespace
