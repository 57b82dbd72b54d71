// CFile over POSIX descriptors; reads use pread at the tracked position.
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/path_resolver.h"

namespace filesystem {

CFile::~CFile() { Close(); }

bool CFile::OpenRead(std::string_view path) {
  if (!Close()) return false;
  std::string host = platform::ResolvePath(path);
  if (host.empty()) return false;
  // Non-blocking so that a FIFO cannot hang the open; only regular files are accepted.
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  m_fd = fd;
  m_position = 0;
  m_size = static_cast<int64_t>(st.st_size);
  return true;
}

bool CFile::OpenWrite(std::string_view path) {
  if (!Close()) return false;
  std::string host = platform::ResolvePath(path);
  if (host.empty()) return false;
  // As for reading: a FIFO or device must neither hang the open nor take the file's bytes.
  int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  m_fd = fd;
  m_position = 0;
  m_size = -1;
  return true;
}

bool CFile::Close() {
  if (m_fd < 0) return true;
  // POSIX leaves the descriptor closed even when close reports an error (EINTR included on
  // Linux), so the handle is given up either way; a write error surfaces here as false.
  int r = close(m_fd);
  m_fd = -1;
  return r == 0;
}

bool CFile::Read(void* buffer, int64_t n) {
  if (m_fd < 0 || n < 0 || n > m_size - m_position) return false;
  auto* out = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < n) {
    ssize_t r = pread(m_fd, out + done, static_cast<size_t>(n - done), m_position + done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += r;
  }
  m_position += n;
  return true;
}

bool CFile::ReadInt(int32_t& out) {
  unsigned char b[4];
  if (!Read(b, 4)) return false;
  out = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                             uint32_t(b[3]) << 24);
  return true;
}

bool CFile::ReadString(std::string& out) {
  if (m_fd < 0) return false;
  const int64_t start = m_position;
  std::string text;
  char chunk[256];
  while (m_position < m_size) {
    int64_t n = std::min<int64_t>(sizeof(chunk), m_size - m_position);
    if (!Read(chunk, n)) break;
    const void* nul = std::memchr(chunk, 0, static_cast<size_t>(n));
    if (nul != nullptr) {
      int64_t used = static_cast<const char*>(nul) - chunk;
      text.append(chunk, static_cast<size_t>(used));
      m_position = m_position - n + used + 1;  // just after the NUL
      out = std::move(text);
      return true;
    }
    text.append(chunk, static_cast<size_t>(n));
  }
  m_position = start;
  return false;
}

bool CFile::ReadFixedString(std::string& out, int64_t n) {
  if (m_fd < 0 || n < 0 || n > m_size - m_position) return false;
  std::string bytes(static_cast<size_t>(n), '\0');
  if (!Read(bytes.data(), n)) return false;
  bytes.resize(std::strlen(bytes.c_str()));
  out = std::move(bytes);
  return true;
}

bool CFile::Seek(int64_t offset) {
  if (m_fd < 0 || offset < 0 || offset >= m_size) return false;
  m_position = offset;
  return true;
}

bool CFile::Write(const void* buffer, int64_t n) {
  if (m_fd < 0 || n < 0) return false;
  const auto* in = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < n) {
    ssize_t r = write(m_fd, in + done, static_cast<size_t>(n - done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += r;
  }
  m_position += n;
  return true;
}

bool CFile::WriteInt(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  return Write(b, 4);
}

bool CFile::WriteString(std::string_view text, Terminator terminator) {
  if (m_fd < 0) return false;
  if (!text.empty() && !Write(text.data(), static_cast<int64_t>(text.size()))) return false;
  if (terminator == Terminator::kNul) return Write("", 1);
  return true;
}

}  // namespace filesystem
