// The web-address opener with a person there: the confirmed address reaches the system's
// handler as one argument, never through a shell; option-like texts and texts with control
// bytes start nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/small_services.h"
#include "support/message_capture.h"
#include "support/scoped_env.h"
#include "support/temp_home.h"

namespace {

using omrtest::ScopedEnv;

// The log once the handler has closed it: the handler writes the marker after the log.
std::string ReadWhenWritten(const std::filesystem::path& log, const std::filesystem::path& marker) {
  for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(OpenWebLaunchTest, AConfirmedAddressIsOneArgumentAndBadTextsStartNothing) {
  omrtest::TempDir dir;
  std::filesystem::path log = dir.Path() / "args";
  std::filesystem::path marker = dir.Path() / "written";
  std::filesystem::path opener = dir.Path() / "xdg-open";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" >> '" << log.string()
                        << "'\nprintf x >> '" << marker.string() << "'\n";
  chmod(opener.c_str(), 0755);
  ScopedEnv path("PATH", dir.Path().string() + ":" + std::getenv("PATH"));
  // A person is there: the handler is started, not reported.
  ScopedEnv headless("OMRELRUN_HEADLESS", "0");
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  ScopedEnv display("DISPLAY", ":99");
  omrtest::MessageCapture boxes;  // answers the confirmation with OK

  halm0::LOpenWeb web;
  web.OpenURL("-x");
  web.OpenURL("https://example.com/\x1b[2J");
  web.OpenURL("https://example.com/a b");
  EXPECT_EQ(ReadWhenWritten(log, marker), "1|https://example.com/a b|");
  EXPECT_EQ(boxes.Count(), 3u);
}

}  // namespace
