// Stored tool-window placements fitted to a display.
#include "tools/kit/window_place.h"

#include <algorithm>

namespace dpanalysis {

platform::DisplayRect FitRectToArea(platform::DisplayRect rect, const platform::DisplayRect& area) {
  rect.width = std::max(rect.width, kLeastWindowWidth);
  rect.height = std::max(rect.height, kLeastWindowHeight);
  if (area.width <= 0 || area.height <= 0) return rect;
  rect.width = std::min(rect.width, std::max(area.width, kLeastWindowWidth));
  rect.height = std::min(rect.height, std::max(area.height, kLeastWindowHeight));
  // 64-bit sums: a stored x near INT32_MAX must not wrap.
  const int64_t right = int64_t(area.x) + area.width - rect.width;
  const int64_t bottom = int64_t(area.y) + area.height - rect.height;
  rect.x = int32_t(std::clamp<int64_t>(rect.x, area.x, std::max<int64_t>(right, area.x)));
  rect.y = int32_t(std::clamp<int64_t>(rect.y, area.y, std::max<int64_t>(bottom, area.y)));
  return rect;
}

}  // namespace dpanalysis
