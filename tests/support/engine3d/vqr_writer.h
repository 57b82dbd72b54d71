// Writes VQR archives for tests, fuzz seeds and benchmarks, byte by byte and apart from the
// reader: stored and ZLB entries, links, and fields that can be set to anything so that an
// archive can be damaged where a test needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace omrtest {

// Entry types as the index holds them.
inline constexpr int32_t kVqrZlb = 0;
inline constexpr int32_t kVqrStored = 1;
inline constexpr int32_t kVqrStoredOther = 2;

struct VqrEntry {
  std::string name;
  std::string link;           // written from version 2 on
  int32_t type = kVqrStored;  // ZLB: the data are deflated into a block
  std::vector<uint8_t> data;  // the entry's plain bytes
  bool writeData = true;      // false: no data at all (a link entry needs none)
  // Index fields; by default the data block's place and the data's size.
  std::optional<int32_t> offset;
  std::optional<int32_t> size;
  // ZLB block fields; by default a valid block of the data.
  std::string zlbTag = "ZLB";  // written with its NUL
  int32_t blockVersion = 0;
  std::optional<int32_t> unpackedSize;
  std::optional<int32_t> packedSize;
  std::optional<std::vector<uint8_t>> stream;  // replaces the zlib stream of the data

  static VqrEntry Stored(std::string name, std::vector<uint8_t> data) {
    VqrEntry e;
    e.name = std::move(name);
    e.data = std::move(data);
    return e;
  }
  static VqrEntry Zlb(std::string name, std::vector<uint8_t> data) {
    VqrEntry e = Stored(std::move(name), std::move(data));
    e.type = kVqrZlb;
    return e;
  }
  static VqrEntry Link(std::string name, std::string target) {
    VqrEntry e;
    e.name = std::move(name);
    e.link = std::move(target);
    e.writeData = false;
    e.offset = 0;
    e.size = 0;
    return e;
  }
};

struct VqrArchive {
  std::string signature = "VQR";  // written with its NUL
  int32_t version = 0;
  std::optional<int32_t> count;  // by default the number of entries
  std::vector<VqrEntry> entries;
  // Applied to names and link targets from version 1 on; none leaves them plain.
  std::function<std::string(const std::string&)> scramble;
  size_t keepBytes = std::numeric_limits<size_t>::max();  // the file is cut after this many
};

// The zlib stream of the bytes at the default level.
std::vector<uint8_t> DeflateBytes(const std::vector<uint8_t>& data);
// The archive's bytes: the index, then each entry's data block in entry order.
std::vector<uint8_t> MakeVqr(const VqrArchive& archive);
// Writes the bytes as the file; false when it cannot be written.
bool SaveVqr(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);

}  // namespace omrtest
