// The SDL main window's frame on the offscreen driver: the menu strip above the client, client
// coordinates below it, a user's resize reported as a sizing message, sizes set by the runtime
// reported once, and the strip's system pop-up answering with its command and closed before a
// box covers the window.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/dialog_window.h"
#include "platform/host/drain_messages.h"
#include "platform/host/host_services.h"
#include "platform/message_box.h"

namespace {

using platform::HostEvent;
using platform::HostEventKind;
using platform::Window;
using platform::WindowMessage;

using omrtest::Drain;

std::vector<WindowMessage> Only(Window& window, uint32_t number) {
  std::vector<WindowMessage> out;
  for (const WindowMessage& m : Drain(window))
    if (m.message == number) out.push_back(m);
  return out;
}

class MainWindowFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_window = m_host->windows->CreateMainWindow();
    platform::WindowParams params;
    params.title = "frame";
    params.clientWidth = 320;
    params.clientHeight = 240;
    params.placed = true;
    params.x = 40;
    params.y = 60;
    ASSERT_TRUE(m_window->Create(params));
    m_window->Show(platform::WindowVisibility::kShown);
    Drain(*m_window);
  }
  // A host mouse event in client pixels (the strip lies above 0).
  void Mouse(HostEventKind kind, int32_t x, int32_t y) {
    HostEvent event;
    event.kind = kind;
    event.virtualKey = platform::VK_LBUTTON;
    event.x = x;
    event.y = y;
    ASSERT_TRUE(m_window->InjectEvent(event));
  }

  std::unique_ptr<platform::HostServices> m_host = platform::CreateSDLHostServices();
  std::unique_ptr<Window> m_window;
};

TEST_F(MainWindowFrameTest, TheClientLiesBelowTheStrip) {
  int32_t w = 0, h = 0, x = 0, y = 0, l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(m_window->GetClientSize(&w, &h));
  ASSERT_TRUE(m_window->GetClientPos(&x, &y));
  ASSERT_TRUE(m_window->GetWindowRect(&l, &t, &r, &b));
  platform::DisplayMetrics metrics;
  ASSERT_TRUE(m_window->GetDisplayMetrics(&metrics));
  const int32_t strip = metrics.menuHeight;
  EXPECT_GT(strip, 0);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  EXPECT_EQ(b - t, 240 + strip);
  EXPECT_EQ(y, t + strip);
  EXPECT_NE(m_window->GLContext(), nullptr);

  // A click on the client's top-left pixel arrives at (0, 0); a click on the strip is the
  // menu's and no button message.
  Mouse(HostEventKind::kButtonDown, 0, 0);
  Mouse(HostEventKind::kButtonUp, 0, 0);
  Mouse(HostEventKind::kButtonDown, 200, 3 - strip);
  Mouse(HostEventKind::kButtonUp, 200, 3 - strip);
  std::vector<WindowMessage> messages = Drain(*m_window);
  std::vector<WindowMessage> buttons;
  for (const WindowMessage& m : messages)
    if (m.message == platform::WM_LBUTTONDOWN || m.message == platform::WM_LBUTTONUP)
      buttons.push_back(m);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].message, platform::WM_LBUTTONDOWN);
  EXPECT_EQ(buttons[0].lParam, platform::MakeLParam(0, 0));
  EXPECT_EQ(buttons[1].message, platform::WM_LBUTTONUP);
}

TEST_F(MainWindowFrameTest, AUserResizeIsASizingMessageAndSetSizesAreReportedOnce) {
  int32_t l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(m_window->GetWindowRect(&l, &t, &r, &b));
  // The right edge dragged 100 pixels out.
  HostEvent drag;
  drag.kind = HostEventKind::kUserResized;
  drag.left = l;
  drag.top = t;
  drag.right = r + 100;
  drag.bottom = b;
  ASSERT_TRUE(m_window->InjectEvent(drag));
  std::vector<WindowMessage> sizing = Only(*m_window, platform::WM_SIZING);
  ASSERT_EQ(sizing.size(), 1u);
  EXPECT_EQ(sizing[0].wParam, 2u);  // the right edge
  int32_t sl = 0, st = 0, sr = 0, sb = 0;
  platform::RectFromParam(sizing[0].lParam, &sl, &st, &sr, &sb);
  EXPECT_EQ(std::vector<int32_t>({sl, st, sr, sb}), std::vector<int32_t>({l, t, r + 100, b}));

  // The window's answer: one WM_SIZE with the new client, none for its echo or for the same
  // size again.
  ASSERT_TRUE(m_window->SetWindowRect(l, t, 400, b - t + 60));
  ASSERT_TRUE(m_window->SetWindowRect(l, t, 400, b - t + 60));
  std::vector<WindowMessage> sizes = Only(*m_window, platform::WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().lParam, platform::MakeLParam(400, 300));
  EXPECT_EQ(Only(*m_window, platform::WM_SIZE).size(), 0u);
}

class SystemPopupTest : public MainWindowFrameTest {
 protected:
  // Opens the strip's system pop-up with Alt+Space and points at its first item, which lies a
  // padding below the client's top-left.
  void OpenPopupAtItem() {
    platform::MenuItem restore;
    restore.id = 40112;
    restore.text = platform::Sys("ｳｨﾝﾄﾞｳの位置とｻｲｽﾞを初期化(I)");
    m_window->SetSystemMenu({restore});
    platform::MenuItem popup;
    popup.kind = platform::MenuItem::Kind::kPopup;
    popup.text = platform::Sys("ｼｽﾃﾑ(S)");
    m_window->SetMenuBar({popup});
    ASSERT_TRUE(m_window->InjectEvent(Key(platform::VK_SPACE, true)));
    Drain(*m_window);
    for (int frame = 0; frame < 3; ++frame) Present();
    Mouse(HostEventKind::kMouseMove, 30, 16);
    Drain(*m_window);
    Present();
  }
  void Present() { m_window->PresentFrame(platform::ClientContent::kBlack); }
  static HostEvent Key(int vk, bool alt = false) {
    HostEvent key;
    key.kind = HostEventKind::kKeyDown;
    key.virtualKey = vk;
    key.alt = alt;
    return key;
  }
};

TEST_F(SystemPopupTest, TheSystemPopupAnswersWithItsCommand) {
  ASSERT_NO_FATAL_FAILURE(OpenPopupAtItem());
  Mouse(HostEventKind::kButtonDown, 30, 16);
  EXPECT_TRUE(Only(*m_window, platform::WM_LBUTTONDOWN).empty());  // the pop-up's click
  m_window->PresentFrame(platform::ClientContent::kBlack);
  Mouse(HostEventKind::kButtonUp, 30, 16);
  Drain(*m_window);
  m_window->PresentFrame(platform::ClientContent::kBlack);
  std::vector<WindowMessage> commands = Only(*m_window, platform::WM_SYSCOMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, 40112u);
}

TEST_F(SystemPopupTest, AClickWithinOneFrameIsNotLost) {
  ASSERT_NO_FATAL_FAILURE(OpenPopupAtItem());
  Mouse(HostEventKind::kButtonDown, 30, 16);
  Mouse(HostEventKind::kButtonUp, 30, 16);
  EXPECT_TRUE(Only(*m_window, platform::WM_LBUTTONDOWN).empty());
  Present();  // the press
  Present();  // the release chooses
  std::vector<WindowMessage> commands = Only(*m_window, platform::WM_SYSCOMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, 40112u);
}

TEST_F(SystemPopupTest, KeysGoToTheOpenMenuAndEscapeClosesIt) {
  ASSERT_NO_FATAL_FAILURE(OpenPopupAtItem());
  HostEvent text;
  text.kind = HostEventKind::kText;
  text.text = "a";
  ASSERT_TRUE(m_window->InjectEvent(Key('A')));
  ASSERT_TRUE(m_window->InjectEvent(text));
  ASSERT_TRUE(m_window->InjectEvent(Key(platform::VK_ESCAPE)));
  std::vector<WindowMessage> messages = Drain(*m_window);
  for (const WindowMessage& m : messages) {
    EXPECT_NE(m.message, platform::WM_KEYDOWN);
    EXPECT_NE(m.message, platform::WM_CHAR);
  }
  Present();
  // The menu has closed (as the system reports it) and keys are the game's again.
  std::vector<WindowMessage> selects = Only(*m_window, platform::WM_MENUSELECT);
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_EQ(selects[0].wParam, 0xFFFF0000u);
  EXPECT_EQ(selects[0].lParam, 0);
  ASSERT_TRUE(m_window->InjectEvent(Key('B')));
  EXPECT_EQ(Only(*m_window, platform::WM_KEYDOWN).size(), 1u);
}

// A question asked while the pop-up is open (its item, or a key, asked it): the pop-up is drawn
// closed before the box covers the window, the owner painting as it does under a dialog; the box
// then answers (on this display, as a headless run does).
TEST_F(SystemPopupTest, ThePopupIsDrawnClosedBeforeABoxCoversTheWindow) {
  ASSERT_NO_FATAL_FAILURE(OpenPopupAtItem());
  int32_t l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(m_window->GetMenuItemRect(40112, "", &l, &t, &r, &b));
  int paints = 0;
  platform::SetDialogOwnerDispatch(m_window.get(), [&](const WindowMessage& message) {
    if (message.message != platform::WM_PAINT) return;
    ++paints;
    Present();
  });
  platform::SetMessageBoxOwner(m_window.get());
  platform::MessageBoxRequest request;
  request.kind = platform::MessageBoxKind::kYesNo;
  request.caption = "frame";
  request.text = "reset?";
  m_host->messageBoxes->Show(request);
  platform::SetMessageBoxOwner(nullptr);
  platform::SetDialogOwnerDispatch(m_window.get(), nullptr);
  EXPECT_GE(paints, 2);
  EXPECT_FALSE(m_window->GetMenuItemRect(40112, "", &l, &t, &r, &b)) << "drawn open behind the box";
}

}  // namespace
