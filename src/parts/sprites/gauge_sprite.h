// CHGaugeSprite and CVGaugeSprite: the gauge sprites (types 14 and 15) of a part state. A gauge
// shows its CG cut to numerator / denominator: the horizontal one its left part, the vertical one
// its bottom part. The two share everything but the cut's direction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/geometry.h"
#include "parts/sprites/sprite_kind.h"

namespace partsengine {

class IPartsSpriteEngine;

class CGaugeSprite : public CHandleSpriteKind, public ISpriteGauge {
 public:
  void SetTransform(const SpriteTransform& transform) override;
  // The transform (which makes the cut), then the low-level sprite's test.
  bool HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) override;
  // The origin follows the whole visible rectangle, the cut not taken into account.
  float GetOriginOffsetX(const SpriteTransform& transform) const override;
  float GetOriginOffsetY(const SpriteTransform& transform) const override;
  // The whole CG; 0 without a sprite.
  int32_t GetWidth() const override { return m_sprite.GetWidth(); }
  int32_t GetHeight() const override { return m_sprite.GetHeight(); }
  // Name, numerator, denominator, then the area's x, y, width and height.
  bool SaveBinary(fileimage::CFileImageMaker& out) const override;
  // False for a short record or a CG that cannot be loaded (the area stays applied then).
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool DumpText(const std::string& prefix, std::string& out) const override;
  // "サーフェイスエリア", "ＣＧ名" (false when it cannot be loaded), "分母", "分子".
  bool LoadEX(void* context, const common::CEXReader& node, const std::string& prefix) override;

  // An unchanged name answers true at once; an empty one releases the picture; a failed load
  // stores nothing.
  bool SetCGName(const std::string& name);
  const std::string& GetCGName() const { return m_name; }
  // Stored, with the changed flag, when either differs (a NaN always does).
  void SetValue(float numerator, float denominator);
  void SetGaugeValues(float numerator, float denominator) override {
    SetValue(numerator, denominator);
  }
  float GetNumerator() const { return m_numerator; }
  float GetDenominator() const { return m_denominator; }
  // Any values, negative ones too; the changed flag only when one differs.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  void GetSurfaceArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;

 protected:
  enum class Direction { kHorizontal, kVertical };
  CGaugeSprite(IPartsSpriteEngine* engine, Direction direction)
      : CHandleSpriteKind(engine), m_direction(direction) {}

 private:
  CRect GetVisibleRect() const;

  Direction m_direction;
  std::string m_name;
  float m_numerator = 100.0f, m_denominator = 100.0f;
  CRect m_area;
};

class CHGaugeSprite : public CGaugeSprite {
 public:
  static constexpr int32_t kType = 14;

  explicit CHGaugeSprite(IPartsSpriteEngine* engine)
      : CGaugeSprite(engine, Direction::kHorizontal) {}
  int32_t GetType() const override { return kType; }
};

class CVGaugeSprite : public CGaugeSprite {
 public:
  static constexpr int32_t kType = 15;

  explicit CVGaugeSprite(IPartsSpriteEngine* engine) : CGaugeSprite(engine, Direction::kVertical) {}
  int32_t GetType() const override { return kType; }
};

}  // namespace partsengine
