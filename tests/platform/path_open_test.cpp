// Tests of what the system's opener gets (addresses unchanged, game files as file URLs) and of
// starting it without waiting.
#include "platform/path_open.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/path_resolver.h"
#include "support/proc_file.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// The state letter of /proc/<pid>/stat ('Z': a zombie); 0 when the process is not there.
char ProcessState(pid_t pid) {
  const std::string stat = omrtest::ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t name = stat.rfind(')');
  return name != std::string::npos && name + 2 < stat.size() ? stat[name + 2] : 0;
}

TEST(PathOpenTest, AddressesPassAndGamePathsBecomeFileURLs) {
  omrtest::TempDir dir;
  fs::create_directories(dir.Path() / "Manual" / "日本 語");
  std::ofstream(dir.Path() / "Manual" / "Index.HTML") << "x";
  const std::string game = platform::HostToGamePath(dir.Path().string());
  const std::string root = "file://" + dir.Path().string();
  const struct {
    std::string text;  // UTF-8, converted to the system code page for the call
    std::string target;
  } cases[] = {
      {"https://example.com/a b", "https://example.com/a b"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      // Resolved without case against the disk, backslashes turned, relative to the game.
      {"manual\\index.html", root + "/Manual/Index.HTML"},
      {"Manual/new page.html", root + "/Manual/new%20page.html"},
      {"Manual\\日本 語\\a.html", root + "/Manual/%E6%97%A5%E6%9C%AC%20%E8%AA%9E/a.html"},
      {"Manual\\..\\Manual\\Index.HTML", root + "/Manual/Index.HTML"},
      {platform::ToUtf8(game) + "\\Manual\\Index.HTML", root + "/Manual/Index.HTML"},
      {"C:\\x.html", root + "/C%3A/x.html"},  // a drive letter is no scheme
      {"-x.html", root + "/-x.html"},         // cannot be taken for an option any more
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(platform::MakeOpenTarget(platform::FromUtf8(c.text), game), c.target);
  }
}

// A start that waited for the program would come back only after its minute, with the process
// gone; a reaper that never waits leaves it a zombie once killed.
TEST(PathOpenTest, TheOpenerIsStartedWithoutWaitingAndReaped) {
  const pid_t pid = platform::StartDetached("sleep", "60");
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(kill(pid, 0) == 0 && ProcessState(pid) != 'Z') << "the start waited for the program";
  // Once it has ended it is reaped: no zombie keeps the process id.
  kill(pid, SIGKILL);
  bool gone = false;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!gone && std::chrono::steady_clock::now() < limit) {
    gone = kill(pid, 0) != 0 && errno == ESRCH;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(gone) << "state " << ProcessState(pid);

  EXPECT_EQ(platform::StartDetached("sleep", ""), 0);
  EXPECT_EQ(platform::StartDetached("sleep", "-1"), 0);  // would be an option
  EXPECT_EQ(platform::StartDetached("omrelrun-no-such-program", "x"), 0);
}

// The runtime ignores SIGPIPE and SIGXFSZ; a program it starts gets their default actions back
// (an ignored signal would be inherited across the start).
TEST(PathOpenTest, TheProgramStartsWithTheSignalsTheRuntimeIgnoresAtTheirDefaults) {
  const int ignoredHere[] = {SIGPIPE, SIGXFSZ};
  struct sigaction ignore {
  }, old[2];
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int i = 0; i < 2; ++i) sigaction(ignoredHere[i], &ignore, &old[i]);
  const pid_t pid = platform::StartDetached("sleep", "60");
  for (int i = 0; i < 2; ++i) sigaction(ignoredHere[i], &old[i], nullptr);
  ASSERT_GT(pid, 0);
  // The start returns once the program runs: its status shows the program's own actions.
  const std::string status = omrtest::ReadProcFile("/proc/" + std::to_string(pid) + "/status");
  kill(pid, SIGKILL);
  const size_t at = status.find("SigIgn:");
  ASSERT_NE(at, std::string::npos) << status;
  const unsigned long long ignored = std::stoull(status.substr(at + 7), nullptr, 16);
  for (int signal : ignoredHere) EXPECT_EQ(ignored >> (signal - 1) & 1, 0u) << signal;
}

TEST(PathOpenTest, HeadlessRunsOnlyReportTheTarget) {
  omrtest::TempDir dir;
  testing::internal::CaptureStderr();
  platform::OpenWithSystem("Manual\\index.html", platform::HostToGamePath(dir.Path().string()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Open: file://" + dir.Path().string() + "/Manual/index.html\n");
}

TEST(PathOpenTest, EachArgumentReachesTheProgramWhole) {
  omrtest::TempDir dir;
  // A quote and a blank would split or end an argument in a command line; here they cannot.
  const std::filesystem::path target = dir.Path() / "a\" -l 9 b.qev";
  const pid_t pid = platform::StartDetached({"touch", target.string()});
  ASSERT_GT(pid, 0);
  bool made = false;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!made && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    made = std::filesystem::exists(target);
  }
  EXPECT_TRUE(made);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  EXPECT_EQ(platform::StartDetached(std::vector<std::string>{}), 0);
  EXPECT_EQ(platform::StartDetached({"omrelrun-no-such-program", "x"}), 0);
}

TEST(PathOpenTest, LaunchedProgramsGoToTheServiceOrTheHeadlessLine) {
  struct Recorder : platform::ProcessService {
    bool Start(const std::vector<std::string>& argv) override {
      m_seen.push_back(argv);
      return true;
    }
    std::vector<std::vector<std::string>> m_seen;
  } recorder;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(platform::LaunchProgram({"edit", "/l", "3", "x y"}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Open: edit /l 3 x y\n");
  EXPECT_EQ(platform::SetProcessService(&recorder), nullptr);
  EXPECT_TRUE(platform::LaunchProgram({"edit", "x y"}));
  EXPECT_EQ(platform::SetProcessService(nullptr), &recorder);
  ASSERT_EQ(recorder.m_seen.size(), 1u);
  EXPECT_EQ(recorder.m_seen[0], (std::vector<std::string>{"edit", "x y"}));
}

}  // namespace
