// CRectangleDetectionSprite: the rectangle hit-area sprite (type 17) of a part state. It draws
// nothing and owns no sprite-engine sprite; its size is what the part's hit test covers.
#pragma once

#include <cstdint>
#include <vector>

#include "parts/sprites/sprite.h"

namespace partsengine {

class CRectangleDetectionSprite : public CSprite, public ISpriteHitArea {
 public:
  int32_t GetType() const override { return 17; }
  void SetZ(int32_t) override {}
  int32_t GetZCount() const override { return 1; }
  void CollectSurfaceNumbers(std::vector<int32_t>&) const override {}
  bool HasSurface() const override { return true; }
  // Rectangle mode: the top-right corner's x and the bottom-left corner's y, truncated. Free
  // quadrilateral: the extent of the four corners.
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  bool CanRotate() const override { return true; }
  bool CanScale() const override { return true; }
  void ResetTime() override {}
  // The mode, the eight corner values, then the surface area; values are stored as read.
  bool SaveBinary(fileimage::CFileImageMaker& out) const override;
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) override;
  // Stores the corners as given; the mode stays.
  void SetCorners(const float corners[8]) override;
  void SetRectangleMode(bool on) { m_rectangleMode = on; }

 private:
  int32_t Extent(int axis) const;

  // Top-left, top-right, bottom-left, bottom-right as (x, y), relative to the part's position.
  float m_corners[8] = {};
  bool m_rectangleMode = true;
  int32_t m_area[4] = {};  // x, y, width, height
};

}  // namespace partsengine
