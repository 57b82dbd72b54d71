// The check every X11 test starts with: these tests need SDL's X11 driver and a display, which
// scripts/test.sh gives them under xvfb-run; anywhere else they skip.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace omrtest {

inline bool HaveX11Display() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && std::strcmp(driver, "x11") == 0 && std::getenv("DISPLAY");
}

}  // namespace omrtest

// GTEST_SKIP returns from the calling test body or SetUp, so this has to be a macro.
#define OMR_SKIP_UNLESS_X11()     \
  if (!omrtest::HaveX11Display()) \
  GTEST_SKIP() << "needs SDL_VIDEODRIVER=x11 and an X display (scripts/test.sh)"
