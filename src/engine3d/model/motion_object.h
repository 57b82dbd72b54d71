// The drawable of a boned model instance: its skinned meshes posed by the motion's bone
// matrices, its placement, colours, bounding sphere and shadow.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine3d/model/collision/primitives.h"
#include "engine3d/render/draw_instance.h"
#include "platform/matrix.h"
#include "platform/thread.h"

namespace murlengine {

class CPolyData;
class CSplitShadowMap;
class CSurfaceTextureManager;

/* Counted under its own lock (count 1 at creation). Made only through the creation table; every
   operation the 3-D core calls is virtual. Create may run on the 3-D worker; everything else runs
   on the main thread. This base holds no meshes yet: it draws nothing, its sphere is empty, and
   every operation succeeds. */
class CMotionObject : public CDrawInstance {
 public:
  CMotionObject() = default;
  CMotionObject(const CMotionObject&) = delete;
  CMotionObject& operator=(const CMotionObject&) = delete;

  virtual int AddRef() { return m_counter.IncrementRef(); }
  // Deletes the object at 0.
  virtual int Release() {
    const int count = m_counter.DecrementRef();
    if (count <= 0) delete this;
    return count < 0 ? 0 : count;
  }
  // Builds the skinned meshes of the model; the debug flag adds the debug normals.
  virtual bool Create(CPolyData*, bool /*debug*/, CSurfaceTextureManager*) { return true; }
  virtual bool CreateBuffers(IGraphEngine*) { return true; }
  // Angles about Y, X and Z in degrees.
  virtual void SetPlacement(const math::Vector3& /*position*/, const math::Vector3& /*angles*/,
                            const math::Vector3& /*scale*/) {}
  virtual void SetSphereRadius(float) {}
  // The instance's three draw flags (mesh, shadow, third) and entry 2 of its switch list.
  virtual void SetSwitches(const uint8_t (&/*flags*/)[3], int32_t /*switch2*/) {}
  virtual void SetColours(const std::array<float, 4>& /*multiply*/,
                          const std::array<float, 4>& /*add*/, float /*alpha*/,
                          float /*meshValue*/) {}
  // Whether the bind-pose (offset) matrices were given.
  virtual bool HasOffsetMatrices() { return m_hasOffsets; }
  virtual void SetOffsetMatrices(const std::vector<math::Matrix4>&) { m_hasOffsets = true; }
  virtual bool Update(const std::vector<math::Matrix4>& /*bones*/, const math::Matrix4& /*view*/,
                      const math::Matrix4& /*projection*/, int32_t /*elapsedMs*/,
                      float /*sphereMargin*/, int32_t /*shadowMode*/) {
    return true;
  }
  virtual void PrepareDraw() {}
  virtual CSphereVolume GetSphereVolume() { return {}; }
  virtual bool DrawShadowMap(CSplitShadowMap*, IGraphEngine*, int32_t /*shadowMode*/) {
    return true;
  }

  bool Draw(int32_t, CRenderer*, IGraphEngine*) override { return true; }
  bool IsTranslucent() override { return false; }
  float GetDepth() override { return 0.0f; }
  const void* GetSortTexture(int32_t) override { return nullptr; }

 protected:
  ~CMotionObject() override = default;

 private:
  thread::CRefCounter m_counter;
  bool m_hasOffsets = false;
};

}  // namespace murlengine
