// The sphere that shows a motion object's shadow volume while the scene asks for it.
#pragma once

#include "engine3d/model/collision/primitives.h"
#include "engine3d/model/sphere.h"
#include "engine3d/render/draw_instance.h"

namespace murlengine {

/* Owned by its instance view and made only through the creation table; every operation the 3-D
   core calls is virtual. The view makes its buffers while they are not made and places it from
   the motion object's bounding sphere every frame. Drawn last among the translucent drawables. */
class CMotionObjectShadowSphere : public CDrawInstance {
 public:
  CMotionObjectShadowSphere() = default;
  ~CMotionObjectShadowSphere() override = default;
  CMotionObjectShadowSphere(const CMotionObjectShadowSphere&) = delete;
  CMotionObjectShadowSphere& operator=(const CMotionObjectShadowSphere&) = delete;

  // Makes the sphere's buffers anew; false when the engine fails.
  virtual bool Create(IGraphEngine* engine) { return m_sphere.Create(engine); }
  virtual bool IsCreated() const { return m_sphere.IsCreated(); }
  // Places the sphere over the given volume; false when lost buffer contents cannot be written.
  virtual bool SetSphere(const CSphereVolume& volume) { return m_sphere.SetTransform(volume); }

  bool Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) override {
    return m_sphere.Draw(pass, renderer, engine);
  }
  bool IsTranslucent() override { return true; }
  float GetDepth() override { return -3.4028235e38f; }
  const void* GetSortTexture(int32_t) override { return nullptr; }

  const CSphere& GetSphere() const { return m_sphere; }

 private:
  CSphere m_sphere;
};

}  // namespace murlengine
