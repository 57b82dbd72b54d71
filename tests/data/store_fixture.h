// Byte helpers shared by the store tests: host file access, little-endian fields and the
// compressed store layout built by hand (so that tests can damage any field).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/zpk_writer.h"

namespace storetest {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadHostFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteHostFile(const std::filesystem::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void PutInt(Bytes& b, int64_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}
inline void PutText(Bytes& b, std::string_view text) {
  b.insert(b.end(), text.begin(), text.end());
  b.push_back(0);
}
inline int32_t GetInt(const Bytes& b, size_t at) {
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                 uint32_t(b[at + 3]) << 24);
}

// The compressed store layout: tag + NUL, version, raw size, packed size, packed body. The
// sizes default to the real ones.
struct PackedImage {
  std::string tag;
  int32_t version = 0;
  Bytes body;
  std::optional<int32_t> rawSize;
  std::optional<int32_t> packedSize;
  size_t cutPacked = 0;  // bytes dropped from the end of the packed body

  Bytes Build() const {
    Bytes packed = omrtest::ZlibPack(body, 9);
    packed.resize(packed.size() - cutPacked);
    Bytes out;
    PutText(out, tag);
    PutInt(out, version);
    PutInt(out, rawSize.value_or(int32_t(body.size())));
    PutInt(out, packedSize.value_or(int32_t(packed.size())));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
  }
};

// Inflates the body of a compressed store file; checks the 16-byte header as it goes.
inline Bytes UnpackStoreFile(const Bytes& file, std::string_view tag) {
  const size_t headerSize = tag.size() + 1 + 12;
  if (file.size() < headerSize) return {};
  Bytes body(size_t(GetInt(file, tag.size() + 5)));
  uLongf size = uLongf(body.size());
  if (uncompress(body.data(), &size, file.data() + headerSize, uLong(file.size() - headerSize)) !=
      Z_OK)
    return {};
  body.resize(size);
  return body;
}

// Makes the folder the current one for its lifetime: store names from scripts are relative to
// the game folder, which is the current folder of a run.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::filesystem::path& folder)
      : m_old(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedCurrentFolder() { std::filesystem::current_path(m_old); }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::filesystem::path m_old;
};

}  // namespace storetest
