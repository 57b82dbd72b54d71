// Small value types every sprite kind and view shares: the float-to-int conversion (the
// platform's), the origin position modes and the integer rectangle with its visible-rectangle
// rule.
#pragma once

#include <cstdint>

#include "platform/float_convert.h"

namespace partsengine {

using platform::TruncateToInt;
// A 64-bit sum kept to the int32 range.
inline int32_t ClampToInt(int64_t value) {
  return int32_t(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

// Whether a part with these scales and angles (degrees) is placed plainly: both scales exactly 1
// and every angle a whole number of degrees that is a multiple of 360.
bool IsPlainTransform(float scaleX, float scaleY, float rotationX, float rotationY,
                      float rotationZ);

// Which point of a picture sits at the part's position, numbered 1-9 in reading order (1
// top-left, 5 centre, 9 bottom-right); any other value acts as 1. Halves truncate toward zero.
class COriginPosMode {
 public:
  explicit COriginPosMode(int32_t mode) : m_mode(mode) {}
  virtual ~COriginPosMode() = default;

  int32_t GetOffsetX(int32_t width) const;
  int32_t GetOffsetY(int32_t height) const;

 private:
  int32_t m_mode;
};

// x, y, width, height in pixels; as a surface area, (0, 0, 0, 0) is the whole surface.
class CRect {
 public:
  CRect() = default;
  CRect(int32_t x, int32_t y, int32_t width, int32_t height)
      : m_x(x), m_y(y), m_width(width), m_height(height) {}
  virtual ~CRect() = default;
  CRect(const CRect&) = default;
  CRect& operator=(const CRect&) = default;

  // x <= px < x + width and y <= py < y + height (sums in 64 bits).
  bool Contains(int32_t px, int32_t py) const;
  bool operator==(const CRect& other) const;

  /* The visible rectangle of a requested area on a w x h surface: an area with neither size
   * above 0 shows the whole surface; otherwise it is moved onto the surface without shrinking
   * and cut at the right and bottom edges, so an area beyond the surface gets a negative size
   * (nothing to show). */
  static CRect MakeVisible(int32_t w, int32_t h, const CRect& area);

  int32_t m_x = 0, m_y = 0, m_width = 0, m_height = 0;
};

}  // namespace partsengine
