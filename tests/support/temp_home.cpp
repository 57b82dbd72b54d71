// Private HOME/XDG folders and scratch folders for tests.
#include "support/temp_home.h"

#include <cstdlib>
#include <system_error>

namespace omrtest {

namespace {

std::filesystem::path MakeTempFolder(const char* prefix) {
  // mkdtemp replaces the six X's in place, so it needs a writable buffer, and templ must live
  // until the path is copied from it.
  std::string templ = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
  char* made = mkdtemp(templ.data());
  // Without a private folder a test would go on in the user's real one, so the run stops.
  if (made == nullptr) std::abort();
  return std::filesystem::path(made);
}

}  // namespace

TempHome::TempHome() : m_root(MakeTempFolder("omr-home-")) {
  const struct {
    const char* var;
    const char* sub;
  } folders[] = {{"HOME", ""},
                 {"XDG_CONFIG_HOME", ".config"},
                 {"XDG_DATA_HOME", ".local/share"},
                 {"XDG_DOCUMENTS_DIR", "Documents"},
                 {"XDG_RUNTIME_DIR", "run"}};
  for (const auto& f : folders) {
    const char* old = std::getenv(f.var);
    // The old value is copied before setenv can invalidate the pointer, and nullopt keeps an unset
    // variable apart from an empty one.
    m_old.emplace_back(f.var, old ? std::optional<std::string>(old) : std::nullopt);
    std::filesystem::path p = m_root / f.sub;
    std::filesystem::create_directories(p);
    setenv(f.var, p.c_str(), 1);
  }
  // The XDG base directory rules require the runtime folder to be accessible to its owner alone.
  std::filesystem::permissions(m_root / "run", std::filesystem::perms::owner_all);
}

TempHome::~TempHome() {
  // The error_code overload reports failure without throwing, which in a destructor would end the
  // program.
  std::error_code ec;
  std::filesystem::remove_all(m_root, ec);
  for (const auto& [var, old] : m_old) {
    if (old)
      setenv(var, old->c_str(), 1);
    else
      unsetenv(var);
  }
}

TempDir::TempDir() : m_path(MakeTempFolder("omr-test-")) {}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

}  // namespace omrtest
