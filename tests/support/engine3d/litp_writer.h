// Writes light parameter blocks ("LITP") for tests and fuzz seeds, byte by byte and apart from
// the engine's own writer, with switches that damage them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace omrtest {

// The 41 values a fresh light parameter set holds.
std::vector<float> LightParamDefaults();

struct LitpSpec {
  std::string tag = "LITP";                          // the first 4 bytes: cut, or padded with zeros
  int32_t version = 0;                               // int32 after the tag
  std::vector<float> values = LightParamDefaults();  // each a float32, as many as given
  size_t keepBytes = std::numeric_limits<size_t>::max();  // the block is cut after this many

  // Chained setters for tables of cases.
  LitpSpec& Tag(std::string t) {
    tag = std::move(t);
    return *this;
  }
  LitpSpec& Version(int32_t v) {
    version = v;
    return *this;
  }
  LitpSpec& Values(std::vector<float> v) {
    values = std::move(v);
    return *this;
  }
  LitpSpec& Keep(size_t bytes) {
    keepBytes = bytes;
    return *this;
  }
};

std::vector<uint8_t> MakeLitp(const LitpSpec& spec = {});

}  // namespace omrtest
