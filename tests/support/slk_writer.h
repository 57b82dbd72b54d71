// Builds SLK shader archives for tests and fuzz seeds: stored and compressed entries, and raw
// fields that break the header, the table or single entries.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace omrtest {

struct SlkEntry {
  int32_t storage = 0;  // 0 as is, 1 zlib stream
  uint32_t key = 0;
  std::vector<uint8_t> data;          // the block as stored
  int32_t size = 0;                   // size after inflation
  std::optional<int32_t> offset;      // default: where the block is written
  std::optional<int32_t> storedSize;  // default: data.size()
};

struct SlkWriter {
  std::vector<uint8_t> signature{'S', 'L', 'K', 0};
  int32_t version = 2;
  std::optional<int32_t> tableSize;   // default: 4 + 20 × N
  std::optional<int32_t> entryCount;  // default: the number of entries
  std::vector<SlkEntry> entries;

  // Stores the bytes as is (storage 0) or zlib-compressed (storage 1, size = bytes.size()).
  SlkEntry& Add(uint32_t key, const std::vector<uint8_t>& bytes, bool compressed);
  // Header, table and then the blocks in entry order.
  std::vector<uint8_t> Build() const;
};

}  // namespace omrtest
