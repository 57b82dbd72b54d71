// Face packs: the faces of one drawable mesh with the bone palette they need, and the bone lists
// the graph engine reads at draw time (palette slot -> bone index -> bone matrix).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine3d/render/write_vertex.h"
#include "graphics/draw_param.h"

class CDrawParam;
class IVertexBuffer;

namespace murlengine {

class CClipBox;
class CPolyData;
class CPolyFace;
class CRenderer;
class CShadowMap;

// Bone indices are looked up in a table of this many entries; others have no palette slot.
inline constexpr int32_t kBoneSlotTableSize = 1024;

class CMatrixIndexList : public IMatrixIndexList {
 public:
  int32_t GetCount() override { return int32_t(m_indices.size()); }
  int32_t GetIndex(int32_t slot) override {
    return slot >= 0 && size_t(slot) < m_indices.size() ? m_indices[size_t(slot)] : 0;
  }

  std::vector<int32_t> m_indices;  // bone index per palette slot
};

class CMatrixList : public IMatrixList {
 public:
  int32_t GetCount() override { return int32_t(m_matrices.size()); }
  const math::Matrix4* GetMatrix(int32_t index) override {
    return index >= 0 && size_t(index) < m_matrices.size() ? &m_matrices[size_t(index)] : nullptr;
  }
  void SetIdentity();

  std::vector<math::Matrix4> m_matrices;
};

// One polygon face: a write-vertex per corner and the vertex index each one got (-1 before).
class CFace {
 public:
  CFace() = default;
  explicit CFace(const CPolyFace& face);
  virtual ~CFace() = default;
  CFace(const CFace&) = default;
  CFace& operator=(const CFace&) = default;

  void AddVertices(CWriteVertexList& list);
  /* Gives each corner the palette slots of its vertex's bones, in the vertex's order; a bone
     outside the table (or one that matched nothing) gets -1, which writes slot 0 with weight 0. */
  void SetBoneSlots(const int32_t* table, const CPolyData& data);

  CWriteVertex m_vertices[3];
  int32_t m_indices[3] = {-1, -1, -1};
};

class CFacePack {
 public:
  CFacePack() = default;
  virtual ~CFacePack() = default;
  CFacePack(const CFacePack&) = default;
  CFacePack& operator=(const CFacePack&) = default;

  // The faces' write-vertices point into faces, which must outlive the pack (the model's data).
  bool Create(const std::vector<CPolyFace>& faces, bool skinned,
              const std::vector<int32_t>& usedBones, const CPolyData& data, int32_t firstIndex);
  void Clear();
  void AddVertices(CWriteVertexList& list);
  // Widens the box by every corner position with strict comparisons.
  void ExtendBounds(const CPolyData& data, CClipBox& box) const;
  bool Draw(CRenderer* renderer, CDrawParam* draw, IVertexBuffer* vertices);
  bool DrawShadowMap(CShadowMap* map, const math::Matrix4& world, IMatrixList* matrices,
                     IVertexBuffer* vertices, bool skinned, CDrawParam* draw);

  int32_t GetFaceCount() const { return int32_t(m_faces.size()); }
  const std::vector<CFace>& GetFaces() const { return m_faces; }
  CMatrixIndexList& GetIndexList() { return m_indexList; }
  int32_t GetFirstIndex() const { return m_firstIndex; }
  int32_t GetMinimumVertex() const { return m_minimumVertex; }
  int32_t GetVertexRange() const { return m_vertexRange; }

 private:
  bool DrawFaces(IVertexBuffer* vertices);

  std::vector<CFace> m_faces;
  std::map<int32_t, int32_t> m_palette;  // bone index -> palette slot
  CMatrixIndexList m_indexList;
  int32_t m_firstIndex = 0;
  int32_t m_minimumVertex = 0;
  int32_t m_vertexRange = 0;
};

}  // namespace murlengine
