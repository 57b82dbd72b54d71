// The rectangle hit-area sprite's size.
#include "parts/sprites/rectangle_detection_sprite.h"

#include <algorithm>

namespace partsengine {

void CRectangleDetectionSprite::SetCorners(const float corners[8]) {
  std::copy(corners, corners + 8, m_corners);
}

int32_t CRectangleDetectionSprite::Extent(int axis) const {
  const float a = m_corners[axis], b = m_corners[2 + axis], c = m_corners[4 + axis],
              d = m_corners[6 + axis];
  return static_cast<int32_t>(std::max({a, b, c, d}) - std::min({a, b, c, d}));
}

int32_t CRectangleDetectionSprite::GetWidth() const {
  return m_rectangleMode ? static_cast<int32_t>(m_corners[2]) : Extent(0);
}

int32_t CRectangleDetectionSprite::GetHeight() const {
  return m_rectangleMode ? static_cast<int32_t>(m_corners[5]) : Extent(1);
}

}  // namespace partsengine
