// Builds binary images of a plain part's low-level object for tests and fuzz seeds, field by
// field, so a test can also write what the reader must refuse (a count above 4, a cut record).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace omrtest {

struct PlainPartSlotImage {
  int32_t type = 11;            // the sprite kind written before the record
  std::vector<uint8_t> record;  // the sprite's own record, written as given
};

struct PlainPartImage {
  uint8_t clip = 1;              // 1 set; any other byte reads as clear
  std::optional<int32_t> count;  // default: the number of slots
  std::vector<PlainPartSlotImage> slots;
};

std::vector<uint8_t> WritePlainPartImage(const PlainPartImage& image);
// A CG sprite's record: name with its NUL, variant, surface area x, y, width, height.
std::vector<uint8_t> CGSpriteRecord(const std::string& name, int32_t variant = 0,
                                    const std::vector<int32_t>& area = {0, 0, 0, 0});
// A rectangle hit area's record: mode byte, four corners as (x, y) floats, area x, y, w, h.
std::vector<uint8_t> HitAreaRecord(bool rectangleMode, const std::vector<float>& corners,
                                   const std::vector<int32_t>& area = {0, 0, 0, 0});
// The image of a new object: four empty CG slots, clip flag set.
PlainPartImage NewPlainPartImage();

}  // namespace omrtest
