// Entry point of the X11 tests: a private HOME and XDG tree, no sound device, and the video
// driver left as the environment sets it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_home.h"

// SDL's X11 driver connects to the session bus (input methods, screen saver); libdbus keeps a
// buffer of its own until the process ends, which LeakSanitizer would report. Nothing of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  omrtest::TempHome home;
  return RUN_ALL_TESTS();
}
