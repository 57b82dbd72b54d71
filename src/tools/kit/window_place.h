// The rule every tool window applies to a stored placement: a least size, and a rectangle kept
// on its display so that a placement stored on another screen (or damaged) stays usable.
#pragma once

#include <cstdint>

#include "platform/host/display.h"

namespace dpanalysis {

inline constexpr int32_t kLeastWindowWidth = 200;
inline constexpr int32_t kLeastWindowHeight = 150;

// The rectangle made at least 200 × 150 and, for a non-empty area, no larger than the area
// (never under the least size) and moved wholly inside it. An empty area (unknown) only
// enforces the least size.
platform::DisplayRect FitRectToArea(platform::DisplayRect rect, const platform::DisplayRect& area);

}  // namespace dpanalysis
