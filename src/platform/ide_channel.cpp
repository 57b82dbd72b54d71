// The IDE channel over POSIX shared memory, private to the user that runs the runtime.
#include "platform/ide_channel.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::recursive_mutex g_lock;
uint64_t g_window = 0;
IDEChannelNotifyHook g_notify;
uint64_t g_notifyCount = 0;
IDEOpenSourceHook g_openSourceHook;
constexpr size_t kMaxOpenSourceRecord = 64 * 1024;

// An object left behind by a run of ours that died during a hand-over is removed; one that belongs
// to anyone else is left alone, and the text is not handed over.
bool RemoveStaleObject(const std::string& name) {
  int fd = shm_open(name.c_str(), O_RDONLY, 0);
  if (fd < 0) return errno == ENOENT;
  struct stat st {};
  bool ours = fstat(fd, &st) == 0 && st.st_uid == geteuid();
  close(fd);
  return ours && shm_unlink(name.c_str()) == 0;
}

int CreateObject(const std::string& name) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd >= 0) return fd;
    if (errno != EEXIST || !RemoveStaleObject(name)) return -1;
  }
  return -1;
}

}  // namespace

static std::string PrivateObjectName(const char* base) {
  return std::string("/") + base + "-" + std::to_string(static_cast<unsigned long>(geteuid())) +
         "-" + std::to_string(static_cast<long>(getpid()));
}

std::string IDEChannelName() { return PrivateObjectName("HalmxVMOutput"); }

std::string IDEOpenSourceName() { return PrivateObjectName("HalmxOpenSourceFile"); }

void AttachIDEChannel(uint64_t ideWindow, IDEChannelMode mode) {
  std::lock_guard lock(g_lock);
  g_window = mode == IDEChannelMode::kDebug ? ideWindow : 0;
}

void DetachIDEChannel() {
  std::lock_guard lock(g_lock);
  g_window = 0;
}

bool IsIDEChannelAttached() {
  std::lock_guard lock(g_lock);
  return g_window != 0;
}

bool WriteIDEChannel(std::string_view text) {
  std::lock_guard lock(g_lock);
  if (g_window == 0) return false;
  const std::string name = IDEChannelName();
  int fd = CreateObject(name);
  if (fd < 0) return false;
  const size_t size = text.size() + 1;
  bool ok = false;
  if (ftruncate(fd, off_t(size)) == 0) {
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view != MAP_FAILED) {
      std::memcpy(view, text.data(), text.size());
      static_cast<char*>(view)[text.size()] = '\0';
      ++g_notifyCount;
      if (g_notify) g_notify(g_window);  // the IDE reads the text during this call
      munmap(view, size);
      ok = true;
    }
  }
  shm_unlink(name.c_str());
  close(fd);
  return ok;
}

void SetIDEChannelNotifyHook(IDEChannelNotifyHook hook) {
  std::lock_guard lock(g_lock);
  g_notify = std::move(hook);
}

void SetIDEOpenSourceHook(IDEOpenSourceHook hook) {
  std::lock_guard lock(g_lock);
  g_openSourceHook = std::move(hook);
}

bool HandOffSourceFile(uint64_t ideWindow, std::string_view name, int line) {
  std::lock_guard lock(g_lock);
  if (ideWindow == 0 || name.empty() || name.size() >= kMaxOpenSourceRecord) return false;
  const std::string objectName = IDEOpenSourceName();
  int fd = CreateObject(objectName);
  if (fd < 0) return false;
  const size_t size = name.size() + 1;
  bool ok = false;
  if (ftruncate(fd, off_t(size)) == 0) {
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view != MAP_FAILED) {
      std::memcpy(view, name.data(), name.size());
      static_cast<char*>(view)[name.size()] = '\0';
      if (g_openSourceHook)
        g_openSourceHook(ideWindow, kIDEOpenSourceMessage, uint64_t(int64_t(line)), 0, objectName);
      munmap(view, size);
      ok = true;
    }
  }
  shm_unlink(objectName.c_str());
  close(fd);
  return ok;
}

bool ParseOpenSourceRecord(const uint8_t* data, size_t size, std::string& name) {
  if (!data || size == 0) return false;
  const void* end = std::memchr(data, 0, size);
  if (!end) return false;
  name.assign(reinterpret_cast<const char*>(data), size_t(static_cast<const uint8_t*>(end) - data));
  return true;
}

bool ReadOpenSourceRecord(const std::string& objectName, std::string& name) {
  int fd = shm_open(objectName.c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = false;
  if (fstat(fd, &st) == 0 && st.st_size > 0 && uint64_t(st.st_size) <= kMaxOpenSourceRecord) {
    const size_t size = size_t(st.st_size);
    void* view = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (view != MAP_FAILED) {
      ok = ParseOpenSourceRecord(static_cast<const uint8_t*>(view), size, name);
      munmap(view, size);
    }
  }
  close(fd);
  return ok;
}

uint64_t IDEChannelNotifyCount() {
  std::lock_guard lock(g_lock);
  return g_notifyCount;
}

}  // namespace platform
