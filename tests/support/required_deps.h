// What a test needs from the machine (a font, a GL device) and whether its absence may be a skip:
// scripts/test.sh installs those packages and then sets OMR_TEST_DEPS_REQUIRED=1, so that an
// install that silently failed fails the run instead of passing it with tests not run. A suite
// run by hand without it still skips.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace omrtest {

inline bool TestDepsRequired() {
  const char* value = std::getenv("OMR_TEST_DEPS_REQUIRED");
  return value && *value && std::strcmp(value, "0") != 0;
}

// What the GL tests say when no OpenGL 3.3 device can be made.
inline constexpr char kNoGlDevice[] =
    "no OpenGL 3.3 device (Mesa's EGL and DRI drivers, libegl-mesa0 and libgl1-mesa-dri, with "
    "SDL_VIDEODRIVER=offscreen)";

inline ::testing::TestPartResult::Type WantResult() {
  return TestDepsRequired() ? ::testing::TestPartResult::kFatalFailure
                            : ::testing::TestPartResult::kSkip;
}

inline const char* WantPrefix() {
  return TestDepsRequired()
             ? "missing, though OMR_TEST_DEPS_REQUIRED says scripts/install-deps.sh installed it: "
             : "";
}

}  // namespace omrtest

// Skips the calling test for want of `what` (streamed), or fails it naming `what` where the
// test environment promises it. Like GTEST_SKIP it returns from the calling test body or SetUp,
// so it has to be a macro; it holds no if, so an if around it keeps its else.
#define OMR_SKIP_OR_FAIL_FOR_WANT_OF(what)                                                  \
  return ::testing::internal::AssertHelper(omrtest::WantResult(), __FILE__, __LINE__, "") = \
             ::testing::Message() << omrtest::WantPrefix() << what
