// graphengine::CShaderArchive: SLK archives, small indexed containers of byte blocks (compiled
// shaders) found by a 32-bit key, stored as is or zlib-compressed.
//
// All integers 32-bit little-endian, offsets from the start of the archive:
//    0  "SLK" and its zero byte
//    4  version: 2
//    8  table size T (signed; 0 or less: no entries)
//   12  entry table of T bytes: entry count N (signed; 0 or less: no entries), then N entries
//   ..  data blocks, anywhere after the table
// Entry (20 bytes): storage (0 as is, 1 zlib stream), offset, stored size (0 marks an unusable
// entry), size after inflation (storage 1 only, not 0), key. For a key that occurs twice the
// later entry wins.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/compression.h"

namespace graphengine {

class CShaderArchive {
 public:
  CShaderArchive() = default;
  virtual ~CShaderArchive();
  CShaderArchive(const CShaderArchive&) = delete;
  CShaderArchive& operator=(const CShaderArchive&) = delete;

  // Reads the header and table of a game path; the file is reopened for every read. A table
  // size of 0 or less succeeds with an empty archive.
  bool OpenFile(const std::string& path);
  // Keeps a copy of the image. An empty image, or a table size of 0 or less, succeeds with an
  // empty archive.
  bool OpenMemory(const std::vector<uint8_t>& image);
  // Fills out with the entry's data, inflated when stored compressed; false for a missing key,
  // an unusable entry, or data that does not lie inside the archive.
  bool Read(uint32_t key, std::vector<uint8_t>& out);

 private:
  enum class Mode { kNone, kFile, kMemory };
  struct Entry {
    int32_t storage;
    int32_t offset;
    int32_t storedSize;
    int32_t size;
  };

  void Reset();
  bool ParseTable(const uint8_t* table, size_t size);
  bool ReadStored(const Entry& entry, std::vector<uint8_t>& out) const;

  Mode m_mode = Mode::kNone;
  std::string m_path;
  std::vector<uint8_t> m_image;
  std::map<uint32_t, Entry> m_entries;
  IDecompressor* m_decompressor = nullptr;  // one reference owned
};

}  // namespace graphengine
