// Runs started with odd standard descriptors: an error output whose reader has gone away (the
// write fails, the run goes on and ends as it would, with status 0 and its settings written), and
// descriptors 0 to 2 closed (the runtime opens them on /dev/null, so that no box line lands in a
// file of its own or of the game).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/run_game_util.h"
#include "app/script_steps.h"
#include "data/libraries.h"
#include "support/temp_home.h"

namespace {

using omrtest::ProgramWriter;

constexpr int kRunTimeoutSeconds = 120;

struct Ended {
  bool timedOut = false;
  int exitCode = -1;  // -1 when it did not end by itself
  int endSignal = 0;
};

// Spawns the runtime headless in the folder with the descriptors `arrange` sets up; `whileRunning`
// is called with its id every few milliseconds until it answers true (then it is left alone).
// Kills it after the timeout.
Ended RunWithDescriptors(const std::filesystem::path& folder,
                         const std::function<void(posix_spawn_file_actions_t&)>& arrange,
                         const std::function<bool(pid_t)>& whileRunning = {}) {
  std::vector<std::string> env = apptest::RunEnvironment(apptest::RunDisplay::kHeadless);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string program = apptest::kOmrelrun.string();
  char* argv[] = {program.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  arrange(actions);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  apptest::SpawnWithDefaultSignals(attributes);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  Ended ended;
  if (spawned != 0) return ended;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunTimeoutSeconds);
  bool watching = bool(whileRunning);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return ended;
    if (std::chrono::steady_clock::now() > deadline) {
      ended.timedOut = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return ended;
    }
    if (watching) watching = !whileRunning(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.endSignal = WTERMSIG(status);
  return ended;
}

// Standard error into a pipe whose reading end is already closed; the other two on /dev/null.
// False when the pipe cannot be made.
bool ErrorToAClosedReader(posix_spawn_file_actions_t& actions, int& writeEnd) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  close(fds[0]);
  writeEnd = fds[1];
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writeEnd, 2);
  return true;
}

// A box line written after the reader of standard error went away: the write fails, and the
// run goes on to its end (a second box, the script's exit) with status 0 and its settings written.
TEST(LaunchTest, AnErrorOutputWhoseReaderWentAwayDoesNotEndTheRun) {
  omrtest::TempHome home;
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("PipeGame", "PipeGame")));
  ProgramWriter w;
  const int main = omrtest::BeginMainFunction(w);
  omrtest::EmitMsgBox(w, "to nobody");
  omrtest::EmitMsgBox(w, "to nobody again");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));
  int writeEnd = -1;
  bool piped = false;
  const Ended ended = RunWithDescriptors(game.Path(), [&](posix_spawn_file_actions_t& actions) {
    piped = ErrorToAClosedReader(actions, writeEnd);
  });
  if (writeEnd >= 0) close(writeEnd);
  ASSERT_TRUE(piped);
  ASSERT_FALSE(ended.timedOut);
  EXPECT_EQ(ended.exitCode, 0) << "ended by signal " << ended.endSignal;
  EXPECT_TRUE(apptest::WindowSettingsWritten("PipeGame"));
}

// The files under the folder that hold a box line.
std::vector<std::string> FilesWithBoxLines(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (bytes.find("MessageBox[") != std::string::npos) found.push_back(entry.path().string());
  }
  return found;
}

// Started with standard input, output and error closed (or only the last two): once the game has
// shown a box and saved a file, descriptors 0 to 2 are /dev/null, and no file of the game, of its
// settings or of the runtime holds a box line. SIGTERM then ends the run with status 0.
TEST(LaunchTest, StandardDescriptorsClosedAtLaunchAreOpenedOnDevNull) {
  const std::vector<std::vector<int>> rows = {{0, 1, 2}, {1, 2}};
  for (const std::vector<int>& closed : rows) {
    SCOPED_TRACE("closed: " + std::to_string(closed.size()) + " from " +
                 std::to_string(closed.front()));
    omrtest::TempHome home;
    apptest::GameFolder game;
    ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("ClosedGame", "ClosedGame")));
    ProgramWriter w;
    const hll::LibraryTable& vsFile = vsfile::VSFileLibrary();
    const int vs = apptest::DeclareLibrary(w, vsFile);
    const int main = omrtest::BeginMainFunction(w);
    omrtest::EmitMsgBox(w, "a box line");
    w.Emit("S_PUSH", {w.AddString("saved.vsf")});
    w.Emit("CALLHLL", {vs, apptest::FunctionIndex(vsFile, "OpenWrite")});
    w.Emit("POP");
    w.Emit("PUSH", {1});
    w.Emit("CALLHLL", {vs, apptest::FunctionIndex(vsFile, "WriteInt")});
    w.Emit("POP");
    w.Emit("CALLHLL", {vs, apptest::FunctionIndex(vsFile, "Close")});
    w.Emit("POP");
    omrtest::EmitMsgBox(w, "another box line");
    omrtest::EmitPumpForever(w);
    omrtest::EndMainWithExit(w, main);
    ASSERT_TRUE(game.WriteProgram(w));
    std::vector<std::string> standard;
    const Ended ended = RunWithDescriptors(
        game.Path(),
        [&](posix_spawn_file_actions_t& actions) {
          for (int fd = 0; fd <= 2; ++fd) {
            if (std::find(closed.begin(), closed.end(), fd) != closed.end())
              posix_spawn_file_actions_addclose(&actions, fd);
            else
              posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDONLY, 0);
          }
        },
        [&](pid_t pid) {
          std::error_code ec;
          if (!std::filesystem::exists(game.Path() / "saved.vsf", ec)) return false;
          for (int fd = 0; fd <= 2; ++fd) {
            const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
            standard.push_back(std::filesystem::read_symlink(link, ec).string());
          }
          kill(pid, SIGTERM);
          return true;
        });
    ASSERT_FALSE(ended.timedOut);
    EXPECT_EQ(standard, std::vector<std::string>(3, "/dev/null"));
    EXPECT_EQ(ended.exitCode, 0) << "ended by signal " << ended.endSignal;
    EXPECT_EQ(FilesWithBoxLines(game.Path()), std::vector<std::string>{});
    EXPECT_EQ(FilesWithBoxLines(home.Root()), std::vector<std::string>{});
  }
}

}  // namespace
