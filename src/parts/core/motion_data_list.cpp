// Value interpolation of key frames.
#include "parts/core/motion_data_list.h"

#include <cmath>
#include <limits>

namespace partsengine {

float InterpolateAsFloat(int32_t begin, int32_t end, float factor) {
  // From -2147483648 to 2147483647 the difference wraps to -1, so the value stays near begin.
  int32_t difference = int32_t(uint32_t(end) - uint32_t(begin));
  return float(difference) * factor + float(begin);
}

// From 0 to 10 at factor 0.25 the sum is 2.5, giving 2.
int32_t Interpolate(int32_t begin, int32_t end, float factor) {
  return TruncateToInt(InterpolateAsFloat(begin, end, factor));
}

float Interpolate(float begin, float end, float factor) { return begin + (end - begin) * factor; }

}  // namespace partsengine
