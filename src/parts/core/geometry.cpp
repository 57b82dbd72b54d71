// Origin offsets and rectangles.
#include "parts/core/geometry.h"

#include <algorithm>
#include <cmath>

namespace partsengine {

bool IsPlainTransform(float scaleX, float scaleY, float rotationX, float rotationY,
                      float rotationZ) {
  // 0 first: the common case needs no division.
  auto whole = [](float angle) {
    // The trunc test rejects fractions such as 360.5, then fmod accepts 360 or -720 but not 90.
    // NaN and infinity fail, as fmod yields NaN for infinity.
    return angle == 0.0f || (angle == std::trunc(angle) && std::fmod(angle, 360.0f) == 0.0f);
  };
  return scaleX == 1.0f && scaleY == 1.0f && whole(rotationX) && whole(rotationY) &&
         whole(rotationZ);
}

int32_t COriginPosMode::GetOffsetX(int32_t width) const {
  const int64_t w = width;  // -INT32_MIN does not fit
  switch (m_mode) {
    case 2:
    case 5:
    case 8:
      // A width of 5 gives -2, as the division drops the half before the sign is turned.
      return int32_t(std::clamp<int64_t>(-(w / 2), INT32_MIN, INT32_MAX));
    case 3:
    case 6:
    case 9:
      // Only a width of INT32_MIN needs the clamp and gives INT32_MAX.
      return int32_t(std::clamp<int64_t>(-w, INT32_MIN, INT32_MAX));
    default:
      return 0;
  }
}

int32_t COriginPosMode::GetOffsetY(int32_t height) const {
  const int64_t h = height;
  switch (m_mode) {
    case 4:
    case 5:
    case 6:
      return int32_t(std::clamp<int64_t>(-(h / 2), INT32_MIN, INT32_MAX));
    case 7:
    case 8:
    case 9:
      return int32_t(std::clamp<int64_t>(-h, INT32_MIN, INT32_MAX));
    default:
      return 0;
  }
}

bool CRect::Contains(int32_t px, int32_t py) const {
  // The far edges are outside: x 10 with width 5 covers 10 to 14, and a size of 0 or less contains
  // nothing.
  return m_x <= px && int64_t(px) < int64_t(m_x) + m_width && m_y <= py &&
         int64_t(py) < int64_t(m_y) + m_height;
}

bool CRect::operator==(const CRect& other) const {
  return m_x == other.m_x && m_y == other.m_y && m_width == other.m_width &&
         m_height == other.m_height;
}

CRect CRect::MakeVisible(int32_t w, int32_t h, const CRect& area) {
  // Both sizes must be 0 or less; a 0 x 20 area is still cut below.
  if (area.m_width <= 0 && area.m_height <= 0) return CRect(0, 0, w, h);
  const int32_t x = std::max(area.m_x, 0), y = std::max(area.m_y, 0);
  // With size 100 and wanted 50, start 80 leaves 20 and start 120 gives -20.
  auto cut = [](int64_t size, int64_t start, int64_t wanted) {
    const int64_t value = size < wanted + start ? size - start : wanted;
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  };
  return CRect(x, y, cut(w, x, area.m_width), cut(h, y, area.m_height));
}

}  // namespace partsengine
