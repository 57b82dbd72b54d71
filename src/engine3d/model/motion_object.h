// The drawable of a boned model instance: its skinned meshes posed by the motion's bone
// matrices, its placement, colours, bounding sphere and shadow.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine3d/model/collision/primitives.h"
#include "engine3d/model/draw_material.h"
#include "engine3d/model/draw_mesh.h"
#include "engine3d/model/face_pack.h"
#include "engine3d/render/billboard.h"
#include "engine3d/render/line_list_view.h"
#include "platform/matrix.h"

class IGraphEngine;
class IIndexBuffer;
class IVertexBuffer;

namespace murlengine {

class CMotionData;
class CPolyData;
class CShadowMap;
class CSplitShadowMap;
class CSurfaceTextureManager;

// Diagonal (value, value, value, 1).
math::Matrix4 MatrixScalingUniform(float value);
// The element codes of the model vertex, 1 to 10 in order.
void GetModelVertexElements(std::vector<int32_t>& out);

/* Counted under its own lock (count 1 at creation). Made only through the creation table; every
   operation the 3-D core calls is virtual. Create may run on the 3-D worker; everything else runs
   on the main thread. Until its buffers exist it draws nothing, and every per-frame call
   succeeds without effect. */
class CMotionObject : public CCountedDrawInstance {
 public:
  CMotionObject();

  // Builds the materials and skinned meshes of the model, one identity palette matrix per bone;
  // the debug flag adds the normal lines. False with a reported cause.
  virtual bool Create(CPolyData* data, bool debug, CSurfaceTextureManager* manager);
  // Lets go of the buffers, the model, the meshes and the palette; the object is empty again.
  void Reset();
  // The vertex and index buffers (none for a model without vertices), then the normal lines.
  // False without a message.
  virtual bool CreateBuffers(IGraphEngine* engine);
  bool CreateVertexBuffer(IGraphEngine* engine);
  bool CreateIndexBuffer(IGraphEngine* engine);

  // Angles about Y, X and Z in degrees.
  virtual void SetPlacement(const math::Vector3& position, const math::Vector3& angles,
                            const math::Vector3& scale);
  virtual void SetSphereRadius(float radius) { m_sphereRadius = radius; }
  // The instance's three draw flags (receive shadow, cast shadow, third) and entry 2 of its
  // switch list (edge).
  virtual void SetSwitches(const uint8_t (&flags)[3], int32_t switch2);
  /* The instance's colour multiplier and addition, alpha and grayscale, combined with the
     motion's material keys at its frame and written into every mesh: the object keys scale the
     colour and alpha and add to the addition, then each mesh's own keys apply over that, and
     each mesh takes its texture frame. Without motion data the instance's values stand alone
     and every texture frame is 0. */
  virtual void SetColours(const std::array<float, 4>& multiply, const std::array<float, 4>& add,
                          float alpha, float meshValue, const CMotionData* motion, float frame);
  // The bind-pose (offset) matrices, one per bone; set once by the view.
  virtual bool HasOffsetMatrices() { return m_offsetsSet; }
  virtual void SetOffsetMatrices(const std::vector<math::Matrix4>& matrices);

  /* One frame: the palette from the bone matrices when they number the palette's size (else it
     keeps its matrices), the world matrix, the depth, the root position and the bounding sphere
     (zero without the cast-shadow switch; shadow mode above 2: the box around the bone origins
     grown by the margin; else a sphere of the sphere radius standing under the root bone). */
  virtual bool Update(const std::vector<math::Matrix4>& bones, const math::Matrix4& view,
                      const math::Matrix4& projection, int32_t elapsedMs, float sphereMargin,
                      int32_t shadowMode);
  // Hands the meshes this frame's switches, matrices and buffers.
  virtual void PrepareDraw();
  virtual CSphereVolume GetSphereVolume() { return m_sphere; }
  // Draws into every map of the split owner in order.
  virtual bool DrawShadowMap(CSplitShadowMap* maps, IGraphEngine* engine, int32_t shadowMode);
  // Shadow mode above 2: the skinned meshes; else the map's disc under the root bone.
  bool DrawShadowMap(CShadowMap* map, IGraphEngine* engine, int32_t shadowMode);

  bool Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) override;
  bool IsTranslucent() override;
  float GetDepth() override { return m_depth; }
  const void* GetSortTexture(int32_t selector) override;

  // Scaling x RotationY x RotationX x RotationZ x Translation of the placement.
  math::Matrix4 GetWorldMatrix() const;
  // Built, materials ready, and the vertex buffer made and filled.
  bool IsReady();
  const std::vector<math::Matrix4>& GetPalette() const { return m_palette.m_matrices; }
  const math::Vector3& GetRootPosition() const { return m_rootPosition; }
  const CMeshList& GetMeshList() const { return m_meshes; }

 protected:
  ~CMotionObject() override;

 private:
  void UpdatePalette(const std::vector<math::Matrix4>& bones);
  CSphereVolume ComputeBoneBoundingSphere(const std::vector<math::Matrix4>& bones,
                                          float margin) const;
  bool BindBuffers();

  bool m_built = false;
  CPolyData* m_data = nullptr;  // one reference
  CMaterialList m_materials;
  CMeshList m_meshes;
  CDrawInstanceList m_meshDraws;  // the meshes, for drawing the object as one instance
  math::Vector3 m_position;
  math::Vector3 m_angles;
  math::Vector3 m_scale{1.0f, 1.0f, 1.0f};
  float m_depth = 0.0f;
  IVertexBuffer* m_vertexBuffer = nullptr;  // one reference each
  IIndexBuffer* m_indexBuffer = nullptr;
  math::Matrix4 m_world;
  int32_t m_rootBone = -1;
  math::Vector3 m_rootPosition;
  std::vector<math::Matrix4> m_offsets;
  bool m_offsetsSet = false;
  CMatrixList m_palette;
  bool m_hasSecondSet = false;
  bool m_hasNormalMaps = false;
  bool m_receiveShadow = false;
  bool m_castShadow = false;
  bool m_switch3 = false;
  bool m_edge = false;
  float m_sphereRadius = 0.5f;
  bool m_debugNormals = false;
  CDebugNormal m_normalLines;
  CSphereVolume m_sphere;
};

}  // namespace murlengine
