// The layout shared by the stores whose body is compressed ("CSD", "PSR"): the tag and its NUL,
// int32 version 0, int32 raw size, int32 packed size, then the body deflated at level 9.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace storefile {

enum class PackedBody {
  kBody,    // the body was inflated into the output
  kNone,    // raw or packed size 0: a valid file that holds nothing to load
  kBroken,  // wrong tag or version, short header, sizes that do not fit, or a bad stream
};

// Reads a whole-file image of the layout. Sizes are checked against the image (and the raw size
// against what the packed bytes can inflate to) before anything is allocated.
PackedBody ReadPackedImage(const std::vector<uint8_t>& image, std::string_view tag,
                           std::vector<uint8_t>& body);

// Builds the whole-file image of a body; false when no compressor can be had or it fails.
bool MakePackedImage(std::string_view tag, const std::vector<uint8_t>& body,
                     std::vector<uint8_t>& image);

}  // namespace storefile
