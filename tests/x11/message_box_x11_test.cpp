// Message boxes over the game window, through the X server, without a window manager and under
// openbox: a box asked for from a dropdown (of the help and of the system menu) shows over the
// game's picture without the dropdown; the game window keeps painting while the box is up (the
// place the box is moved from shows the picture again); a box that has closed is gone from the
// picture before the next one shows;
// Return presses a box's default button and Escape its cancel button; a box is a dialog to the
// window manager with a readable WM_NAME, and one minimised under openbox comes back with the game.
// A file dialog asked for without a title has its kind's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/host/dialog_window.h"
#include "platform/host/host_services.h"
#include "support/graph_engine_frame.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "x11/debug_game.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"
#include "x11/x11_person.h"
#include "x11/x11_screen.h"
#include "x11/x11_stacking.h"

namespace {

struct Rect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool Holds(int32_t px, int32_t py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

struct Shot {
  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  bool Read() { return omrtest::ReadX11Screen(&rgba, &width, &height); }
  const uint8_t* At(int32_t x, int32_t y) const {
    return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
  }
};

// The pixels of `area` that differ between the two screens, outside the rectangles left out.
int Differences(const Shot& a, const Shot& b, const Rect& area, const std::vector<Rect>& out) {
  int count = 0;
  for (int32_t y = std::max(area.y, 0); y < std::min(area.y + area.height, a.height); ++y)
    for (int32_t x = std::max(area.x, 0); x < std::min(area.x + area.width, a.width); ++x) {
      if (std::any_of(out.begin(), out.end(), [&](const Rect& r) { return r.Holds(x, y); }))
        continue;
      count += !std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y));
    }
  return count;
}

// Where the strip last drew the item, on the screen.
bool ItemOnScreen(platform::Window& window, uint32_t command, const std::string& label,
                  Rect* rect) {
  int32_t left = 0, top = 0, right = 0, bottom = 0, x = 0, y = 0, r = 0, b = 0;
  if (!window.GetMenuItemRect(command, label, &left, &top, &right, &bottom) || right <= left ||
      bottom <= top || !window.GetWindowRect(&x, &y, &r, &b))
    return false;
  *rect = {x + left, y + top, right - left, bottom - top};
  return true;
}

constexpr uint32_t kPicture = 0xC02020;  // the game's picture, RGB

// The corners and the centre of the game's client area show its picture.
bool ShowsPicture(const Shot& shot, const Rect& view) {
  const int32_t right = view.x + view.width - 1, bottom = view.y + view.height - 1;
  const std::pair<int32_t, int32_t> points[] = {
      {view.x, view.y},
      {right, view.y},
      {view.x, bottom},
      {right, bottom},
      {view.x + view.width / 2, view.y + view.height / 2}};
  for (const auto& [x, y] : points) {
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return false;
    const uint8_t* p = shot.At(x, y);
    if (p[0] != (kPicture >> 16) || p[1] != ((kPicture >> 8) & 0xFF) || p[2] != (kPicture & 0xFF))
      return false;
  }
  return true;
}

// When a box that stays up is closed: a minute after its last step forward, a generous while on
// a loaded machine (each step reads the whole screen a few times).
std::chrono::steady_clock::time_point HangGuard() {
  return std::chrono::steady_clock::now() + std::chrono::seconds(60);
}

class MessageBoxX11Test : public testing::Test {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    ASSERT_NO_FATAL_FAILURE(omrtest::WriteGameWithAGlobal(m_game.Path(), "BoxX11"));
  }
  void TearDown() override { platform::SetDialogFrameHook(nullptr); }

  // A person's click on the strip's menu title (again while no dropdown opens: a window manager
  // may still be handing the game the focus, and SDL drops a press that comes with it), then on
  // the item of the dropdown it opens; the item's box runs inside the pump. Answers the dropdown
  // item's place.
  static void ChooseFromMenu(halm0::CMainSystem& system, platform::Window& main,
                             omrtest::XPerson& person, const char* title, uint32_t command,
                             Rect* item) {
    Rect place;
    ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] {
      return ItemOnScreen(main, 0, platform::Sys(title), &place);
    })) << title;
    bool open = false;
    for (int attempt = 0; attempt < 3 && !open; ++attempt) {
      ASSERT_TRUE(person.PressOnScreen(place.x + place.width / 2, place.y + place.height / 2))
          << "the X server has no XTEST extension";
      open = omrtest::PumpGameUntil(system, [&] { return ItemOnScreen(main, command, "", item); });
    }
    ASSERT_TRUE(open) << "the dropdown did not open";
    omrtest::SettleGame(system);
    ASSERT_TRUE(ItemOnScreen(main, command, "", item));
    ASSERT_TRUE(person.PressOnScreen(item->x + item->width / 2, item->y + item->height / 2));
  }

  void Check(const std::string& desktop) {
    omrtest::WithGameInProcess(m_game.Path(), [&](halm0::CMainSystem& system,
                                                  platform::Window& main) {
      // The boxes a person gets, as the runtime's start installs them.
      platform::ScopedHostMessageBoxes hostBoxes(*platform::ProcessHostServices());
      omrtest::XPerson person;
      ASSERT_TRUE(person.Ready());
      // The game draws a picture of its own: a cleared one would hide a dropdown left behind.
      IGraphEngine* engine = system.MainWindow().GetGraphEngine();
      ASSERT_NE(engine, nullptr);
      omrtest::ClearingListener picture(0xFF000000u | kPicture);
      picture.Use(engine);
      engine->AddListener(&picture);
      // The game's picture below the strip, before any menu opened, once the screen shows it.
      Rect view;
      Shot before;
      ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] {
        system.MainWindow().Present();
        return main.GetClientPos(&view.x, &view.y) &&
               main.GetClientSize(&view.width, &view.height) && before.Read() &&
               ShowsPicture(before, view);
      })) << "the game's picture never showed";

      // The version box, from the help menu: moved across the picture, then answered by Return.
      int frames = 0;
      bool timedOut = false, returnSent = false, iconified = false, cameBack = false;
      uint64_t boxX = 0, focusAtEnd = 0;
      int reached = 0;  // the last step the box came to, for the guard and a failure's message
      std::vector<std::string> types, actions;
      std::string nameType;
      Rect item, first, moved;
      int underDropdown = -1, vacated = -1, movedAt = 0;
      auto limit = HangGuard();
      platform::SetDialogFrameHook([&](platform::Window& box, const platform::DialogLayout&) {
        ++frames;
        if (frames == 1) {
          boxX = omrtest::X11WindowOfSDL(box.NativeHandle());
          types = omrtest::X11AtomProperty(boxX, "_NET_WM_WINDOW_TYPE");
          std::string name;
          omrtest::X11TextProperty(boxX, "WM_NAME", &nameType, &name);
        }
        omrtest::X11Rect frame;
        // From the box's first frame on, the dropdown's place shows the game's picture.
        if (frames <= 20 && omrtest::X11FrameRect(boxX, &frame)) {
          first = {frame.x, frame.y, frame.width, frame.height};
          Shot now;
          if (now.Read()) {
            underDropdown = std::max(underDropdown, Differences(before, now, item, {first}));
            if (frames == 1)
              omrtest::SavePixelsShot(now.rgba, now.width, now.height, "box_over_game_" + desktop);
          }
        }
        if (frames == 20) {
          // Moved to the picture's top-left corner, clear of where it was.
          int32_t w = 0, h = 0;
          box.GetClientSize(&w, &h);
          box.SetWindowRect(view.x + 8, view.y + 40, w, h);
        }
        // Once moved, the place it left shows the picture again (while the box is still up).
        Shot now;
        if (frames > 20 && movedAt == 0 && omrtest::X11FrameRect(boxX, &frame) &&
            (frame.x != first.x || frame.y != first.y) && now.Read()) {
          moved = {frame.x, frame.y, frame.width, frame.height};
          vacated = Differences(before, now, first, {moved});
          if (vacated == 0) {
            movedAt = frames;
            actions = omrtest::X11AtomProperty(boxX, "_NET_WM_ALLOWED_ACTIONS");
            // Minimised by a person (under a window manager): the box and the game come back.
            if (omrtest::X11WindowManagerRuns()) {
              person.Iconify(boxX);
              iconified = true;
            }
          }
        }
        if (iconified && frames > movedAt && !cameBack && omrtest::X11Viewable(boxX) &&
            omrtest::X11Viewable(omrtest::XWindowOf(main)))
          cameBack = true;
        focusAtEnd = omrtest::X11InputFocus();
        if (movedAt != 0 && (!iconified || cameBack) && !returnSent && focusAtEnd == boxX) {
          person.TypeToFocus("\n");
          returnSent = true;
        }
        const int stage = 1 + (movedAt != 0) + cameBack + returnSent;
        if (stage > reached) {
          reached = stage;
          limit = HangGuard();
        }
        if (!timedOut && std::chrono::steady_clock::now() > limit) {
          timedOut = true;
          box.PostMessage({platform::WM_CLOSE, 0, 0});
        }
      });
      ASSERT_NO_FATAL_FAILURE(
          ChooseFromMenu(system, main, person, "ﾍﾙﾌﾟ(H)", halm0::kCmdVersion, &item));
      ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] { return frames > 0; })) << "no box showed";
      const std::string where =
          "; the box came to: " +
          std::string(movedAt == 0  ? "showing (the place it left still showed it)"
                      : !iconified  ? "being moved"
                      : !cameBack   ? "being minimised (it stayed away)"
                      : !returnSent ? "coming back (without the keyboard)"
                                    : "a Return typed to it") +
          "; the keyboard was on " + std::to_string(focusAtEnd) + ", the box is " +
          std::to_string(boxX);
      EXPECT_TRUE(returnSent) << "the box never had the keyboard" << where;
      if (iconified) {
        EXPECT_TRUE(cameBack) << "the minimised box and its game stayed away";
      }
      EXPECT_FALSE(timedOut) << "Return did not answer the box" << where;
      EXPECT_TRUE(std::find(types.begin(), types.end(), "_NET_WM_WINDOW_TYPE_DIALOG") !=
                  types.end());
      EXPECT_TRUE(nameType == "STRING" || nameType == "UTF8_STRING") << nameType;
      EXPECT_EQ(underDropdown, 0) << "the dropdown is still drawn under the box";
      EXPECT_EQ(vacated, 0) << "the place the box left shows it still";
      if (!actions.empty()) {
        EXPECT_TRUE(std::find(actions.begin(), actions.end(), "_NET_WM_ACTION_MAXIMIZE_HORZ") ==
                    actions.end())
            << testing::PrintToString(actions);
      }

      // The question from the system menu, answered by Escape: no reset. When it shows, the
      // version box is gone from the picture where it was last.
      frames = 0;
      timedOut = false;
      bool escapeSent = false;
      limit = HangGuard();
      int leftBehind = -1, questionOverDropdown = -1;
      Rect question;
      platform::SetDialogFrameHook([&](platform::Window& box, const platform::DialogLayout&) {
        ++frames;
        omrtest::X11Rect frame;
        const uint64_t x = omrtest::X11WindowOfSDL(box.NativeHandle());
        if (frames <= 20 && omrtest::X11FrameRect(x, &frame)) {
          question = {frame.x, frame.y, frame.width, frame.height};
          Shot now;
          if (now.Read()) {
            leftBehind = std::max(leftBehind, Differences(before, now, moved, {question, item}));
            questionOverDropdown =
                std::max(questionOverDropdown, Differences(before, now, item, {question}));
            if (frames == 1)
              omrtest::SavePixelsShot(now.rgba, now.width, now.height, "box_question_" + desktop);
          }
        }
        if (frames >= 20 && !escapeSent && omrtest::X11InputFocus() == x) {
          person.Escape(x);
          escapeSent = true;
        }
        if (!timedOut && std::chrono::steady_clock::now() > limit) {
          timedOut = true;
          box.PostMessage({platform::WM_CLOSE, 0, 0});
        }
      });
      ASSERT_NO_FATAL_FAILURE(
          ChooseFromMenu(system, main, person, "ｼｽﾃﾑ(S)", halm0::kCmdReturnToTitle, &item));
      ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] { return frames > 0; }))
          << "no question showed";
      EXPECT_TRUE(escapeSent);
      EXPECT_FALSE(timedOut) << "Escape did not answer the question";
      EXPECT_EQ(leftBehind, 0) << "the closed box is still drawn";
      EXPECT_EQ(questionOverDropdown, 0) << "the dropdown is still drawn under the question";
      EXPECT_TRUE(system.MainWindow().PumpMessages(10)) << "the question was answered OK";
      platform::SetDialogFrameHook(nullptr);
      engine->RemoveListener(&picture);
      engine->Release();
    });
  }

  omrtest::TempHome m_home;
  omrtest::TempDir m_game;
};

// A table over the desktops (omrtest::kDesktops): each row starts its window manager and ends it.
class MessageBoxDesktopX11Test : public MessageBoxX11Test,
                                 public testing::WithParamInterface<omrtest::Desktop> {
 protected:
  omrtest::ScopedWindowManager m_manager{GetParam()};
};

TEST_P(MessageBoxDesktopX11Test, BoxesOverTheGameWindow) {
  OMR_SKIP_UNLESS_DESKTOP(m_manager);
  Check(omrtest::DesktopName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Desktops, MessageBoxDesktopX11Test, OMR_DESKTOP_ROWS);

TEST_F(MessageBoxX11Test, AFileDialogWithoutATitleHasItsKindsTitle) {
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  const std::pair<platform::FileDialogKind, std::string> kinds[] = {
      {platform::FileDialogKind::kSave, "名前を付けて保存"},
      {platform::FileDialogKind::kOpen, "開く"},
      {platform::FileDialogKind::kFolder, "フォルダーの参照"}};
  for (const auto& [kind, title] : kinds) {
    SCOPED_TRACE(title);
    std::string netName, netType, name, nameType;
    platform::SetDialogFrameHook([&](platform::Window& dialog, const platform::DialogLayout&) {
      const uint64_t x = omrtest::X11WindowOfSDL(dialog.NativeHandle());
      omrtest::X11TextProperty(x, "_NET_WM_NAME", &netType, &netName);
      omrtest::X11TextProperty(x, "WM_NAME", &nameType, &name);
      dialog.PostMessage({platform::WM_CLOSE, 0, 0});
    });
    platform::FileDialogRequest request;
    request.kind = kind;
    EXPECT_FALSE(host->fileDialogs->Show(&request));
    platform::SetDialogFrameHook(nullptr);
    EXPECT_EQ(netName, title);
    EXPECT_EQ(name, title);
    EXPECT_EQ(nameType, "UTF8_STRING");
  }
}

}  // namespace
