// Runs the built omrelrun headless in a generated game folder and collects what it reports:
// its exit code and the message-box lines of its standard error.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "support/leak_check.h"
#include "support/proc_file.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "support/temp_home.h"

extern char** environ;

namespace apptest {

// The built runtime and test modules (run_game_paths.cpp).
extern const std::filesystem::path kOmrelrun;
extern const std::filesystem::path kPluginDir;
extern const std::filesystem::path kPatchDir;
extern const std::filesystem::path kPatchNoExportDir;
extern const std::filesystem::path kIdeReceiver;  // the stand-in IDE (tools/ide_receiver.cpp)

struct RunResult {
  int exitCode = -1;  // -1 when the process did not end by itself
  int endSignal = 0;  // the signal that ended it (a crash: SIGSEGV, SIGABRT), else 0
  bool timedOut = false;
  std::string errorText;   // all of standard error
  std::string outputText;  // all of standard output
  // With a SignalOn: whether the signal went, and the seconds from it to the process's end, on
  // the wall clock and in the CPU time the process (with the children it waited for) spent.
  // What a run does after a signal is told by the CPU time, which a loaded machine barely moves;
  // the wall clock only tells a hang.
  bool signalled = false;
  double secondsToEnd = -1;
  double cpuSecondsToEnd = -1;

  // The lines "MessageBox[kind] caption: text" whose kind and text match (text in UTF-8 with
  // each line feed written as \n).
  bool HasBox(std::string_view kind, std::string_view text) const {
    return CountBoxes(kind, text) > 0;
  }
  int CountBoxes(std::string_view kind, std::string_view text) const {
    int n = 0;
    for (const std::string& line : Lines()) {
      std::string head = "MessageBox[" + std::string(kind) + "] ";
      std::string tail = ": " + std::string(text);
      if (line.rfind(head, 0) == 0 && line.size() >= head.size() + tail.size() &&
          line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
        ++n;
    }
    return n;
  }
  // The texts of the message boxes, in order (what follows the caption's ": ").
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const std::string& line : BoxLines()) texts.push_back(line.substr(line.find(": ") + 2));
    return texts;
  }
  std::vector<std::string> BoxLines() const {
    std::vector<std::string> boxes;
    for (const std::string& line : Lines())
      if (line.rfind("MessageBox[", 0) == 0) boxes.push_back(line);
    return boxes;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < errorText.size()) {
      size_t end = errorText.find('\n', start);
      if (end == std::string::npos) end = errorText.size();
      lines.push_back(errorText.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
};

// The text as standard error writes a message box's: each line feed as the two characters \n.
inline std::string BoxText(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

// A signal sent to the run once its standard error holds the text, or, with no text, once
// `ready` answers true (asked every few milliseconds); then `delayMs` later. A run still going
// `guardSeconds` after the signal is killed as timed out (0: only the run's own timeout).
struct SignalOn {
  std::string text;
  int signal = SIGTERM;
  std::function<bool()> ready;
  int delayMs = 0;
  int guardSeconds = 0;
  std::function<void(pid_t)> atSignal;  // called with the run's id just before the signal goes
  // Signals the run starts with as this process has them (one a test ignores here starts the run
  // as nohup does); every other starts at its default action.
  std::vector<int> inheritedAtLaunch;
};

// Makes the spawned process start with no signal blocked and each signal but `inherited` at its
// default action, whatever this process was started with (a background job or nohup ignores
// SIGINT, SIGQUIT or SIGHUP, and a spawned process would inherit that).
inline void SpawnWithDefaultSignals(posix_spawnattr_t& attributes,
                                    const std::vector<int>& inherited = {}) {
  sigset_t defaults, none;
  sigfillset(&defaults);
  for (const int signal : inherited) sigdelset(&defaults, signal);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

// The seconds of CPU time the process and the children it has waited for have spent (from
// /proc/<pid>/stat: utime, stime, cutime, cstime); -1 when it cannot be read.
inline double CpuSecondsOf(pid_t pid) {
  const std::string stat = omrtest::ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t name = stat.rfind(')');  // the command's name may hold spaces and parentheses
  if (name == std::string::npos) return -1;
  std::vector<std::string> fields;  // from the third, the state
  size_t at = name + 2;
  while (at < stat.size() && fields.size() < 15) {
    size_t end = stat.find(' ', at);
    if (end == std::string::npos) end = stat.size();
    fields.push_back(stat.substr(at, end - at));
    at = end + 1;
  }
  if (fields.size() < 15) return -1;
  double ticks = 0;
  for (size_t i = 11; i < 15; ++i) ticks += std::strtod(fields[i].c_str(), nullptr);
  return ticks / double(sysconf(_SC_CLK_TCK));
}

// A file of the leak suppressions the test process has, in the HOME of the moment: a test with
// a home of its own (omrtest::TempHome) removes it at its end, so the file is not kept in one.
inline std::string LeakSuppressionsFile() {
  const std::string path = std::string(std::getenv("HOME")) + "/lsan_suppressions.txt";
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) std::ofstream(path) << omrtest::LeakSuppressions();
  return path;
}

// How the run sees the display: headless, or on the X server of the environment's DISPLAY.
enum class RunDisplay { kHeadless, kX11 };

// The environment of a run: this process's, headless (or on the X server of DISPLAY) with the
// dummy audio driver.
inline std::vector<std::string> RunEnvironment(RunDisplay display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view v(*e);
    if (v.rfind("OMRELRUN_HEADLESS=", 0) == 0 || v.rfind("SDL_VIDEODRIVER=", 0) == 0 ||
        v.rfind("SDL_AUDIODRIVER=", 0) == 0)
      continue;
    env.emplace_back(v);
  }
  env.emplace_back(display == RunDisplay::kX11 ? "OMRELRUN_HEADLESS=0" : "OMRELRUN_HEADLESS=1");
  env.emplace_back(display == RunDisplay::kX11 ? "SDL_VIDEODRIVER=x11"
                                               : "SDL_VIDEODRIVER=offscreen");
  env.emplace_back("SDL_AUDIODRIVER=dummy");
#if defined(__SANITIZE_ADDRESS__)
  // A sanitizer build's runtime reports the same libraries' memory as the test process would.
  if (!std::getenv("LSAN_OPTIONS"))
    env.emplace_back("LSAN_OPTIONS=suppressions=" + LeakSuppressionsFile());
#endif
  return env;
}

// Runs the program in the folder (its current folder) with the headless environment (or the X11
// one); kills it after the timeout.
inline RunResult RunProgram(const std::filesystem::path& program,
                            const std::filesystem::path& folder,
                            const std::vector<std::string>& args = {}, int timeoutSeconds = 60,
                            const SignalOn* signalOn = nullptr,
                            RunDisplay display = RunDisplay::kHeadless) {
  RunResult result;
  int errorFds[2];
  int outputFds[2];
  if (pipe2(errorFds, O_CLOEXEC) != 0) return result;
  if (pipe2(outputFds, O_CLOEXEC) != 0) {
    close(errorFds[0]);
    close(errorFds[1]);
    return result;
  }

  std::vector<std::string> env = RunEnvironment(display);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argStore{program.string()};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argStore) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outputFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errorFds[1], 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  SpawnWithDefaultSignals(attributes, signalOn ? signalOn->inheritedAtLaunch : std::vector<int>{});
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(errorFds[1]);
  close(outputFds[1]);
  if (rc != 0) {
    close(errorFds[0]);
    close(outputFds[0]);
    return result;
  }

  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
  char buffer[4096];
  bool signalled = false;
  bool due = false;  // the text came or `ready` answered: the signal goes at sendAt
  Clock::time_point sendAt{};
  Clock::time_point sentAt{};
  double cpuAtSignal = -1;
  auto send = [&] {
    if (!due || signalled || Clock::now() < sendAt) return;
    signalled = true;
    if (signalOn->atSignal) signalOn->atSignal(pid);
    // Read before the signal goes: what the process does after it is all counted.
    cpuAtSignal = CpuSecondsOf(pid);
    sentAt = Clock::now();
    kill(pid, signalOn->signal);
    if (signalOn->guardSeconds > 0)
      deadline = std::min(deadline, sentAt + std::chrono::seconds(signalOn->guardSeconds));
  };
  auto becomeDue = [&] {
    if (due) return;
    due = true;
    sendAt = Clock::now() + std::chrono::milliseconds(signalOn->delayMs);
    send();
  };
  pollfd fds[2] = {{errorFds[0], POLLIN, 0}, {outputFds[0], POLLIN, 0}};
  std::string* texts[2] = {&result.errorText, &result.outputText};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    const bool watch =
        signalOn && !signalled && (due || (signalOn->text.empty() && signalOn->ready));
    int ready = poll(fds, 2, watch ? std::min(int(left.count()), 20) : int(left.count()));
    if (watch && !due && signalOn->ready()) becomeDue();
    if (signalOn) send();
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;  // poll skips it
        continue;
      }
      texts[i]->append(buffer, size_t(n));
    }
    if (signalOn && !due && !signalOn->text.empty() &&
        result.errorText.find(signalOn->text) != std::string::npos)
      becomeDue();
  }
  for (const pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.signalled = signalled;
  if (signalled) {
    result.secondsToEnd = std::chrono::duration<double>(Clock::now() - sentAt).count();
    const auto seconds = [](const timeval& t) {
      return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    // /proc counts in clock ticks: a difference below one tick may come out below zero.
    if (cpuAtSignal >= 0)
      result.cpuSecondsToEnd =
          std::max(0.0, seconds(usage.ru_utime) + seconds(usage.ru_stime) - cpuAtSignal);
  }
  if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.endSignal = WTERMSIG(status);
  return result;
}

inline RunResult RunGame(const std::filesystem::path& folder,
                         const std::vector<std::string>& args = {}) {
  return RunProgram(kOmrelrun, folder, args);
}

// True when the settings folder of the game named `name` under HOME holds the window settings
// (the close command writes them).
inline bool WindowSettingsWritten(const std::string& name) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::getenv("HOME")))
    if (entry.path().filename() == "WindowSetting.sav" &&
        entry.path().parent_path().parent_path().filename() == name)
      return true;
  return false;
}

// A scratch game folder.
class GameFolder {
 public:
  const std::filesystem::path& Path() const { return m_dir.Path(); }
  // Ini text in UTF-8 (converted to the system code page).
  bool WriteIni(std::string_view utf8Body) const {
    return omrtest::WriteStartIni(Path(), platform::FromUtf8(utf8Body));
  }
  bool WriteProgram(const omrtest::ProgramWriter& writer) const {
    return writer.Write(Path() / "code.zub");
  }
  // Copies a built module into the folder (a sub-folder of it when given).
  bool CopyModule(const std::filesystem::path& module, const std::string& subFolder = {}) const {
    std::error_code ec;
    std::filesystem::path target = subFolder.empty() ? Path() : Path() / subFolder;
    std::filesystem::create_directories(target, ec);
    std::filesystem::copy_file(module, target / module.filename(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
  }

 private:
  omrtest::TempDir m_dir;
};

}  // namespace apptest
