// CCGSprite: the CG sprite (type 11) of a part state, one sprite of the sprite engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
  explicit CCGSprite(IPartsSpriteEngine* engine);
  ~CCGSprite() override;
  CCGSprite(const CCGSprite&) = delete;
  CCGSprite& operator=(const CCGSprite&) = delete;

  int32_t GetType() const override { return 11; }
  void SetZ(int32_t z) override;
  int32_t GetZCount() const override { return 1; }
  void CollectSurfaceNumbers(std::vector<int32_t>& list) const override;
  bool HasSurface() const override { return m_hasCG; }
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  bool CanRotate() const override { return false; }
  bool CanScale() const override { return false; }
  void ResetTime() override {}
  bool LoadCG(const std::string& name, int32_t variant) override;
  int32_t GetVariant() const override { return m_variant; }
  void ApplyDrawState(CGUIComponent& component, int32_t state, bool shown) override;
  bool NeedsApply() const override { return m_dirty; }

 private:
  IPartsSpriteEngine* m_engine;
  int32_t m_sprite = 0;
  std::string m_name;
  int32_t m_variant = 0;
  bool m_hasCG = false;
  bool m_dirty = true;
};

}  // namespace partsengine
