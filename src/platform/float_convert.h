// The float-to-int conversion that every user of script or file floats shares.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

// Truncation toward zero that keeps to the int32 range: NaN gives 0 and values beyond the range
// the nearest int, where the plain conversion would be undefined.
inline int32_t TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

}  // namespace platform
