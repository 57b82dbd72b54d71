// Builds binary activity images (the part after the leading parts version) for tests and fuzz
// seeds, field by field, so a test can also write what the reader must refuse.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace omrtest {

struct ActivityPartImage {
  std::string name;
  std::vector<std::string> children;
  // Alpha clipper, on-cursor show, scroll x, scroll y, scroll alpha, check box: absent or a name.
  std::array<std::optional<std::string>, 6> links;
  std::vector<uint8_t> state;  // the part's own binary state (model, view type, view)
  std::optional<std::vector<std::string>> checkBoxes;  // radio button boxes only
};

struct ActivityIntentImage {
  std::string name;
  std::vector<std::string> targets;
  int32_t method = 0;
};

struct ActivityImage {
  int32_t version = 2;
  std::optional<int32_t> count;  // default: the number of parts
  std::vector<ActivityPartImage> parts;
  std::vector<std::string> closed;
  std::vector<ActivityIntentImage> intents;
  std::vector<uint8_t> oldLinks;  // written as given (version 1 images carry it)
  std::vector<int32_t> endKeys;
};

std::vector<uint8_t> WriteActivityImage(const ActivityImage& image);

// A chain of parts "p0" > "p1" > ... of the given length (its deepest part sits length - 1 levels
// below the top one), every part with the same state.
ActivityImage ActivityChainImage(int32_t length, const std::vector<uint8_t>& state);

// A packed ".pact" file: u32 unpacked length (default: the real one), then the zlib stream (at
// the default level, so bytes 4 and 5 are 78 9C) of the i32 parts version and the image.
std::vector<uint8_t> WritePackedActivity(int32_t partsVersion, const ActivityImage& image,
                                         std::optional<uint32_t> statedLength = {});
// The old link block: per entry a text, `groups` four-byte groups and `pairs` text pairs.
std::vector<uint8_t> WriteOldLinkBlock(
    const std::vector<std::pair<std::string, std::pair<int, int>>>& entries);

}  // namespace omrtest
