// An IDE on a thread of the test, listening on the channel's socket: it reads each request and
// the object it names, then answers, closes without answering or never answers.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ide_channel.h"

namespace omrtest {

struct Seen {
  platform::IDERequestRecord record{};
  mode_t mode = 0;
  std::string bytes;  // the whole object
};

enum class Behaviour { kAnswer, kCloseUnanswered, kNeverAnswer };

// An IDE on a thread: it reads each request and the object it names, then behaves as told.
class Receiver {
 public:
  Receiver(const std::string& path, Behaviour behaviour) : m_behaviour(behaviour) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    chmod(std::filesystem::path(path).parent_path().c_str(), 0700);
    m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    unlink(path.c_str());
    m_listening = bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  listen(m_listener, 8) == 0;
    if (m_listening) m_thread = std::thread([this] { Serve(); });
  }
  ~Receiver() {
    shutdown(m_listener, SHUT_RDWR);  // wakes accept
    if (m_thread.joinable()) m_thread.join();
    close(m_listener);
    for (int fd : m_held) close(fd);
  }
  bool Listening() const { return m_listening; }
  std::vector<Seen> SeenSoFar() {
    std::lock_guard lock(m_lock);
    return m_seen;
  }

 private:
  void Serve() {
    for (;;) {
      const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      Seen seen;
      if (recv(fd, &seen.record, sizeof seen.record, MSG_WAITALL) != sizeof seen.record) {
        close(fd);
        continue;
      }
      ReadObject(seen);
      {
        std::lock_guard lock(m_lock);
        m_seen.push_back(seen);
      }
      if (m_behaviour == Behaviour::kNeverAnswer) {
        m_held.push_back(fd);
        continue;
      }
      const int64_t answer = 0;
      if (m_behaviour == Behaviour::kAnswer) EXPECT_EQ(write(fd, &answer, 8), 8);
      close(fd);
    }
  }
  static void ReadObject(Seen& seen) {
    const int fd = shm_open(seen.record.mapping, O_RDONLY, 0);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) == 0) {
      seen.mode = st.st_mode & 0777;
      seen.bytes.resize(size_t(st.st_size));
      if (pread(fd, seen.bytes.data(), seen.bytes.size(), 0) != st.st_size) seen.bytes.clear();
    }
    close(fd);
  }

  Behaviour m_behaviour;
  int m_listener = -1;
  bool m_listening = false;
  std::thread m_thread;
  std::mutex m_lock;
  std::vector<Seen> m_seen;
  std::vector<int> m_held;
};

}  // namespace omrtest
