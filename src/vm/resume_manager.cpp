// The resume image store: memory entries, files in the save folder, and the name check that keeps
// script-given file names inside that folder.
#include "vm/resume_manager.h"

#include <cstring>

#include "platform/file_util.h"
#include "platform/save_failure.h"

namespace halm3vm {

// Stores snapshot images under names given by scripts, either as byte vectors in a map or as files
// below a folder; the name's prefix picks the store. Save, Load, Exists, Delete and Copy first put
// the name through IsAcceptedName, and only then does FilePath join it to the folder. Memory
// entries ignore the folder and the compress flag, so the same entry is found from any folder.
bool CResumeManager::IsAcceptedName(std::string_view name) {
  if (IsMemoryName(name)) return true;
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive
  // Components split at backslashes and slashes, double-byte aware like the path resolver.
  size_t start = 0;
  // Runs one step past the end, so the last component is checked as if a separator followed it: in
  // "a\.." the closing ".." is compared at i = 4.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size()) {
      const auto c = static_cast<unsigned char>(name[i]);
      // The second byte of a double-byte character can be 0x5C, the code of a backslash. Skipping
      // the pair keeps it from splitting a component; a lead byte at the very end has no partner
      // and counts as an ordinary character.
      if (c >= 0x81 && c <= 0xFE && i + 1 < name.size()) {
        ++i;
        continue;
      }
      if (c != '\\' && c != '/') continue;
    }
    if (name.substr(start, i - start) == "..") return false;
    start = i + 1;
  }
  return true;
}

std::string CResumeManager::FilePath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // "save" and "a.dat" give "save\a.dat". An empty folder adds no backslash, which would turn the
  // name into an absolute path.
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += name;
  return path;
}

bool CResumeManager::Save(std::string_view folder, std::string_view name, const void* image,
                          int64_t size, bool compress) {
  if (!IsAcceptedName(name) || size < 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(image);
  if (IsMemoryName(name)) {
    auto& entry = m_memory[std::string(name)];
    entry.assign(bytes, bytes + size);
    return true;
  }
  const std::string path = FilePath(folder, name);
  int error = 0;
  // Without container access a compressed save fails, and is reported with the error code still 0.
  const bool saved = compress ? m_compress && m_compress->SaveCompressed(path, image, size, &error)
                              : filesystem::SaveBufferToFile(path, image, size, &error);
  if (!saved) platform::SaySaveFailure(platform::SaveKind::kSnapshot, path, error);
  return saved;
}

bool CResumeManager::Load(std::string_view folder, std::string_view name, CMemoryFile& out,
                          bool compress) {
  if (!IsAcceptedName(name)) return false;
  if (IsMemoryName(name)) {
    auto it = m_memory.find(name);
    if (it == m_memory.end()) return false;
    if (!out.Resize(int64_t(it->second.size()))) return false;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!it->second.empty()) std::memcpy(out.Data(), it->second.data(), it->second.size());
    return true;
  }
  const std::string path = FilePath(folder, name);
  if (!compress) return out.ReadWholeFile(path);
  // An unpacked image of no bytes counts as a failure here, unlike an empty memory entry.
  return m_compress && m_compress->LoadCompressed(path, out) && out.Size() >= 1;
}

bool CResumeManager::Exists(std::string_view folder, std::string_view name) {
  if (!IsAcceptedName(name)) return false;
  if (IsMemoryName(name)) return m_memory.find(name) != m_memory.end();
  return filesystem::FileExists(FilePath(folder, name));
}

bool CResumeManager::Delete(std::string_view folder, std::string_view name) {
  if (!IsAcceptedName(name)) return false;
  if (IsMemoryName(name)) {
    auto it = m_memory.find(name);
    if (it != m_memory.end()) m_memory.erase(it);
    return true;
  }
  const std::string path = FilePath(folder, name);
  if (!filesystem::FileExists(path)) return true;
  return filesystem::DeleteFile(path);
}

bool CResumeManager::Copy(std::string_view folder, std::string_view destination,
                          std::string_view source) {
  if (!IsAcceptedName(destination) || !IsAcceptedName(source)) return false;
  const bool sourceInMemory = IsMemoryName(source);
  const bool destinationInMemory = IsMemoryName(destination);
  CMemoryFile image;
  // File to memory unpacks on loading, and memory to file packs on saving. Between two files both
  // flags are false, so the packed bytes are copied as they are. The whole image is held in
  // between, so source and destination may be the same name.
  if (!Load(folder, source, image, !sourceInMemory && destinationInMemory)) return false;
  return Save(folder, destination, image.Data(), image.Size(),
              !destinationInMemory && sourceInMemory);
}

}  // namespace halm3vm
