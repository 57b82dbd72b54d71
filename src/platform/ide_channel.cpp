// The IDE channel over a Unix-domain socket and POSIX shared memory, private to the user that
// runs the runtime.
#include "platform/ide_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/termination_request.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

std::recursive_mutex g_lock;
uint64_t g_attached = 0;
uint64_t g_sequence = 0;
Clock::time_point g_heldUntil{};
std::chrono::milliseconds g_waitBound = kIDEWaitBound;
std::chrono::milliseconds g_holdTime = kIDEHoldTime;
constexpr size_t kMaxOpenSourceName = 64 * 1024;

// A folder or socket of ours that nobody else can replace to pose as the IDE.
bool IsOwnedPrivately(const struct stat& st, bool folder) {
  if (st.st_uid != geteuid()) return false;
  if (folder) return S_ISDIR(st.st_mode) && (st.st_mode & 022) == 0;
  return S_ISSOCK(st.st_mode);
}

// Checks the folder and the socket without following links; the folder is ours alone, so what
// it holds cannot change under us after the check.
IDESendResult CheckSocketPath(const std::string& path) {
  if (path.empty()) return IDESendResult::kNoRuntimeFolder;
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return IDESendResult::kNoReceiver;
  struct stat st {};
  const std::string folder = path.substr(0, path.rfind('/'));
  if (lstat(folder.c_str(), &st) != 0) return IDESendResult::kNoReceiver;
  if (!IsOwnedPrivately(st, true)) return IDESendResult::kNotPrivate;
  if (lstat(path.c_str(), &st) != 0) return IDESendResult::kNoReceiver;
  if (!IsOwnedPrivately(st, false)) return IDESendResult::kNotPrivate;
  return IDESendResult::kAnswered;
}

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? int(left.count()) : 0;
}

// Waits for the events on the socket until the deadline; false when it passed first, or when a
// termination request came (the run ends without waiting for the IDE).
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entries[2] = {{fd, events, 0}, {TerminationWakeFd(), POLLIN, 0}};
    const int ready = poll(entries, 2, MillisecondsLeft(deadline));
    if (TerminationRequested()) return false;
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// Connects without blocking: a full backlog is tried again until the deadline.
IDESendResult Connect(int fd, const std::string& path, Clock::time_point deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
      return IDESendResult::kAnswered;
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return IDESendResult::kNoReceiver;
    if (MillisecondsLeft(deadline) == 0 || !SleepUnlessTerminated(10))
      return IDESendResult::kNoAnswer;
  }
}

bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// Writes the record and reads the answer, both within the deadline.
IDESendResult Exchange(int fd, const IDERequestRecord& record, Clock::time_point deadline) {
  const auto* out = reinterpret_cast<const char*>(&record);
  size_t sent = 0;
  while (sent < sizeof record) {
    if (!WaitFor(fd, POLLOUT, deadline)) return IDESendResult::kNoAnswer;
    const ssize_t n = send(fd, out + sent, sizeof record - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return IDESendResult::kClosed;
    sent += size_t(n);
  }
  int64_t answer = 0;
  auto* in = reinterpret_cast<char*>(&answer);
  size_t got = 0;
  while (got < sizeof answer) {
    if (!WaitFor(fd, POLLIN, deadline)) return IDESendResult::kNoAnswer;
    const ssize_t n = recv(fd, in + got, sizeof answer - got, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return IDESendResult::kClosed;
    got += size_t(n);
  }
  return IDESendResult::kAnswered;
}

// One synchronous message: the object named in the record must exist until this returns.
IDESendResult SendMessageToIDE(uint64_t ideNumber, const IDERequestRecord& record) {
  const std::string path = IDESocketPath(ideNumber);
  IDESendResult result = CheckSocketPath(path);
  if (result != IDESendResult::kAnswered) return result;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return IDESendResult::kNoReceiver;
  const Clock::time_point deadline = Clock::now() + g_waitBound;
  result = Connect(fd, path, deadline);
  if (result == IDESendResult::kAnswered && !PeerIsThisUser(fd))
    result = IDESendResult::kNotPrivate;
  if (result == IDESendResult::kAnswered) result = Exchange(fd, record, deadline);
  close(fd);
  return result;
}

// An object left behind by a run of ours that died during a message is removed; one that belongs
// to anyone else is left alone, and nothing is sent.
bool RemoveStaleObject(const std::string& name) {
  const int fd = shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return errno == ENOENT;
  struct stat st {};
  const bool ours = fstat(fd, &st) == 0 && st.st_uid == geteuid();
  close(fd);
  return ours && shm_unlink(name.c_str()) == 0;
}

// Makes the object new (mode 0600) under a name used once in this run; -1 when it cannot be made.
int CreateObject(const char* base, std::string& name) {
  name = std::string("/") + base + "-" + std::to_string(static_cast<unsigned long>(geteuid())) +
         "-" + std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(++g_sequence);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) return fd;
    if (errno != EEXIST || !RemoveStaleObject(name)) return -1;
  }
  return -1;
}

// Holds the text and its NUL in a new object while the IDE handles the message.
IDESendResult SendWithObject(uint64_t ideNumber, const char* base, uint32_t message, int64_t wParam,
                             std::string_view text) {
  if (Clock::now() < g_heldUntil) return IDESendResult::kHeldBack;
  IDERequestRecord record{message, 0, wParam, 0, {}};
  std::string name;
  const int fd = CreateObject(base, name);
  if (fd < 0 || name.size() >= sizeof record.mapping) {
    if (fd >= 0) {
      shm_unlink(name.c_str());
      close(fd);
    }
    return IDESendResult::kNoMapping;
  }
  std::memcpy(record.mapping, name.c_str(), name.size() + 1);
  IDESendResult result = IDESendResult::kNoMapping;
  const size_t size = text.size() + 1;
  if (ftruncate(fd, off_t(size)) == 0) {
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view != MAP_FAILED) {
      std::memcpy(view, text.data(), text.size());
      static_cast<char*>(view)[text.size()] = '\0';
      result = SendMessageToIDE(ideNumber, record);
      munmap(view, size);
    }
  }
  shm_unlink(name.c_str());
  close(fd);
  if (result == IDESendResult::kNoAnswer) g_heldUntil = Clock::now() + g_holdTime;
  return result;
}

}  // namespace

const char* IDESendResultText(IDESendResult result) {
  switch (result) {
    case IDESendResult::kAnswered:
      return "IDEが受け取りました";
    case IDESendResult::kNoIDE:
      return "IDEが指定されていません";
    case IDESendResult::kNoRuntimeFolder:
      return "XDG_RUNTIME_DIRが設定されていません";
    case IDESendResult::kNotPrivate:
      return "IDEのソケットか受け手が他のユーザーのものです";
    case IDESendResult::kNoReceiver:
      return "IDEが待ち受けていません";
    case IDESendResult::kNoAnswer:
      return "IDEが応答しません";
    case IDESendResult::kClosed:
      return "IDEが応答せずに接続を閉じました";
    case IDESendResult::kHeldBack:
      return "IDEが先ほど応答しなかったため送っていません";
    case IDESendResult::kNoMapping:
      break;
  }
  return "共有メモリを作れませんでした";
}

std::string IDESocketPath(uint64_t ideNumber) {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  if (!folder || folder[0] != '/') return {};
  char leaf[32];
  std::snprintf(leaf, sizeof leaf, "/omrelrun/ide-%" PRIx64, ideNumber);
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path + leaf;
}

void AttachIDEChannel(uint64_t ideNumber, IDEChannelMode mode) {
  std::lock_guard lock(g_lock);
  g_attached = mode == IDEChannelMode::kDebug ? ideNumber : 0;
  g_heldUntil = {};
}

void DetachIDEChannel() {
  std::lock_guard lock(g_lock);
  g_attached = 0;
  g_heldUntil = {};
}

bool IsIDEChannelAttached() {
  std::lock_guard lock(g_lock);
  return g_attached != 0;
}

IDESendResult WriteIDEChannel(std::string_view text) {
  std::lock_guard lock(g_lock);
  if (g_attached == 0) return IDESendResult::kNoIDE;
  return SendWithObject(g_attached, "HalmxVMOutput", kIDEOutputMessage, 0, text);
}

IDESendResult HandOffSourceFile(uint64_t ideNumber, std::string_view name, int line) {
  std::lock_guard lock(g_lock);
  if (ideNumber == 0) return IDESendResult::kNoIDE;
  if (name.empty() || name.size() >= kMaxOpenSourceName) return IDESendResult::kNoMapping;
  return SendWithObject(ideNumber, "HalmxOpenSourceFile", kIDEOpenSourceMessage, line, name);
}

void SetIDEChannelTimes(std::chrono::milliseconds waitBound, std::chrono::milliseconds holdTime) {
  std::lock_guard lock(g_lock);
  g_waitBound = waitBound.count() > 0 ? waitBound : kIDEWaitBound;
  g_holdTime = holdTime.count() > 0 ? holdTime : kIDEHoldTime;
  g_heldUntil = {};
}

bool ParseOpenSourceRecord(const uint8_t* data, size_t size, std::string& name) {
  if (!data || size == 0) return false;
  const void* end = std::memchr(data, 0, size);
  if (!end) return false;
  name.assign(reinterpret_cast<const char*>(data), size_t(static_cast<const uint8_t*>(end) - data));
  return true;
}

}  // namespace platform
