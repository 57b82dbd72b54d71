// Named shared memory over POSIX shared memory objects.
#include "platform/win32only/file_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace win32only {

// Creates a shared memory object, sizes it and maps it, storing the members only once every step
// has worked. Close unmaps and removes the name, and Create calls it first, so one instance holds
// at most one object.
bool CFileMapping::Create(std::string_view name, size_t size) {
  Close();
  if (size == 0 || name.empty() || name.find('/') != std::string_view::npos) return false;
  std::string hostName =
      "/" + std::string(name) + "-" + std::to_string(getuid()) + "-" + std::to_string(getpid());
  // c_str() would end at an embedded NUL and drop the ids behind it.
  if (hostName.find('\0') != std::string::npos) return false;
  int fd = shm_open(hostName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  void* view = MAP_FAILED;
  if (ftruncate(fd, off_t(size)) == 0)
    view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping stays valid without the descriptor.
  close(fd);
  if (view == MAP_FAILED) {
    shm_unlink(hostName.c_str());
    return false;
  }
  m_hostName = std::move(hostName);
  m_view = view;
  m_size = size;
  return true;
}

void CFileMapping::Close() {
  if (m_view) munmap(m_view, m_size);
  if (!m_hostName.empty()) shm_unlink(m_hostName.c_str());
  m_view = nullptr;
  m_size = 0;
  m_hostName.clear();
}

}  // namespace win32only
