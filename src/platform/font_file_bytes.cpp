// Font files read whole, shared by identity.
#include "platform/font_file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <iterator>
#include <map>
#include <mutex>

namespace platform {

namespace {

FileIdentity IdentityOf(const struct stat& info) {
  FileIdentity id;
  id.device = uint64_t(info.st_dev);
  id.inode = uint64_t(info.st_ino);
  id.size = int64_t(info.st_size);
  id.modified = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  id.changed = int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
  return id;
}

bool Readable(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= INT_MAX;
}

// The whole file through the open descriptor, whose identity is `id`; null when a read falls
// short or the file changed meanwhile (a writer at work on it).
std::shared_ptr<const FontFileBytes> ReadWhole(int fd, const FileIdentity& id) {
  const size_t size = size_t(id.size);
  auto bytes = std::make_shared<FontFileBytes>(size, id);
  if (!bytes->Data()) return nullptr;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, bytes->MutableData() + done, size - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return nullptr;
    done += size_t(n);
  }
  struct stat after {};
  if (fstat(fd, &after) != 0 || !(IdentityOf(after) == id)) return nullptr;
  return bytes;
}

struct Store {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<const FontFileBytes>> files;
};

Store& TheStore() {
  static Store s_store;
  return s_store;
}

}  // namespace

/* The bytes lie in pages of their own, asked for as huge pages: a CJK face's megabytes in small
 * pages fault in one by one as they are read, which on a busy machine costs tens of times the
 * copy. */
FontFileBytes::FontFileBytes(size_t size, const FileIdentity& identity)
    : m_size(size), m_identity(identity) {
  constexpr size_t kHuge = size_t(2) << 20;
  m_mapped = (size + kHuge - 1) & ~(kHuge - 1);
  void* map = mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return;
  madvise(map, m_mapped, MADV_HUGEPAGE);
  m_data = static_cast<uint8_t*>(map);
}

FontFileBytes::~FontFileBytes() {
  if (m_data) munmap(m_data, m_mapped);
}

bool FontFileIdentity(const std::string& file, FileIdentity* identity) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0 || !Readable(info)) return false;
  *identity = IdentityOf(info);
  return true;
}

std::shared_ptr<const FontFileBytes> ReadFontFile(const std::string& file) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> hold(store.lock);
  FileIdentity now;
  const bool looked = FontFileIdentity(file, &now);
  auto known = store.files.find(file);
  if (known != store.files.end()) {
    if (std::shared_ptr<const FontFileBytes> bytes = known->second.lock())
      if (looked && bytes->Identity() == now) return bytes;
    store.files.erase(known);
  }
  if (!looked) return nullptr;
  // A writer may be at work on the file: a read it disturbed is tried again, a few times.
  std::shared_ptr<const FontFileBytes> bytes;
  for (int attempt = 0; attempt < 3 && !bytes; ++attempt) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (fstat(fd, &info) == 0 && Readable(info)) bytes = ReadWhole(fd, IdentityOf(info));
    close(fd);
    if (!Readable(info)) return nullptr;
  }
  if (bytes) {
    // Files no holder keeps any more are forgotten as others are read.
    for (auto it = store.files.begin(); it != store.files.end();)
      it = it->second.expired() ? store.files.erase(it) : std::next(it);
    store.files[file] = bytes;
  }
  return bytes;
}

}  // namespace platform
