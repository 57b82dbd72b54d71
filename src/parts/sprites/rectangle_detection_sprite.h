// CRectangleDetectionSprite: the rectangle hit-area sprite (type 17) of a part state. It draws
// nothing and owns no sprite-engine sprite. Its area is an upright rectangle that follows the
// part's place, origin, scale, turns and projection, or a free quadrilateral of four corners that
// follows the part's position only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/sprites/sprite_kind.h"

namespace partsengine {

class CRectangleDetectionSprite : public CUndrawnSpriteKind, public ISpriteHitArea {
 public:
  static constexpr int32_t kType = 17;

  int32_t GetType() const override { return kType; }
  // A hit area is never drawn, so it never reports a change.
  bool IsChanged() const override { return false; }
  // Quadrilateral: its two triangles around the truncated position. Rectangle: the size cut by
  // the surface area, placed plainly or as a projected quad. The pixel flag plays no part.
  bool HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) override;
  float GetOriginOffsetX(const SpriteTransform& transform) const override;
  float GetOriginOffsetY(const SpriteTransform& transform) const override;
  // Rectangle mode: the top-right corner's x and the bottom-left corner's y, truncated. Free
  // quadrilateral: the extent of the four corners.
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  // The mode, the eight corner values, then the surface area; values are stored as read.
  bool SaveBinary(fileimage::CFileImageMaker& out) const override;
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool DumpText(const std::string& prefix, std::string& out) const override;
  // "矩形モード" (on only for 1), the four corners as float pairs, then the area as read.
  bool LoadEX(void* context, const common::CEXReader& node, const std::string& prefix) override;
  // Stores the corners as given; the mode stays.
  void SetCorners(const float corners[8]) override;
  const float* GetCorners() const { return m_corners; }
  void SetRectangleMode(bool on) { m_rectangleMode = on; }
  bool IsRectangleMode() const { return m_rectangleMode; }
  // Stored as given, negative values too; a hit area is never drawn, so nothing is marked.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  void GetSurfaceArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;

 private:
  int32_t Extent(int axis) const;
  // The rectangle's width and height cut by the surface area.
  float CutWidth() const;
  float CutHeight() const;
  bool HitQuadrilateral(int32_t x, int32_t y, const SpriteTransform& transform) const;
  bool HitRectangle(int32_t x, int32_t y, const SpriteTransform& transform) const;

  // Top-left, top-right, bottom-left, bottom-right as (x, y), relative to the part's position.
  float m_corners[8] = {};
  bool m_rectangleMode = true;
  int32_t m_area[4] = {};  // x, y, width, height
};

}  // namespace partsengine
