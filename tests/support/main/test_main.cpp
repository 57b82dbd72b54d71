// Test entry point: every test process runs headless with a private HOME and XDG tree, so no
// test reads or writes the real user's folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/leak_check.h"
#include "support/temp_home.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("OMRELRUN_HEADLESS", "1", 1);
  int result = 0;
  {
    omrtest::TempHome home;  // lives for the whole run
    result = RUN_ALL_TESTS();
  }
  omrtest::CheckLeaksNow();
  return result;
}
