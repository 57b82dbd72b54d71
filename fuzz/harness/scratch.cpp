// The harnesses' scratch folder and quiet message boxes.
#include "harness/scratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "harness/harness.h"
#include "platform/compression.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"

namespace omrfuzz {

const std::string& ScratchFolder() {
  // Held by a pointer that is never freed, so that it outlives the exit handler that removes
  // the folder.
  static const std::string* s_folder = [] {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string templ = (base / "omr-fuzz-XXXXXX").string();
    const char* made = mkdtemp(templ.data());
    auto* folder = new std::string(made ? made : base.string());
    if (made) {
      std::atexit([] {
        std::error_code removeError;
        std::filesystem::remove_all(ScratchFolder(), removeError);
      });
    }
    return folder;
  }();
  return *s_folder;
}

std::string ScratchPath(std::string_view name) {
  std::string path = ScratchFolder();
  path += '/';
  path += name;
  return path;
}

bool WriteScratchFile(std::string_view name, const uint8_t* data, size_t size) {
  // A new file rather than a truncated one: ext4 flushes a file rewritten through truncation
  // when it is closed, which made every input wait for the disk.
  RemoveScratchFile(name);
  std::FILE* f = std::fopen(ScratchPath(name).c_str(), "wb");
  if (!f) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && written;
}

void RemoveScratchFile(std::string_view name) { std::remove(ScratchPath(name).c_str()); }

ScratchBase::ScratchBase() {
  std::error_code error;
  m_previous = std::filesystem::current_path(error).string();
  std::filesystem::current_path(ScratchFolder(), error);
}

ScratchBase::~ScratchBase() {
  std::error_code error;
  if (!m_previous.empty()) std::filesystem::current_path(m_previous, error);
}

ScratchBaseFolder::ScratchBaseFolder() : m_previous(filesystem::GetProcessBaseFolder()) {
  filesystem::SetProcessBaseFolder(platform::HostToGamePath(ScratchFolder()));
}

ScratchBaseFolder::~ScratchBaseFolder() { filesystem::SetProcessBaseFolder(m_previous); }

bool StaysInScratch(const char* path) {
  return path[0] != '/' && path[0] != '\\' && !std::strstr(path, "..") && !std::strchr(path, ':');
}

QuietBoxes::QuietBoxes() : m_previous(platform::SetMessageBoxService(this)) {}

QuietBoxes::~QuietBoxes() { platform::SetMessageBoxService(m_previous); }

int QuietBoxes::Show(const platform::MessageBoxRequest& request) {
  return platform::DefaultAnswer(request);
}

std::vector<uint8_t> Pack(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes;
  auto* compressor = static_cast<ICompressor*>(CreateZlibObject(kGuidZlibCompressorFast));
  if (!compressor) return bytes;
  if (IMemory* packed = compressor->Compress(data, size)) {
    const auto* p = static_cast<const uint8_t*>(packed->GetPtr());
    bytes.assign(p, p + packed->GetSize());
    packed->Release();
  }
  compressor->Release();
  return bytes;
}

// Splits at NUL bytes into at most kMaxTextFiles parts; the last keeps any further NULs.
std::vector<std::string_view> SplitTextFiles(const uint8_t* data, size_t size) {
  std::vector<std::string_view> parts;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (parts.size() + 1 < kMaxTextFiles) {
    const size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) break;
    parts.push_back(rest.substr(0, nul));
    rest.remove_prefix(nul + 1);
  }
  parts.push_back(rest);
  return parts;
}

}  // namespace omrfuzz
