// The IDE channel over a Unix-domain socket and POSIX shared memory, private to the user that
// runs the runtime.
#include "platform/ide_channel.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/random.h>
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

#include "platform/debug_output.h"
#include "platform/format_string.h"
#include "platform/runtime_folder.h"
#include "platform/termination_request.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

std::recursive_mutex g_lock;
uint64_t g_attached = 0;
uint64_t (*g_nameSource)() = nullptr;
bool g_refusalSaid = false;
Clock::time_point g_heldUntil{};
std::chrono::milliseconds g_waitBound = kIDEWaitBound;
std::chrono::milliseconds g_holdTime = kIDEHoldTime;
constexpr size_t kMaxOpenSourceName = 64 * 1024;
constexpr const char* kObjectBases[] = {"HalmxVMOutput", "HalmxOpenSourceFile"};
constexpr int kNameAttempts = 16;

// Why a folder or socket is not one of ours that nobody else can replace to pose as the IDE;
// empty when it is.
std::string RefusalOf(const std::string& path, const struct stat& st, bool folder) {
  if (folder ? !S_ISDIR(st.st_mode) : !S_ISSOCK(st.st_mode))
    return FormatString(
        folder ? "【 %s 】は実のフォルダではありません" : "【 %s 】はソケットではありません",
        path.c_str());
  if (st.st_uid != geteuid())
    return FormatString("【 %s 】はこのユーザーのものではありません（所有者 %u）", path.c_str(),
                        unsigned(st.st_uid));
  if (folder && (st.st_mode & 022) != 0)
    return FormatString("フォルダ【 %s 】は他のユーザーも書き込めます（モード %04o）", path.c_str(),
                        unsigned(st.st_mode & 07777));
  return {};
}

// Checks the folder and the socket without following links; the folder is ours alone, so what
// it holds cannot change under us after the check. A refusal says why in the reason (UTF-8).
IDESendResult CheckSocketPath(const std::string& path, std::string& reason) {
  if (path.empty()) return IDESendResult::kNoRuntimeFolder;
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return IDESendResult::kNoReceiver;
  struct stat st {};
  const std::string folder = path.substr(0, path.rfind('/'));
  if (lstat(folder.c_str(), &st) != 0) return IDESendResult::kNoReceiver;
  reason = RefusalOf(folder, st, true);
  if (!reason.empty()) return IDESendResult::kNotPrivate;
  if (lstat(path.c_str(), &st) != 0) return IDESendResult::kNoReceiver;
  reason = RefusalOf(path, st, false);
  if (!reason.empty()) return IDESendResult::kNotPrivate;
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

// Empty when the listening process runs as this user, else why not.
std::string PeerRefusal(int fd, const std::string& path) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
    return FormatString("ソケット【 %s 】の受け手を確かめられません", path.c_str());
  if (peer.uid == geteuid()) return {};
  return FormatString("ソケット【 %s 】の受け手は他のユーザー（%u）のプロセスです", path.c_str(),
                      unsigned(peer.uid));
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

// One synchronous message: the object named in the record must exist until this returns. A
// refusal leaves its reason.
IDESendResult SendMessageToIDE(uint64_t ideNumber, const IDERequestRecord& record,
                               std::string& reason) {
  const std::string path = IDESocketPath(ideNumber);
  IDESendResult result = CheckSocketPath(path, reason);
  if (result != IDESendResult::kAnswered) return result;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return IDESendResult::kNoReceiver;
  const Clock::time_point deadline = Clock::now() + g_waitBound;
  result = Connect(fd, path, deadline);
  if (result == IDESendResult::kAnswered) {
    reason = PeerRefusal(fd, path);
    if (!reason.empty()) result = IDESendResult::kNotPrivate;
  }
  if (result == IDESendResult::kAnswered) result = Exchange(fd, record, deadline);
  close(fd);
  return result;
}

// The random part of an object's name: nobody can take the name before we make it.
uint64_t NextNameNumber() {
  if (g_nameSource) return g_nameSource();
  uint64_t number = 0;
  if (getrandom(&number, sizeof number, 0) == ssize_t(sizeof number)) return number;
  // Without the system's randomness a taken name is still only tried again.
  static uint64_t s_fallback =
      uint64_t(Clock::now().time_since_epoch().count()) ^ uint64_t(getpid());
  s_fallback = s_fallback * 6364136223846793005ull + 1442695040888963407ull;
  return s_fallback;
}

// Makes the object new (mode 0600) under "/<base>-<uid>-<pid>-<random hex>"; a name someone
// has taken is passed over for another. -1 when no object can be made.
int CreateObject(const char* base, std::string& name) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    char leaf[96];
    std::snprintf(leaf, sizeof leaf, "/%s-%lu-%ld-%016" PRIx64, base,
                  static_cast<unsigned long>(geteuid()), static_cast<long>(getpid()),
                  NextNameNumber());
    name = leaf;
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The process id in an object name of ours ("<base>-<uid>-<pid>-<hex>", without the slash), or
// 0 when the name is not of that pattern or belongs to another user.
pid_t ObjectOwner(std::string_view name) {
  bool known = false;
  for (const char* base : kObjectBases) {
    const std::string_view prefix(base);
    if (name.size() > prefix.size() && name.starts_with(prefix) && name[prefix.size()] == '-') {
      name.remove_prefix(prefix.size() + 1);
      known = true;
      break;
    }
  }
  if (!known) return 0;
  // uid and pid in decimal, then the hexadecimal rest.
  uint64_t fields[2] = {};
  for (uint64_t& field : fields) {
    size_t digits = 0;
    while (digits < name.size() && digits < 10 && name[digits] >= '0' && name[digits] <= '9')
      field = field * 10 + uint64_t(name[digits++] - '0');
    if (digits == 0 || digits == name.size() || name[digits] != '-') return 0;
    name.remove_prefix(digits + 1);
  }
  if (name.empty()) return 0;
  for (char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
  if (fields[0] != geteuid() || fields[1] == 0 || fields[1] > INT32_MAX) return 0;
  return pid_t(fields[1]);
}

// Objects that runs of this user killed during a message left behind; those of running
// processes and of anyone else stay.
void RemoveStaleObjects() {
  DIR* dir = opendir("/dev/shm");
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    const pid_t owner = ObjectOwner(entry->d_name);
    if (owner == 0 || owner == getpid()) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    const std::string path = std::string("/dev/shm/") + entry->d_name;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
    shm_unlink((std::string("/") + entry->d_name).c_str());
  }
  closedir(dir);
}

// Holds the text and its NUL in a new object while the IDE handles the message.
// A refusal that is the first of the run leaves its notice.
IDESendResult SendWithObject(uint64_t ideNumber, const char* base, uint32_t message, int64_t wParam,
                             std::string_view text, std::string& notice) {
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
  std::string reason;
  const size_t size = text.size() + 1;
  if (ftruncate(fd, off_t(size)) == 0) {
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view != MAP_FAILED) {
      std::memcpy(view, text.data(), text.size());
      static_cast<char*>(view)[text.size()] = '\0';
      result = SendMessageToIDE(ideNumber, record, reason);
      munmap(view, size);
    }
  }
  shm_unlink(name.c_str());
  close(fd);
  if (result == IDESendResult::kNoAnswer) g_heldUntil = Clock::now() + g_holdTime;
  if (result == IDESendResult::kNotPrivate && !g_refusalSaid) {
    g_refusalSaid = true;
    notice = "IDEに送りません: " + reason;
  }
  return result;
}

// Said outside the channel's lock: the notice goes through the debug output's.
void SayNotice(const std::string& notice) {
  if (!notice.empty()) WriteDebugNotice(notice);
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
  const std::string folder = UserRuntimeFolder();
  if (folder.empty()) return {};
  char leaf[32];
  std::snprintf(leaf, sizeof leaf, "/ide-%" PRIx64, ideNumber);
  return folder + leaf;
}

void AttachIDEChannel(uint64_t ideNumber, IDEChannelMode mode) {
  std::lock_guard lock(g_lock);
  g_attached = mode == IDEChannelMode::kDebug ? ideNumber : 0;
  g_heldUntil = {};
  g_refusalSaid = false;
  if (mode == IDEChannelMode::kDebug) RemoveStaleObjects();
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
  std::string notice;
  IDESendResult result;
  {
    std::lock_guard lock(g_lock);
    if (g_attached == 0) return IDESendResult::kNoIDE;
    result = SendWithObject(g_attached, kObjectBases[0], kIDEOutputMessage, 0, text, notice);
  }
  SayNotice(notice);
  return result;
}

IDESendResult HandOffSourceFile(uint64_t ideNumber, std::string_view name, int line) {
  std::string notice;
  IDESendResult result;
  {
    std::lock_guard lock(g_lock);
    if (ideNumber == 0) return IDESendResult::kNoIDE;
    if (name.empty() || name.size() >= kMaxOpenSourceName) return IDESendResult::kNoMapping;
    result = SendWithObject(ideNumber, kObjectBases[1], kIDEOpenSourceMessage, line, name, notice);
  }
  SayNotice(notice);
  return result;
}

void SetIDEObjectNameSource(uint64_t (*source)()) {
  std::lock_guard lock(g_lock);
  g_nameSource = source;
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
