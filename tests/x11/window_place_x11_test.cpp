// The game window opens where its place says, once: on the bare display, under openbox and under
// fluxbox, the runtime's window is put where it is asked to be, counting the window manager's
// frame, before it first shows, and nothing moves it after the manager has placed it. Watched from
// outside, as a person sees it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/run_game_util.h"
#include "support/sample_game.h"
#include "x11/x11_display.h"
#include "x11/x11_screen.h"
#include "x11/x11_stacking.h"

namespace window_place {

// A table over the desktops (omrtest::kDesktops): each row starts its window manager and ends it.
class WindowPlaceX11Test : public testing::TestWithParam<omrtest::Desktop> {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    OMR_SKIP_UNLESS_DESKTOP(m_manager);
  }

  omrtest::ScopedWindowManager m_manager{GetParam()};
};

struct Place {
  int32_t x = 0, y = 0;
  bool operator==(const Place&) const = default;
};

// A game that pumps its frames: each place its window shows at is noted from the moment it shows
// until the manager has handled all that reached it and the game has pumped a while longer; then
// SIGTERM. It shows at one place, centred across the screen, its frame on the screen.
TEST_P(WindowPlaceX11Test, TheGameWindowIsPlacedOnceWhereItIsAsked) {
  apptest::GameFolder game;
  const std::string name = std::string("Place") + omrtest::DesktopName(GetParam());
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody(name, name)));
  ASSERT_TRUE(game.WriteProgram(omrtest::PumpingProgram()));

  std::vector<Place> seen;
  int looksAfter = -1;  // looks since the manager caught up; -1 before
  const apptest::SignalOn on{"", SIGTERM, [&] {
                               Place place;
                               if (!omrtest::X11ShownPlace(name, &place.x, &place.y)) return false;
                               if (seen.empty() || !(seen.back() == place)) seen.push_back(place);
                               if (looksAfter < 0 && (GetParam() == omrtest::Desktop::kBare ||
                                                      omrtest::X11WindowManagerCaughtUp()))
                                 looksAfter = 0;
                               return looksAfter >= 0 && ++looksAfter > 200;
                             }};
  const apptest::RunResult run =
      apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, 90, &on, apptest::RunDisplay::kX11);
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_TRUE(run.signalled) << run.errorText;
  std::string places;
  for (const Place& p : seen) places += " " + std::to_string(p.x) + "," + std::to_string(p.y);
  std::printf("[ note ] %s: the window showed at%s\n", omrtest::DesktopName(GetParam()),
              places.c_str());
  ASSERT_FALSE(seen.empty()) << "the window never showed";
  EXPECT_EQ(seen.size(), 1u) << "the window moved after it showed:" << places;
  EXPECT_EQ(seen.front().x, (1920 - 1024) / 2) << "not centred across the screen:" << places;
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowPlaceX11Test, OMR_DESKTOP_ROWS);

}  // namespace window_place
