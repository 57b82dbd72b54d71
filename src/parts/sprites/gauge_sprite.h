// CHGaugeSprite and CVGaugeSprite: the gauge sprites (types 14 and 15) of a part state. A gauge
// shows its CG cut to numerator / denominator: the horizontal one its left part, the vertical one
// its bottom part. The two share everything but the cut's direction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/geometry.h"
#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/sprite.h"

namespace partsengine {

class IPartsSpriteEngine;

class CGaugeSprite : public CSprite, public ISpriteGauge {
 public:
  CGaugeSprite(const CGaugeSprite&) = delete;
  CGaugeSprite& operator=(const CGaugeSprite&) = delete;

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  int32_t GetZCount() const override { return 1; }
  bool IsChanged() const override { return m_changed; }
  void ClearChanged() override { m_changed = false; }
  void SetTransform(const SpriteTransform& transform) override;
  void SetZ(int32_t z) override { m_sprite.SetZ(z); }
  void SetShow(bool show) override { m_sprite.SetShow(show); }
  void SetAlpha(int32_t alpha) override { m_sprite.SetAlpha(alpha); }
  void SetDrawFilter(int32_t filter) override { m_sprite.SetDrawFilter(filter); }
  void SetAlphaClipper(int32_t number) override { m_sprite.SetAlphaClipper(number); }
  void SetAddColor(int32_t r, int32_t g, int32_t b) override { m_sprite.SetAddColor(r, g, b); }
  void SetMultiplyColor(int32_t r, int32_t g, int32_t b) override {
    m_sprite.SetMultiplyColor(r, g, b);
  }
  void SetTextureFilter(int32_t filter, bool mipmap) override {
    m_sprite.SetTextureFilter(filter, mipmap);
  }
  bool HasSurface() const override { return m_sprite.HasSprite(); }
  int32_t GetSurfaceNumber() const override { return m_sprite.GetNumber(); }
  void CollectSurfaceNumbers(std::vector<int32_t>& list) const override {
    list.push_back(m_sprite.GetNumber());
  }
  // The transform (which makes the cut), then the low-level sprite's test.
  bool HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) override;
  // The origin follows the whole visible rectangle, the cut not taken into account.
  float GetOriginOffsetX(const SpriteTransform& transform) const override;
  float GetOriginOffsetY(const SpriteTransform& transform) const override;
  // The whole CG; 0 without a sprite.
  int32_t GetWidth() const override { return m_sprite.GetWidth(); }
  int32_t GetHeight() const override { return m_sprite.GetHeight(); }
  void Update(int32_t) override {}
  void ResetTime() override {}
  bool CanRotate() const override { return true; }
  bool CanScale() const override { return true; }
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
      : m_sprite(engine), m_direction(direction) {}

 private:
  CRect GetVisibleRect() const;

  int m_refCount = 1;
  CLLSprite m_sprite;
  Direction m_direction;
  std::string m_name;
  float m_numerator = 100.0f, m_denominator = 100.0f;
  CRect m_area;
  bool m_changed = true;
};

class CHGaugeSprite : public CGaugeSprite {
 public:
  explicit CHGaugeSprite(IPartsSpriteEngine* engine)
      : CGaugeSprite(engine, Direction::kHorizontal) {}
  int32_t GetType() const override { return 14; }
};

class CVGaugeSprite : public CGaugeSprite {
 public:
  explicit CVGaugeSprite(IPartsSpriteEngine* engine) : CGaugeSprite(engine, Direction::kVertical) {}
  int32_t GetType() const override { return 15; }
};

}  // namespace partsengine
