// A writer of IVEX movie files for tests, benchmarks and fuzz seeds: header block with seek map,
// optional thumbnail, sound chunk and picture chunks, with switches that damage what it writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace omrtest {

struct IvexChunk {
  std::string tag;  // "IPIC", "PPIC" or anything else
  std::vector<uint8_t> data;
};

struct IvexSpec {
  uint32_t version = 3;
  uint16_t width = 16;
  uint16_t height = 16;
  uint8_t intraMatrix[64];
  uint8_t nonIntraMatrix[64];
  uint32_t duration = 1000;
  // Entries {time, offset}; when unset, one entry per intra picture: its time stamp and offset.
  std::optional<std::vector<std::pair<uint32_t, uint32_t>>> seekMap;
  std::optional<std::vector<uint8_t>> thumbnail;  // a "TMNL" chunk
  std::vector<uint8_t> sound;                     // the "SOND" chunk's data
  std::vector<IvexChunk> pictures;
  // Damage and variants.
  std::string signature = "IVEX";
  std::vector<uint8_t> headerTail;          // bytes after the seek map, inside the block
  std::optional<uint32_t> headerSizeField;  // instead of the block's size
  std::optional<uint32_t> seekCountField;   // instead of the entry count
  std::optional<uint32_t> soundSizeField;   // instead of the sound's size
  std::string soundTag = "SOND";
  size_t cutAtEnd = 0;  // bytes cut from the end of the file

  IvexSpec();
  IvexSpec& Size(uint16_t w, uint16_t h) {
    width = w, height = h;
    return *this;
  }
  IvexSpec& Intra(std::vector<uint8_t> data) {
    pictures.push_back({"IPIC", std::move(data)});
    return *this;
  }
  IvexSpec& Predicted(std::vector<uint8_t> data) {
    pictures.push_back({"PPIC", std::move(data)});
    return *this;
  }
};

std::vector<uint8_t> MakeIvex(const IvexSpec& spec);
// The file offset of picture chunk i in MakeIvex(spec).
uint32_t IvexPictureOffset(const IvexSpec& spec, size_t index);

}  // namespace omrtest
