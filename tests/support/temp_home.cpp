// Private HOME/XDG folders and scratch folders for tests.
#include "support/temp_home.h"

#include <cstdlib>
#include <system_error>

namespace omrtest {

namespace {

std::filesystem::path MakeTempFolder(const char* prefix) {
  std::string templ = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
  char* made = mkdtemp(templ.data());
  if (made == nullptr) std::abort();
  return std::filesystem::path(made);
}

}  // namespace

TempHome::TempHome() : m_root(MakeTempFolder("omr-home-")) {
  if (const char* home = std::getenv("HOME")) m_oldHome = home;
  const struct {
    const char* var;
    const char* sub;
  } folders[] = {{"HOME", ""},
                 {"XDG_CONFIG_HOME", ".config"},
                 {"XDG_DATA_HOME", ".local/share"},
                 {"XDG_DOCUMENTS_DIR", "Documents"},
                 {"XDG_RUNTIME_DIR", "run"}};
  for (const auto& f : folders) {
    std::filesystem::path p = m_root / f.sub;
    std::filesystem::create_directories(p);
    setenv(f.var, p.c_str(), 1);
  }
  std::filesystem::permissions(m_root / "run", std::filesystem::perms::owner_all);
}

TempHome::~TempHome() {
  std::error_code ec;
  std::filesystem::remove_all(m_root, ec);
  if (!m_oldHome.empty()) setenv("HOME", m_oldHome.c_str(), 1);
}

TempDir::TempDir() : m_path(MakeTempFolder("omr-test-")) {}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

}  // namespace omrtest
