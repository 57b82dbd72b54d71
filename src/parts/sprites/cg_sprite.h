// CCGSprite: the CG sprite (type 11) of a part state, one sprite of the sprite engine held
// through a CLLSprite handle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/sprite.h"

namespace partsengine {

class CGUIComponent;
class IPartsSpriteEngine;

// A sprite that takes its drawing state from its part.
class ISpriteDrawState {
 public:
  // Place, alpha, colours and visibility of the part's state look.
  virtual void ApplyDrawState(CGUIComponent& component, int32_t state, bool shown) = 0;
  // True after a change of the sprite's own (a new CG) that the next frame must show.
  virtual bool NeedsApply() const = 0;
  virtual ~ISpriteDrawState() = default;
};

// The top-left corner of a w x h look of the part, placed by its origin mode (without rotation
// or scale).
void GetPlacedTopLeft(CGUIComponent& component, int32_t w, int32_t h, float& x, float& y);

class CCGSprite : public CSprite, public ISpriteCG, public ISpriteDrawState {
 public:
  explicit CCGSprite(IPartsSpriteEngine* engine) : m_sprite(engine) {}
  CCGSprite(const CCGSprite&) = delete;
  CCGSprite& operator=(const CCGSprite&) = delete;

  int32_t GetType() const override { return 11; }
  void SetZ(int32_t z) override { m_sprite.SetZ(z); }
  int32_t GetZCount() const override { return 1; }
  // The engine sprite's number, -1 before the first picture.
  void CollectSurfaceNumbers(std::vector<int32_t>& list) const override;
  bool HasSurface() const override { return m_sprite.HasSprite(); }
  // The whole CG, whatever the surface area; 0 without a sprite.
  int32_t GetWidth() const override { return m_sprite.GetWidth(); }
  int32_t GetHeight() const override { return m_sprite.GetHeight(); }
  bool CanRotate() const override { return true; }
  bool CanScale() const override { return true; }
  void ResetTime() override {}
  // Name, variant, then the surface area's x, y, width and height.
  bool SaveBinary(fileimage::CFileImageMaker& out) const override;
  // False when a field is missing or the CG cannot be loaded (the area is then not applied).
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) override;

  // Unchanged name and variant: true at once. An empty name releases the picture. A failed load
  // keeps the stored name and variant, so the same call later tries again.
  bool LoadCG(const std::string& name, int32_t variant) override;
  int32_t GetVariant() const override { return m_variant; }
  const std::string& GetCGName() const { return m_name; }
  // Stored only when all four are 0 or more.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  void GetSurfaceArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;

  void ApplyDrawState(CGUIComponent& component, int32_t state, bool shown) override;
  bool NeedsApply() const override { return m_changed; }

 private:
  CLLSprite m_sprite;
  std::string m_name;
  int32_t m_variant = 0;
  int32_t m_areaX = 0, m_areaY = 0, m_areaWidth = 0, m_areaHeight = 0;
  bool m_changed = true;
};

}  // namespace partsengine
