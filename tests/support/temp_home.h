// A private temporary HOME with its XDG folders, set in the environment for its lifetime.
#pragma once

#include <filesystem>
#include <string>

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
  std::string m_oldHome;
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
