// The rectangle hit-area sprite's size and record.
#include "parts/sprites/rectangle_detection_sprite.h"

#include <algorithm>

#include "parts/core/geometry.h"

namespace partsengine {

int CRectangleDetectionSprite::Release() {
  if (--m_refCount > 0) return m_refCount;
  delete this;
  return 0;
}

float CRectangleDetectionSprite::GetOriginOffsetX(const SpriteTransform& t) const {
  return t.x + float(COriginPosMode(t.originMode).GetOffsetX(GetWidth()));
}

float CRectangleDetectionSprite::GetOriginOffsetY(const SpriteTransform& t) const {
  return t.y + float(COriginPosMode(t.originMode).GetOffsetY(GetHeight()));
}

bool CRectangleDetectionSprite::HitTest(int32_t x, int32_t y, const SpriteTransform& t,
                                        bool /*pixelTest*/) {
  const float left = GetOriginOffsetX(t), top = GetOriginOffsetY(t);
  return float(x) >= left && float(y) >= top && float(x) < left + float(GetWidth()) &&
         float(y) < top + float(GetHeight());
}

void CRectangleDetectionSprite::SetCorners(const float corners[8]) {
  std::copy(corners, corners + 8, m_corners);
}

int32_t CRectangleDetectionSprite::Extent(int axis) const {
  const float a = m_corners[axis], b = m_corners[2 + axis], c = m_corners[4 + axis],
              d = m_corners[6 + axis];
  return TruncateToInt(std::max({a, b, c, d}) - std::min({a, b, c, d}));
}

int32_t CRectangleDetectionSprite::GetWidth() const {
  return m_rectangleMode ? TruncateToInt(m_corners[2]) : Extent(0);
}

int32_t CRectangleDetectionSprite::GetHeight() const {
  return m_rectangleMode ? TruncateToInt(m_corners[5]) : Extent(1);
}

bool CRectangleDetectionSprite::SaveBinary(fileimage::CFileImageMaker& out) const {
  out.WriteBool(m_rectangleMode);
  for (float value : m_corners) out.WriteFloat(value);
  for (int32_t value : m_area) out.WriteInt(value);
  return true;
}

// Each field is stored as soon as it is read, as the record's other readers do. Corners come
// from saved data here, so the sizes above convert them without leaving the int32 range.
bool CRectangleDetectionSprite::LoadBinary(int32_t /*version*/, fileimage::CFileImageAnalyser& in) {
  if (!in.ReadBool(m_rectangleMode)) return false;
  for (float& value : m_corners)
    if (!in.ReadFloat(value)) return false;
  for (int32_t& value : m_area)
    if (!in.ReadInt(value)) return false;
  return true;
}

}  // namespace partsengine
