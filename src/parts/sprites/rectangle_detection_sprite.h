// CRectangleDetectionSprite: the rectangle hit-area sprite (type 17) of a part state. It draws
// nothing and owns no sprite-engine sprite; its size is what the part's hit test covers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/sprites/sprite.h"

namespace partsengine {

class CRectangleDetectionSprite : public CSprite, public ISpriteHitArea {
 public:
  int AddRef() override { return ++m_refCount; }
  int Release() override;
  int32_t GetType() const override { return 17; }
  int32_t GetZCount() const override { return 1; }
  bool IsChanged() const override { return false; }
  void ClearChanged() override {}
  // It draws nothing: the draw state has nowhere to go.
  void SetTransform(const SpriteTransform&) override {}
  void SetZ(int32_t) override {}
  void SetShow(bool) override {}
  void SetAlpha(int32_t) override {}
  void SetDrawFilter(int32_t) override {}
  void SetAlphaClipper(int32_t) override {}
  void SetAddColor(int32_t, int32_t, int32_t) override {}
  void SetMultiplyColor(int32_t, int32_t, int32_t) override {}
  void SetTextureFilter(int32_t, bool) override {}
  bool HasSurface() const override { return true; }
  int32_t GetSurfaceNumber() const override { return -1; }
  void CollectSurfaceNumbers(std::vector<int32_t>&) const override {}
  // The width x height rectangle placed by the origin mode, unscaled and unturned.
  bool HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) override;
  float GetOriginOffsetX(const SpriteTransform& transform) const override;
  float GetOriginOffsetY(const SpriteTransform& transform) const override;
  // Rectangle mode: the top-right corner's x and the bottom-left corner's y, truncated. Free
  // quadrilateral: the extent of the four corners.
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  bool CanRotate() const override { return true; }
  bool CanScale() const override { return true; }
  void Update(int32_t) override {}
  void ResetTime() override {}
  // The mode, the eight corner values, then the surface area; values are stored as read.
  bool SaveBinary(fileimage::CFileImageMaker& out) const override;
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool DumpText(const std::string&, std::string&) const override { return true; }
  bool LoadEX(void*, const common::CEXReader&, const std::string&) override { return true; }
  // Stores the corners as given; the mode stays.
  void SetCorners(const float corners[8]) override;
  void SetRectangleMode(bool on) { m_rectangleMode = on; }

 private:
  int32_t Extent(int axis) const;

  int m_refCount = 1;
  // Top-left, top-right, bottom-left, bottom-right as (x, y), relative to the part's position.
  float m_corners[8] = {};
  bool m_rectangleMode = true;
  int32_t m_area[4] = {};  // x, y, width, height
};

}  // namespace partsengine
