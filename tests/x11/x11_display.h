// The check every X11 test starts with: these tests need SDL's X11 driver and a display, which
// scripts/test.sh gives them under xvfb-run; anywhere else they skip, unless the environment
// promises them (OMR_TEST_DEPS_REQUIRED), where a missing display fails instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "support/required_deps.h"

namespace omrtest {

inline bool HaveX11Display() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && std::strcmp(driver, "x11") == 0 && std::getenv("DISPLAY");
}

}  // namespace omrtest

// Returns from the calling test body or SetUp, so this has to be a macro.
#define OMR_SKIP_UNLESS_X11()     \
  if (!omrtest::HaveX11Display()) \
  OMR_SKIP_OR_FAIL_FOR_WANT_OF("SDL_VIDEODRIVER=x11 and an X display (scripts/test.sh)")
