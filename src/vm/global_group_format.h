// The global-group image shared by its writer and its reader: the fixed numbers of the header
// and the records of the value and array tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halm3vm {

// The image's fixed numbers and its header: 14 int32 from the magic to the value count.
struct GroupFileFormat {
  static constexpr int32_t kMagic = 1000;
  static constexpr int32_t kVersion = 7;
  static constexpr int32_t kHeaderSize = 56;
  // The text stands for the empty string; a page number -1 for "no page".
  static constexpr int32_t kEmptyText = 2147483647;
  // The most dimensions an array has.
  static constexpr int32_t kMaxRank = 4;
};

// Records of the image's tables as both sides hold them in memory.
struct GroupRecords {
  struct GlobalValue {
    int32_t type = 0;
    int32_t value = 0;
    std::string name;
  };
  struct ArrayLeaf {
    int32_t elementType = 0;
    std::vector<int32_t> values;
  };
  struct ArrayObject {
    int32_t rank = -1;
    std::vector<int32_t> sizes;
    std::vector<ArrayLeaf> leaves;
  };
};

}  // namespace halm3vm
