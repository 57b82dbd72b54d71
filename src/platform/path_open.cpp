// The target the system's opener gets for a game text, and starting the opener detached.
#include "platform/path_open.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/headless.h"
#include "platform/path_resolver.h"

// Turns a game text into a URL and starts programs without blocking the caller. OpenWithSystem
// screens the text, has MakeOpenTarget build the target, then writes it to standard error or
// starts xdg-open. LaunchProgram takes a whole argument list and asks the installed service first,
// held in an atomic pointer. Real starts of both end in the same spawn code, which reaps each
// child on a detached thread.
extern char** environ;

namespace platform {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A URL scheme: a letter, then letters, digits, '+', '-' or '.', then ':'.
bool HasScheme(std::string_view text) {
  if (text.empty() || !IsAsciiLetter(text[0])) return false;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    // In "C:\a" the colon is at index 1, so it is a path; in "http:" it is at 4.
    if (c == ':') return i >= 2;
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
      return false;
  }
  return false;
}

std::string FileURL(const std::string& hostPath) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (char c : hostPath) {
    // Unsigned, so that a byte above 0x7F shifts to an index from 0 to 15: 0xE3 gives "%E3", a
    // space "%20".
    const auto b = static_cast<unsigned char>(c);
    const bool plain = IsAsciiLetter(c) || (b >= '0' && b <= '9') || c == '-' || c == '.' ||
                       c == '_' || c == '~' || c == '/';
    if (plain) {
      url += c;
    } else {
      url += '%';
      url += kHex[b >> 4];
      url += kHex[b & 15];
    }
  }
  return url;
}

// A control byte could end the headless line early or reach the opener as something else.
bool HasControlByte(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

std::string MakeOpenTarget(std::string_view text, std::string_view gameFolder) {
  if (text.empty()) return {};
  if (HasScheme(text)) return ToUtf8(text);
  const bool absolute = text[0] == '\\' || text[0] == '/';
  std::string gamePath(text);
  if (!absolute && !gameFolder.empty()) {
    gamePath = std::string(gameFolder);
    if (gamePath.back() != '\\' && gamePath.back() != '/') gamePath += '\\';
    gamePath += text;
  }
  std::filesystem::path host = ResolvePath(gamePath);
  std::error_code ec;
  // The error_code form reports a failure without throwing.
  if (host.is_relative()) host = std::filesystem::absolute(host, ec);
  return FileURL(host.lexically_normal().string());
}

pid_t StartDetached(const char* program, const std::string& target) {
  if (target.empty() || target[0] == '-' || HasControlByte(target)) return 0;
  return StartDetached(std::vector<std::string>{program, target});
}

pid_t StartDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return 0;
  // The argument array needs writable char pointers; copies must not change once they are taken.
  std::vector<std::string> copies(argv);
  std::vector<char*> pointers;
  for (std::string& a : copies) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  // The runtime ignores SIGPIPE and SIGXFSZ; the program starts with them at their defaults.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t ignored;
  sigemptyset(&ignored);
  sigaddset(&ignored, SIGPIPE);
  sigaddset(&ignored, SIGXFSZ);
  // An ignored signal stays ignored across exec; this set counts only with the flag below.
  posix_spawnattr_setsigdefault(&attributes, &ignored);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, copies[0].c_str(), nullptr, &attributes, pointers.data(), environ);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns an error number, 0 for success; on failure there is no child to reap.
  if (spawned != 0) return 0;
  // The program may stay until a person closes it: the main thread never waits for it.
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait; without the retry the ended child would stay a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return pid;
}

namespace {
std::atomic<ProcessService*> g_processService{nullptr};
}  // namespace

ProcessService* SetProcessService(ProcessService* service) {
  return g_processService.exchange(service);
}

bool LaunchProgram(const std::vector<std::string>& argv) {
  // Loaded once, so the null test and the call use the same pointer.
  if (ProcessService* service = g_processService.load()) return service->Start(argv);
  if (IsHeadless()) {
    std::string line = "Open:";
    for (const std::string& a : argv) line += " " + a;
    WriteStderrLine(line);
    return true;
  }
  return StartDetached(argv) != 0;
}

void OpenWithSystem(std::string_view text, std::string_view gameFolder) {
  // Tested on the raw text: as a file URL, "-x" would no longer start with "-", and a control byte
  // would be percent-encoded.
  if (!text.empty() && text[0] == '-') return;
  if (HasControlByte(text)) return;
  const std::string target = MakeOpenTarget(text, gameFolder);
  if (IsHeadless()) {
    WriteStderrLine("Open: " + target);
    return;
  }
  // An empty text gives an empty target, which StartDetached refuses.
  StartDetached("xdg-open", target);
}

}  // namespace platform
