// The stand-in IDE (tools/ide_receiver.cpp) run as a process of its own for the tests of whole
// runs: it listens for the number 1de7 and logs each message it receives.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "run_game_util.h"
#include "support/temp_home.h"

namespace apptest {

// One message as the stand-in IDE logged it.
struct Received {
  uint32_t message = 0;
  int64_t wParam = -1;
  int64_t lParam = -1;
  std::string mode;  // the object's permissions, octal
  std::string text;  // system code page
};

inline std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

// The stand-in IDE, listening where the README says the number names; killed at the end. No
// mode: nothing listens and the number names nothing.
class StandInIDE {
 public:
  explicit StandInIDE(const char* mode) {
    if (!mode) return;
    const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/omrelrun/ide-1de7";
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> args = {apptest::kIdeReceiver.string(), socket, m_log.string(), mode};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // "ready" once it listens; a generous bound in case the machine is busy.
    char buffer[16] = {};
    pollfd entry{out[0], POLLIN, 0};
    if (m_pid > 0 && poll(&entry, 1, 30000) == 1) m_ready = read(out[0], buffer, 5) == 5;
    close(out[0]);
  }
  ~StandInIDE() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  bool Ready() const { return m_ready; }
  // True once it has logged a message (in mode "hang" it then holds the runtime's send).
  bool HasMessage() const {
    std::error_code ec;
    return std::filesystem::file_size(m_log, ec) > 0 && !ec;
  }

  std::vector<Received> Messages() const {
    std::vector<Received> messages;
    std::ifstream in(m_log, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> fields;
      std::stringstream split(line);
      for (std::string field; fields.size() < 4 && std::getline(split, field, '\t');)
        fields.push_back(field);
      std::string rest;
      std::getline(split, rest);
      if (fields.size() != 4) continue;
      messages.push_back({uint32_t(std::stoul(fields[0])), std::stoll(fields[1]),
                          std::stoll(fields[2]), fields[3], Unescape(rest)});
    }
    return messages;
  }

 private:
  omrtest::TempDir m_dir;
  std::filesystem::path m_log = m_dir.Path() / "received.txt";
  pid_t m_pid = -1;
  bool m_ready = false;
};

}  // namespace apptest
