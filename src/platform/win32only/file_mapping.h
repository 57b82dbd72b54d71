// Named shared memory of a given size, mapped read-write. The host object's name is made
// private to this user and process ("/<name>-<user id>-<process id>", mode 0600, created new),
// so no other program can hand us its memory under a name we chose.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace win32only {

class CFileMapping {
 public:
  CFileMapping() = default;
  virtual ~CFileMapping() { Close(); }
  CFileMapping(const CFileMapping&) = delete;
  CFileMapping& operator=(const CFileMapping&) = delete;

  // Closes what is held, then makes and maps the object; false (nothing held) on failure or for
  // a size of 0 or a name that is empty or holds a slash.
  bool Create(std::string_view name, size_t size);
  void Close();
  void* View() const { return m_view; }
  size_t Size() const { return m_size; }
  const std::string& HostName() const { return m_hostName; }

 private:
  std::string m_hostName;
  void* m_view = nullptr;
  size_t m_size = 0;
};

}  // namespace win32only
