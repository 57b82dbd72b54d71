// A font folder of a test's own: real faces of the machine copied (and damaged) into it, and a
// fontconfig configuration that ranks them first, second and third for the dialogs' face names,
// with a cache folder of its own. fontconfig reads its configuration once a process: the code
// under test runs in a child process given it (FONTCONFIG_FILE).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_home.h"

namespace omrtest {

/* ===== sfnt tables, read and patched in place ===== */

uint32_t SfntRead32(const std::string& b, size_t at);
uint16_t SfntRead16(const std::string& b, size_t at);
void SfntWrite32(std::string& b, size_t at, uint32_t v);
void SfntWrite16(std::string& b, size_t at, uint16_t v);
// The directory record of a table of the face whose directory starts at `face`; 0 without one.
size_t SfntTableRecord(const std::string& b, size_t face, const char* tag);

std::string ReadFileBytes(const std::filesystem::path& file);
// Writes the file in place (the same inode truncated and written again, as `cp` over it does):
// the folder's time, by which fontconfig judges its cache, stays as it was.
bool WriteFileInPlace(const std::filesystem::path& file, const std::string& bytes);

// The folder, its configuration and cache folder; each face (file name in the folder, face
// index) ranked as listed, for the Chinese dialog face names ("黑体") and the Japanese ones
// ("MS UI Gothic") alike.
class FontFolder {
 public:
  explicit FontFolder(const std::vector<std::pair<std::string, int>>& ranked);
  std::filesystem::path Fonts() const { return m_dir.Path() / "fonts"; }
  std::filesystem::path Config() const { return m_dir.Path() / "fonts.conf"; }
  std::filesystem::path Cache() const { return m_dir.Path() / "cache"; }

 private:
  TempDir m_dir;
};

}  // namespace omrtest
