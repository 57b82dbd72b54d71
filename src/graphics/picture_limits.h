// The largest picture any decoder accepts. Header sizes are checked against these before
// anything is allocated, so a hostile header cannot ask for gigabytes; fuzz builds lower them so
// that the fuzzer spends its time on the formats rather than on huge blank pictures.
#pragma once

#include <cstdint>

namespace decodecg {

#ifdef OMR_FUZZ_PICTURE_LIMITS
inline constexpr int64_t kMaxPictureSide = 2048;
inline constexpr int64_t kMaxPicturePixels = int64_t(1) << 20;
#else
inline constexpr int64_t kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = int64_t(1) << 26;
#endif

// True for 1 ≤ width, height ≤ kMaxPictureSide with at most kMaxPicturePixels pixels.
inline bool IsPictureSizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

}  // namespace decodecg
