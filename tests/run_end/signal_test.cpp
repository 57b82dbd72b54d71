// The signals a run meets from outside: SIGTERM, SIGINT and SIGHUP end it as the close command
// does and SIGQUIT keeps its default action; a signal ignored at launch stays ignored; the
// handlers are in place before the arguments are looked at; the runtime's own id is no process
// for -P to wait for; a signal while the global constructor loops ends the run as any other
// request does; a reset asked for after a signal starts no new run; and a signal during a long
// program load ends the run before main starts. Time bounds are the runtime's CPU time from the
// signal, which a loaded machine does not stretch; the wall clock only guards against a hang,
// counted from the signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/run_game_util.h"
#include "support/proc_file.h"
#include "support/temp_home.h"
#include "vm/vm_data_type.h"

namespace {

using omrtest::Label;
using omrtest::ProgramWriter;

constexpr char kInState[] = "in state";
constexpr double kEndCpuSeconds = 2.0;
// The guard counts from the signal; the run's own timeout covers a slow start-up (a sanitizer
// build on a loaded machine) too.
constexpr int kHangGuardSeconds = 15;
constexpr int kRunTimeoutSeconds = 120;

// Where the busy loop runs: in main, in the global constructor (function "0", before main), or
// in the constructor of a global struct object (made with the globals, before that).
enum class BusyIn { kMain, kGlobalConstructor, kGlobalObject };

// The "in state" box, then a loop that never pumps; main shows "main ran" and exits.
ProgramWriter BusyProgram(BusyIn where = BusyIn::kMain) {
  ProgramWriter w;
  int constructor = -1;
  if (where == BusyIn::kGlobalConstructor) constructor = w.AddFunction("0");
  if (where == BusyIn::kGlobalObject) {
    constructor = w.AddFunction("Busy@0");
    const int s = w.AddStruct("Busy", {omrtest::Var("v", halm3vm::VMT_INT)}, constructor);
    w.AddGlobal(omrtest::Var("g_busy", halm3vm::VMT_STRUCT, s));
  }
  const int main = omrtest::BeginMainFunction(w);
  if (where == BusyIn::kMain) {
    omrtest::EmitMsgBox(w, kInState);
    w.PlaceLabel("busy");
    w.Emit("JUMP", {Label("busy")});
  }
  omrtest::EmitMsgBox(w, "main ran");
  omrtest::EndMainWithExit(w, main);
  if (constructor >= 0) {
    w.BeginFunction(constructor);
    omrtest::EmitMsgBox(w, kInState);
    w.PlaceLabel("constructor");
    w.Emit("JUMP", {Label("constructor")});
    w.Emit("RETURN");
    w.EndFunction(constructor);
  }
  return w;
}

// The masks of /proc/<pid>/status: signals the process ignores and those it catches.
struct SignalMasks {
  uint64_t ignored = 0;
  uint64_t caught = 0;
  bool read = false;
  bool Ignores(int signal) const { return ignored >> (signal - 1) & 1; }
  bool Catches(int signal) const { return caught >> (signal - 1) & 1; }
};

SignalMasks ReadSignalMasks(pid_t pid) {
  SignalMasks masks;
  std::istringstream in(omrtest::ReadProcFile("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  bool ignored = false, caught = false;
  while (std::getline(in, line)) {
    if (line.rfind("SigIgn:", 0) == 0) {
      masks.ignored = std::stoull(line.substr(7), nullptr, 16);
      ignored = true;
    } else if (line.rfind("SigCgt:", 0) == 0) {
      masks.caught = std::stoull(line.substr(7), nullptr, 16);
      caught = true;
    }
  }
  masks.read = ignored && caught;
  return masks;
}

// Sets the disposition of a signal in this process for the scope (a spawned run inherits an
// ignored one).
class ScopedDisposition {
 public:
  ScopedDisposition(int signal, void (*handler)(int)) : m_signal(signal) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &m_old);
  }
  ~ScopedDisposition() { sigaction(m_signal, &m_old, nullptr); }
  ScopedDisposition(const ScopedDisposition&) = delete;
  ScopedDisposition& operator=(const ScopedDisposition&) = delete;

 private:
  int m_signal;
  struct sigaction m_old {};
};

// SIGTERM, SIGINT and SIGHUP end a run in a loop as the close command does; SIGQUIT ends it by its
// default action, writing nothing (no core file here: the limit is 0).
TEST(SignalTest, TermIntAndHupEndARunAsTheCloseCommandDoesAndQuitKeepsItsDefault) {
  struct Case {
    int signal;
    bool endsTheRun;  // as the close command: status 0, settings written
  };
  const Case cases[] = {{SIGTERM, true}, {SIGINT, true}, {SIGHUP, true}, {SIGQUIT, false}};
  rlimit noCore{0, 0}, oldCore{};
  getrlimit(RLIMIT_CORE, &oldCore);
  setrlimit(RLIMIT_CORE, &noCore);
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    omrtest::TempHome home;
    apptest::GameFolder game;
    ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("SignalGame", "SignalGame")));
    ASSERT_TRUE(game.WriteProgram(BusyProgram()));
    SignalMasks masks;
    const apptest::SignalOn signal{
        kInState, c.signal,          {},
        0,        kHangGuardSeconds, [&](pid_t pid) { masks = ReadSignalMasks(pid); }};
    const apptest::RunResult run =
        apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, kRunTimeoutSeconds, &signal);
    ASSERT_FALSE(run.timedOut) << run.errorText;
    ASSERT_TRUE(run.signalled) << run.errorText;
    ASSERT_TRUE(masks.read);
    EXPECT_EQ(masks.Catches(c.signal), c.endsTheRun);
    if (c.endsTheRun) {
      EXPECT_EQ(run.exitCode, 0) << "ended by signal " << run.endSignal << "\n" << run.errorText;
      RecordProperty(std::string(sigabbrev_np(c.signal)) + "_cpu_seconds",
                     std::to_string(run.cpuSecondsToEnd));
      EXPECT_GE(run.cpuSecondsToEnd, 0);
      EXPECT_LT(run.cpuSecondsToEnd, kEndCpuSeconds) << run.errorText;
      EXPECT_TRUE(apptest::WindowSettingsWritten("SignalGame")) << run.errorText;
    } else {
      EXPECT_EQ(run.endSignal, c.signal) << run.errorText;
      EXPECT_FALSE(apptest::WindowSettingsWritten("SignalGame"));
    }
  }
  setrlimit(RLIMIT_CORE, &oldCore);
}

// A run started with one of the three ignored (nohup ignores SIGHUP) keeps it ignored and catches
// the other two; another ends it.
TEST(SignalTest, ASignalIgnoredAtLaunchStaysIgnored) {
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  for (const int ignored : signals) {
    SCOPED_TRACE(strsignal(ignored));
    omrtest::TempHome home;
    apptest::GameFolder game;
    ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("IgnoringGame", "IgnoringGame")));
    ASSERT_TRUE(game.WriteProgram(BusyProgram()));
    const int ender = ignored == SIGTERM ? SIGINT : SIGTERM;
    SignalMasks masks;
    const apptest::SignalOn signal{
        kInState, ender, {}, 0, kHangGuardSeconds, [&](pid_t pid) { masks = ReadSignalMasks(pid); },
        {ignored}};
    apptest::RunResult run;
    {
      const ScopedDisposition ignore(ignored, SIG_IGN);
      run = apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, kRunTimeoutSeconds, &signal);
    }
    ASSERT_FALSE(run.timedOut) << run.errorText;
    ASSERT_TRUE(masks.read);
    for (const int other : signals) {
      EXPECT_EQ(masks.Ignores(other), other == ignored) << strsignal(other);
      EXPECT_EQ(masks.Catches(other), other != ignored) << strsignal(other);
    }
    EXPECT_EQ(run.exitCode, 0) << "ended by signal " << run.endSignal << "\n" << run.errorText;
  }
}

// Whether the process is blocked in a write to its standard output.
bool BlockedWritingOutput(pid_t pid) {
  std::istringstream in(omrtest::ReadProcFile("/proc/" + std::to_string(pid) + "/syscall"));
  std::string call;
  std::string fd;
  return in >> call >> fd && call == std::to_string(SYS_write) && fd == "0x1";
}

// `--help` writes into a pipe that is already full, so the process waits in that write, after
// the arguments were looked at: the handlers are in place by then, and a SIGTERM there ends it
// with status 0 once the pipe drains.
TEST(SignalTest, TheHandlersAreInPlaceBeforeTheArgumentsAreLookedAt) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
  const std::vector<char> block(4096, 'x');
  while (write(fds[1], block.data(), block.size()) > 0) {
  }
  ASSERT_EQ(errno, EAGAIN);
  ASSERT_EQ(fcntl(fds[1], F_SETFL, 0), 0);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::string program = apptest::kOmrelrun.string(), help = "--help";
  char* argv[] = {program.data(), help.data(), nullptr};
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  apptest::SpawnWithDefaultSignals(attributes);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(spawned, 0);
  close(fds[1]);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kHangGuardSeconds);
  while (!BlockedWritingOutput(pid) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool blocked = BlockedWritingOutput(pid);
  const SignalMasks masks = ReadSignalMasks(pid);
  kill(pid, SIGTERM);
  std::vector<char> drain(65536);
  while (read(fds[0], drain.data(), drain.size()) > 0) {
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ASSERT_TRUE(blocked);
  ASSERT_TRUE(masks.read);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) EXPECT_TRUE(masks.Catches(signal));
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

// -P=<the runtime's own id>: there is nothing to wait for, and the game starts. The shell hands
// its id over to the runtime it becomes.
TEST(SignalTest, TheRuntimesOwnIdIsNoProcessToWaitFor) {
  omrtest::TempHome home;
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("SelfWait", "SelfWait")));
  ProgramWriter w;
  const int main = omrtest::BeginMainFunction(w);
  omrtest::EmitMsgBox(w, "the game started");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));
  const apptest::RunResult run = apptest::RunProgram(
      "/bin/sh", game.Path(), {"-c", "exec \"$0\" \"-P=$$\"", apptest::kOmrelrun.string()},
      kRunTimeoutSeconds);
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_EQ(run.BoxTexts(), std::vector<std::string>{"the game started"}) << run.errorText;
}

// Each signal that ends a run, sent while the global constructor or a global object's constructor
// loops (before main): status 0, main never runs, the settings are written.
TEST(SignalTest, ASignalWhileAGlobalConstructorLoopsEndsTheRunWithStatusZero) {
  for (const BusyIn where : {BusyIn::kGlobalConstructor, BusyIn::kGlobalObject})
    for (const int sent : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(where == BusyIn::kGlobalObject ? "a global object's constructor"
                                                              : "the global constructor") +
                   ", " + strsignal(sent));
      omrtest::TempHome home;
      apptest::GameFolder game;
      ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("ConstructorGame", "ConstructorGame")));
      ASSERT_TRUE(game.WriteProgram(BusyProgram(where)));
      const apptest::SignalOn signal{kInState, sent, {}, 0, kHangGuardSeconds};
      const apptest::RunResult run =
          apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, kRunTimeoutSeconds, &signal);
      ASSERT_FALSE(run.timedOut) << run.errorText;
      ASSERT_TRUE(run.signalled) << run.errorText;
      EXPECT_EQ(run.exitCode, 0) << "ended by signal " << run.endSignal << "\n" << run.errorText;
      EXPECT_LT(run.cpuSecondsToEnd, kEndCpuSeconds) << run.errorText;
      EXPECT_EQ(run.BoxTexts(), std::vector<std::string>{kInState}) << run.errorText;
      EXPECT_TRUE(apptest::WindowSettingsWritten("ConstructorGame")) << run.errorText;
    }
}

// A reset the script asks for after a signal (its sleep ended by the request), with or without a
// call between: the request wins, the run ends as the close command ends it, and no new run
// starts (the box of main shows once).
TEST(SignalTest, ASignalWinsOverAResetAskedForAfterIt) {
  constexpr int32_t kSysReset = 5, kSysSleep = 21;
  for (const bool callFirst : {false, true})
    for (const int sent : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(callFirst ? "a call, then the reset" : "the reset after the sleep") +
                   ", " + strsignal(sent));
      omrtest::TempHome home;
      apptest::GameFolder game;
      ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("ResetGame", "ResetGame")));
      ProgramWriter w;
      const int function = w.AddFunction("f", halm3vm::VMT_INT);
      const int main = omrtest::BeginMainFunction(w);
      omrtest::EmitMsgBox(w, kInState);
      w.Emit("PUSH", {30000});
      w.Emit("CALLSYS", {kSysSleep});
      if (callFirst) {
        w.Emit("CALLFUNC", {function});
        w.Emit("POP");
      }
      w.Emit("CALLSYS", {kSysReset});
      omrtest::EmitPumpForever(w);
      omrtest::EndMainWithExit(w, main);
      w.BeginFunction(function);
      w.Emit("PUSH", {0});
      w.Emit("RETURN");
      w.EndFunction(function);
      ASSERT_TRUE(game.WriteProgram(w));
      const apptest::SignalOn signal{kInState, sent, {}, 0, kHangGuardSeconds};
      const apptest::RunResult run =
          apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, kRunTimeoutSeconds, &signal);
      ASSERT_FALSE(run.timedOut) << run.errorText;
      ASSERT_TRUE(run.signalled) << run.errorText;
      EXPECT_EQ(run.exitCode, 0) << "ended by signal " << run.endSignal << "\n" << run.errorText;
      EXPECT_LT(run.cpuSecondsToEnd, kEndCpuSeconds) << run.errorText;
      EXPECT_EQ(run.BoxTexts(), std::vector<std::string>{kInState}) << run.errorText;
      EXPECT_TRUE(apptest::WindowSettingsWritten("ResetGame")) << run.errorText;
    }
}

// Whether a file of the folder has been opened since the watch began (inotify).
class OpenWatch {
 public:
  explicit OpenWatch(const std::filesystem::path& folder)
      : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd >= 0 && inotify_add_watch(m_fd, folder.c_str(), IN_OPEN) < 0) {
      close(m_fd);
      m_fd = -1;
    }
  }
  ~OpenWatch() {
    if (m_fd >= 0) close(m_fd);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;
  bool Watching() const { return m_fd >= 0; }
  bool Opened(const std::string& name) {
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while (!m_opened && (n = read(m_fd, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name == event->name) m_opened = true;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
    return m_opened;
  }

 private:
  int m_fd;
  bool m_opened = false;
};

// A signal while a large program loads (200,000 functions): the start-up goes on to its end, but
// main never starts (its box never shows), and the run ends as the close command ends it. The
// program file is read whole at the start of its load, so its opening tells that the load has
// begun.
TEST(SignalTest, ASignalDuringALongProgramLoadStopsTheStartUp) {
  constexpr int kFunctions = 200000;
  omrtest::TempHome home;
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("LoadGame", "LoadGame")));
  ProgramWriter w;
  std::vector<int> functions;
  for (int i = 0; i < kFunctions; ++i)
    functions.push_back(w.AddFunction("f" + std::to_string(i), halm3vm::VMT_INT));
  const int main = omrtest::BeginMainFunction(w);
  omrtest::EmitMsgBox(w, "main ran");
  omrtest::EndMainWithExit(w, main);
  for (const int function : functions) {
    w.BeginFunction(function);
    w.Emit("PUSH", {0});
    w.Emit("RETURN");
    w.EndFunction(function);
  }
  ASSERT_TRUE(game.WriteProgram(w));
  OpenWatch watch(game.Path());
  ASSERT_TRUE(watch.Watching());
  const apptest::SignalOn signal{
      {}, SIGTERM, [&watch] { return watch.Opened("code.zub"); }, 0, kHangGuardSeconds};
  const apptest::RunResult run =
      apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, kRunTimeoutSeconds, &signal);
  ASSERT_FALSE(run.timedOut) << run.errorText;
  ASSERT_TRUE(run.signalled) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << "ended by signal " << run.endSignal << "\n" << run.errorText;
  EXPECT_EQ(run.BoxTexts(), std::vector<std::string>{}) << run.errorText;
  EXPECT_TRUE(apptest::WindowSettingsWritten("LoadGame")) << run.errorText;
}

}  // namespace
