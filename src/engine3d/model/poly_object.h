// The drawable of a static model instance: meshes built from its model data, with one vertex and
// one index buffer, its placement, colours and switches.
#pragma once

#include <array>
#include <cstdint>

#include "engine3d/model/draw_material.h"
#include "engine3d/model/draw_mesh.h"
#include "engine3d/render/draw_instance.h"
#include "platform/matrix.h"
#include "platform/thread.h"

class IGraphEngine;
class IIndexBuffer;
class IVertexBuffer;

namespace murlengine {

class CDrawInstanceList;
class CPolyData;
class CShadowMap;
class CSplitShadowMap;
class CSurfaceTextureManager;

/* Counted under its own lock (count 1 at creation). Made only through the creation table; every
   operation the 3-D core calls is virtual. Create may run on the 3-D worker; everything else runs
   on the main thread. */
class CPolyObject : public CDrawInstance {
 public:
  CPolyObject();
  CPolyObject(const CPolyObject&) = delete;
  CPolyObject& operator=(const CPolyObject&) = delete;

  virtual int AddRef() { return m_counter.IncrementRef(); }
  // Deletes the object at 0.
  virtual int Release() {
    const int count = m_counter.DecrementRef();
    if (count <= 0) delete this;
    return count < 0 ? 0 : count;
  }
  // Builds the materials and meshes of the model; false with a reported cause.
  virtual bool Create(CPolyData* data, bool computeBounds, CSurfaceTextureManager* manager);
  // Lets go of the buffers, the model and the meshes; the object is empty again.
  void ReleaseResources();
  // The device buffers; built when both are made. False without a message.
  virtual bool CreateBuffers(IGraphEngine* engine);
  bool CreateVertexBuffer(IGraphEngine* engine);
  bool CreateIndexBuffer(IGraphEngine* engine);
  virtual void SetPlacement(const math::Vector3& position, const math::Matrix4& rotation,
                            const math::Vector3& scale);
  // The instance's three draw flags (receive shadow, cast shadow, third) and entry 2 of its
  // switch list (edge).
  virtual void SetSwitches(const uint8_t (&flags)[3], int32_t switch2);
  // Colour multiplier and addition; the alpha goes to the object and its meshes, the mesh value
  // (grayscale) to every mesh.
  virtual void SetColours(const std::array<float, 4>& multiply, const std::array<float, 4>& add,
                          float alpha, float meshValue);
  virtual bool Update(const math::Matrix4& view, const math::Matrix4& projection,
                      int32_t elapsedMs);
  virtual void PrepareDraw(bool depthPrepass);
  // Adds the meshes, not the object, to the frame's list while the object is ready.
  virtual void CollectDrawInstances(CDrawInstanceList& list);
  // Draws the casters into every map of the split owner in order.
  virtual bool DrawShadowMap(CSplitShadowMap* maps, IGraphEngine* engine);
  bool DrawShadowMap(CShadowMap* map, IGraphEngine* engine);

  bool Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) override;
  bool IsTranslucent() override;
  float GetDepth() override { return m_depth; }
  const void* GetSortTexture(int32_t selector) override;

  // Built, materials ready, and the vertex buffer made and filled.
  bool IsReady();
  const CMeshList& GetMeshList() const { return m_meshes; }
  const math::Matrix4& GetWorldMatrix() const { return m_world; }

 protected:
  ~CPolyObject() override;

 private:
  thread::CRefCounter m_counter;
  bool m_built = false;
  CPolyData* m_data = nullptr;  // one reference
  CMaterialList m_materials;
  CMeshList m_meshes;
  CDrawInstanceList m_meshDraws;  // the meshes, for drawing the object as one instance
  float m_position[3] = {0.0f, 0.0f, 0.0f};
  math::Matrix4 m_rotation;
  float m_scale[3] = {1.0f, 1.0f, 1.0f};
  float m_mulColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_addColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_alpha = 1.0f;
  float m_grayscale = 0.0f;
  float m_depth = 0.0f;
  IVertexBuffer* m_vertexBuffer = nullptr;  // one reference each
  IIndexBuffer* m_indexBuffer = nullptr;
  math::Matrix4 m_world;
  bool m_hasSecondSet = false;
  bool m_hasNormalMaps = false;
  bool m_hasThirdSet = false;
  bool m_receiveShadow = false;
  bool m_castShadow = false;
  bool m_switch3 = false;
  bool m_edge = false;
};

}  // namespace murlengine
