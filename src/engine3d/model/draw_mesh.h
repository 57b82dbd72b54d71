// Draw meshes: the drawable form of one polygon mesh (its material, face pack, colours and
// texture state), drawn pass by pass as a draw instance of its own, and the list of an object's
// meshes with the one vertex list they share.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/model/collision/primitives.h"
#include "engine3d/model/face_pack.h"
#include "engine3d/render/draw_instance.h"
#include "engine3d/render/write_vertex.h"

class IGraphEngine;
class IIndexBuffer;
class IVertexBuffer;

namespace murlengine {

class CMaterial;
class CMaterialList;
class CMotionData;
class CPolyMesh;

class CMesh : public CDrawInstance {
 public:
  CMesh() = default;
  ~CMesh() override = default;
  CMesh(const CMesh&) = delete;
  CMesh& operator=(const CMesh&) = delete;

  bool Create(CMaterial* material, CMaterial* lapping, const std::vector<CPolyFace>& faces,
              int32_t firstIndex, const CPolyData& data, bool skinned, const CPolyMesh* mesh);

  bool Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) override;
  // The alpha flag, or alpha not exactly 1 (a NaN alpha is translucent).
  bool IsTranslucent() override { return m_alphaFlag || !(m_alpha == 1.0f); }
  float GetDepth() override { return m_depth; }
  const void* GetSortTexture(int32_t selector) override;

  bool WantsPass(int32_t pass) const;
  bool DrawShadowMap(CShadowMap* map, const math::Matrix4& world, IMatrixList* matrices,
                     IVertexBuffer* vertices);
  void UpdateUVScroll(float elapsedMs);

  const CPolyMesh* GetPolyMesh() const { return m_polyMesh; }
  CFacePack& GetFacePack() { return m_facePack; }
  const CMaterial* GetMaterial() const { return m_material; }
  const CMaterial* GetLappingMaterial() const { return m_lapping; }
  bool IsOpaque() const { return !m_alphaFlag && m_alpha == 1.0f; }

  std::string m_name;
  bool m_hasSecondSet = false;
  bool m_hasNormalMap = false;
  bool m_hasThirdSet = false;
  bool m_skinned = false;
  bool m_lighting = true;
  bool m_noMakeShadow = false;
  bool m_env = false;
  bool m_alphaFlag = false;
  float m_centre[3] = {0.0f, 0.0f, 0.0f};
  float m_depth = 0.0f;
  bool m_hasBounds = false;
  CClipBox m_box;
  float m_mulColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_addColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_alpha = 0.0f;
  float m_grayscale = 0.0f;
  int32_t m_textureFrame = 0;
  bool m_bumpSwitch = false, m_shadowSwitch = false, m_edgeSwitch = false;
  const math::Matrix4* m_world = nullptr;  // the object's
  IMatrixList* m_matrixList = nullptr;
  IIndexBuffer* m_indexBuffer = nullptr;  // not owned
  IVertexBuffer* m_vertexBuffer = nullptr;
  float m_scroll[2] = {0.0f, 0.0f};
  bool m_depthPrePass = false;

 private:
  void SetupTextures(CDrawParam& draw, int32_t pass) const;
  void SetupColours(CDrawParam& draw, int32_t pass) const;

  const CPolyMesh* m_polyMesh = nullptr;  // owned by the model data
  CFacePack m_facePack;
  CMaterial* m_material = nullptr;  // not owned
  CMaterial* m_lapping = nullptr;
};

class CMeshList {
 public:
  CMeshList() = default;
  virtual ~CMeshList() = default;
  CMeshList(const CMeshList&) = delete;
  CMeshList& operator=(const CMeshList&) = delete;

  // False with a reported cause; the meshes made before the failure stay.
  bool Create(const CPolyData& data, const CMaterialList& materials, bool skinned,
              bool computeBounds);
  // Deletes the meshes and forgets their vertices.
  void Clear();
  bool ComputeBounds(const CPolyData& data);
  void ComputeCentres(const CPolyData& data);
  // Depth of each centre under m: z / w, or z itself when w is exactly 0 or 1.
  void ComputeDepths(const math::Matrix4& m);
  void UpdateUVScroll(float elapsedMs);
  int32_t IndexCount() const;
  void WriteIndices16(uint16_t* destination) const;
  void WriteIndices32(uint32_t* destination) const;
  // Puts every face's indices into a new static buffer in *buffer, releasing the one it held;
  // 32-bit indices once a vertex lies past 65,535. False when the engine makes none.
  bool CreateIndexBuffer(IGraphEngine* engine, IIndexBuffer** buffer) const;
  bool CanCastShadow() const;
  bool HasPass(int32_t pass) const;
  void CollectDrawInstances(CDrawInstanceList& list);
  void SetupDraw(bool bump, bool shadow, bool edge, const math::Matrix4* world,
                 IMatrixList* matrices, IIndexBuffer* indices, IVertexBuffer* vertices,
                 bool depthPrePass);
  bool DrawShadowMap(CShadowMap* map, const math::Matrix4& world, IMatrixList* matrices,
                     IVertexBuffer* vertices);

  /* A motion's material keys at a frame, looked up by each mesh's name. Without motion data, or
     when the motion keys no mesh in that respect, every mesh takes the default (texture frame 0);
     a mesh the motion does not key takes the default too. */
  // Colour multiplier: the key times the default, component by component.
  void ApplyMulDiffuse(const std::array<float, 4>& colour, const CMotionData* data, float frame);
  // Colour addition: the key plus the default.
  void ApplyAddAmbient(const std::array<float, 4>& colour, const CMotionData* data, float frame);
  // Alpha: the key times the default.
  void ApplyMulAlpha(const CMotionData* data, float alpha, float frame);
  // Texture frame: the governing key's index.
  void ApplyTextureAnime(const CMotionData* data, float frame);

  const std::vector<std::unique_ptr<CMesh>>& GetMeshes() const { return m_meshes; }
  const CWriteVertexList& GetVertexList() const { return m_vertices; }

 private:
  std::vector<std::unique_ptr<CMesh>> m_meshes;
  CWriteVertexList m_vertices;
};

// The depth of a point under m with the rule of the mesh depths.
float PointDepth(const float point[3], const math::Matrix4& m);

}  // namespace murlengine
