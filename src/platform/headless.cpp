// Headless detection from the environment.
#include "platform/headless.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  // An empty value counts as unset, so DISPLAY="" gives no display.
  return value && *value;
}
}  // namespace

bool IsHeadless() {
  const char* forced = std::getenv("OMRELRUN_HEADLESS");
  // Only the exact text "1" decides here; "0" or "true" does not force a display, but falls
  // through to the checks below.
  if (forced && std::strcmp(forced, "1") == 0) return true;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
    return true;
  return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
}

}  // namespace platform
