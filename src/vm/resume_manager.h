// The store of resume images: in memory under names beginning with "<memory>", or as files in the
// save folder, compressed in the VM's save container.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vm/memory_file.h"

namespace halm3vm {

/*
 * Names come from scripts. A memory name is only a key. A file name is joined to the save folder,
 * so it may name a subfolder of it but never leave it: an absolute name ("\x", "/x", "C:x") or one
 * with a ".." component is refused by every operation (the operation fails).
 */
class CResumeManager {
 public:
  static constexpr std::string_view kMemoryPrefix = "<memory>";

  // The container access is the VM's (not owned).
  explicit CResumeManager(CMemoryFileCompress* compress) : m_compress(compress) {}

  static bool IsMemoryName(std::string_view name) { return name.starts_with(kMemoryPrefix); }
  // A memory name, or a file name that stays inside the folder it is joined to.
  static bool IsAcceptedName(std::string_view name);

  bool Save(std::string_view folder, std::string_view name, const void* image, int64_t size,
            bool compress);
  // The stored image into out (an empty image for an empty memory entry).
  bool Load(std::string_view folder, std::string_view name, CMemoryFile& out, bool compress);
  // A memory entry is stored; a file exists and is not a folder.
  bool Exists(std::string_view folder, std::string_view name);
  // A memory entry is removed (also when absent); an existing file is deleted; a missing file
  // succeeds.
  bool Delete(std::string_view folder, std::string_view name);
  // Loads the source and saves it under the destination, unpacking or packing only where a file
  // meets a memory entry.
  bool Copy(std::string_view folder, std::string_view destination, std::string_view source);
  // Forgets every memory entry.
  void Clear() { m_memory.clear(); }

 private:
  static std::string FilePath(std::string_view folder, std::string_view name);

  CMemoryFileCompress* m_compress;
  std::map<std::string, std::vector<uint8_t>, std::less<>> m_memory;
};

}  // namespace halm3vm
