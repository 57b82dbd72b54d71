// Builds DCF difference pictures for tests, benchmarks and fuzz seeds: the three chunks with the
// base name scrambled as the reader expects, and fields that break them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace omrtest {

struct DcfWriter {
  int32_t version = 1;
  int32_t width = 0;  // informational header fields
  int32_t height = 0;
  int32_t bitsPerPixel = 32;
  std::string baseName;              // plain; written scrambled
  std::vector<uint8_t> flags;        // one byte a 16 × 16 block
  std::optional<int32_t> flagCount;  // default: flags.size()
  std::optional<uint32_t> unpacked;  // L; default: the real inflated length
  std::vector<uint8_t> picture;      // a whole picture file
  std::string headerTag = "dcf ";
  std::string flagsTag = "dfdl";
  std::string pictureTag = "dcgd";

  // Sets width, height and one flag per block of a w × h picture (all set to value).
  void SetBlocks(int32_t w, int32_t h, uint8_t value);
  std::vector<uint8_t> Build() const;
};

}  // namespace omrtest
