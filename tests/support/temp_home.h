// A private temporary HOME with its XDG folders, set in the environment for its lifetime.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace omrtest {

class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& Root() const { return m_root; }

 private:
  std::filesystem::path m_root;
  // Each variable set and what it held before (none when it was unset), put back at the end so
  // that a nested home leaves the outer one as it was.
  std::vector<std::pair<const char*, std::optional<std::string>>> m_old;
};

// A fresh empty folder under the system temporary folder, removed by its destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace omrtest
