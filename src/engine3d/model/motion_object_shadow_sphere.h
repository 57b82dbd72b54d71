// The sphere that shows a motion object's shadow volume while the scene asks for it.
#pragma once

#include "engine3d/model/collision/primitives.h"
#include "engine3d/render/draw_instance.h"

namespace murlengine {

// Owned by its instance view and made only through the creation table; every operation the 3-D
// core calls is virtual. This base draws nothing yet.
class CMotionObjectShadowSphere : public CDrawInstance {
 public:
  CMotionObjectShadowSphere() = default;
  ~CMotionObjectShadowSphere() override = default;
  CMotionObjectShadowSphere(const CMotionObjectShadowSphere&) = delete;
  CMotionObjectShadowSphere& operator=(const CMotionObjectShadowSphere&) = delete;

  // Places the sphere over the given volume.
  virtual void SetSphere(const CSphereVolume&) {}

  bool Draw(int32_t, CRenderer*, IGraphEngine*) override { return true; }
  bool IsTranslucent() override { return true; }
  float GetDepth() override { return 0.0f; }
  const void* GetSortTexture(int32_t) override { return nullptr; }
};

}  // namespace murlengine
