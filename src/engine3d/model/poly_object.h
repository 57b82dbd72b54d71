// The drawable of a static model instance: meshes built from its model data, with one vertex and
// one index buffer, its placement, colours and switches.
#pragma once

#include <array>
#include <cstdint>

#include "platform/matrix.h"
#include "platform/thread.h"

class IGraphEngine;

namespace murlengine {

class CDrawInstanceList;
class CPolyData;
class CSplitShadowMap;
class CSurfaceTextureManager;

/* Counted under its own lock (count 1 at creation). Made only through the creation table; every
   operation the 3-D core calls is virtual. Create may run on the 3-D worker; everything else runs
   on the main thread. This base holds no meshes yet: it builds, updates and draws nothing, and
   every operation succeeds. */
class CPolyObject {
 public:
  CPolyObject() = default;
  CPolyObject(const CPolyObject&) = delete;
  CPolyObject& operator=(const CPolyObject&) = delete;

  virtual int AddRef() { return m_counter.IncrementRef(); }
  // Deletes the object at 0.
  virtual int Release() {
    const int count = m_counter.DecrementRef();
    if (count <= 0) delete this;
    return count < 0 ? 0 : count;
  }
  // Builds the meshes of the model.
  virtual bool Create(CPolyData*, bool /*computeBounds*/, CSurfaceTextureManager*) { return true; }
  // The device buffers.
  virtual bool CreateBuffers(IGraphEngine*) { return true; }
  virtual void SetPlacement(const math::Vector3& /*position*/, const math::Matrix4& /*rotation*/,
                            const math::Vector3& /*scale*/) {}
  // The instance's three draw flags (mesh, shadow, third) and entry 2 of its switch list.
  virtual void SetSwitches(const uint8_t (&/*flags*/)[3], int32_t /*switch2*/) {}
  // Colour multiplier and addition; the alpha goes to the object and its meshes, the mesh value
  // to every mesh.
  virtual void SetColours(const std::array<float, 4>& /*multiply*/,
                          const std::array<float, 4>& /*add*/, float /*alpha*/,
                          float /*meshValue*/) {}
  virtual bool Update(const math::Matrix4& /*view*/, const math::Matrix4& /*projection*/,
                      int32_t /*elapsedMs*/) {
    return true;
  }
  virtual void PrepareDraw(bool /*depthPrepass*/) {}
  // Adds the meshes to the frame's list.
  virtual void CollectDrawInstances(CDrawInstanceList&) {}
  virtual bool DrawShadowMap(CSplitShadowMap*, IGraphEngine*) { return true; }

 protected:
  virtual ~CPolyObject() = default;

 private:
  thread::CRefCounter m_counter;
};

}  // namespace murlengine
