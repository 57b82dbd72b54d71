// Entry point of the X11 tests: a private HOME and XDG tree, no sound device, and the video
// driver left as the environment sets it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/leak_check.h"
#include "support/temp_home.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  int result = 0;
  {
    omrtest::TempHome home;
    result = RUN_ALL_TESTS();
  }
  omrtest::CheckLeaksNow();
  return result;
}
