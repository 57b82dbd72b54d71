/*
 * Builds the drawable form of one mesh's polygon faces and issues its draw calls. Create copies
 * the faces into write-vertices and, for skinned meshes, numbers the bones used into a palette.
 * AddVertices then passes the corners to a write-vertex list and records the index each receives,
 * from which the pack derives the vertex range both draw paths submit. Create has to come first,
 * because it resets that range and fills in the bone slots the list is handed.
 */
#include "engine3d/model/face_pack.h"

#include <algorithm>

#include "engine3d/model/collision/primitives.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_mesh.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/shadow_map.h"
#include "graphics/draw_param_block.h"
#include "iface/graph_engine.h"

namespace murlengine {

void CMatrixList::SetIdentity() {
  for (math::Matrix4& m : m_matrices) math::MatrixSetIdentity(m);
}

CFace::CFace(const CPolyFace& face) {
  for (int i = 0; i < 3; ++i) m_vertices[i] = CWriteVertex(&face.m_corners[i], {});
}

void CFace::AddVertices(CWriteVertexList& list) {
  for (int i = 0; i < 3; ++i) m_indices[i] = list.Add(m_vertices[i]);
}

// The old slots are dropped first, so a corner without a valid vertex record ends with no bones.
// With table[7] = 0 and table[3] = 1, a vertex on bones 3 and 7 gets slots 1, 0.
void CFace::SetBoneSlots(const int32_t* table, const CPolyData& data) {
  const std::vector<CPolyVertexRecord>& records = data.GetVertices();
  for (CWriteVertex& vertex : m_vertices) {
    vertex.m_bones.clear();
    if (!vertex.m_corner) continue;
    const int32_t record = vertex.m_corner->m_vertex;
    if (record < 0 || size_t(record) >= records.size()) continue;
    for (int32_t bone : records[size_t(record)].m_bones) {
      const bool inTable = bone >= 0 && bone < kBoneSlotTableSize;
      vertex.m_bones.push_back(inTable ? table[bone] : -1);
    }
  }
}

bool CFacePack::Create(const std::vector<CPolyFace>& faces, bool skinned,
                       const std::vector<int32_t>& usedBones, const CPolyData& data,
                       int32_t firstIndex) {
  Clear();
  m_faces.reserve(faces.size());
  for (const CPolyFace& face : faces) m_faces.emplace_back(face);
  // The size is taken before the insertion and a repeated bone inserts nothing, so slots stay
  // dense: 7, 3, 7 gives 7 slot 0 and 3 slot 1. The writes by slot below rely on this to stay in
  // bounds.
  for (int32_t bone : usedBones) m_palette.emplace(bone, int32_t(m_palette.size()));
  if (skinned) {
    m_indexList.m_indices.resize(m_palette.size());
    std::vector<int32_t> table(kBoneSlotTableSize, -1);
    for (const auto& [bone, slot] : m_palette) {
      m_indexList.m_indices[size_t(slot)] = bone;
      if (bone >= 0 && bone < kBoneSlotTableSize) table[size_t(bone)] = slot;
    }
    for (CFace& face : m_faces) face.SetBoneSlots(table.data(), data);
  }
  m_firstIndex = firstIndex;
  return true;
}

void CFacePack::Clear() {
  m_faces.clear();
  m_palette.clear();
  m_indexList.m_indices.clear();
  m_firstIndex = m_minimumVertex = m_vertexRange = 0;
}

void CFacePack::AddVertices(CWriteVertexList& list) {
  // Without faces the sentinels would survive and the range subtraction would overflow.
  if (m_faces.empty()) return;
  int32_t smallest = INT32_MAX, largest = INT32_MIN;
  for (CFace& face : m_faces) {
    face.AddVertices(list);
    for (int32_t index : face.m_indices) {
      smallest = std::min(smallest, index);
      largest = std::max(largest, index);
    }
  }
  m_minimumVertex = smallest;
  // Both ends count: indices 10 to 14 give minimum 10 and range 5.
  m_vertexRange = largest - smallest + 1;
}

void CFacePack::ExtendBounds(const CPolyData& data, CClipBox& box) const {
  const std::vector<CPolyVertexRecord>& records = data.GetVertices();
  for (const CFace& face : m_faces) {
    for (const CWriteVertex& vertex : face.m_vertices) {
      if (!vertex.m_corner) continue;
      const int32_t record = vertex.m_corner->m_vertex;
      if (record < 0 || size_t(record) >= records.size()) continue;
      const float* p = records[size_t(record)].m_position;
      // Minimum and maximum are tested independently, so a box that starts inverted takes both
      // from its first corner.
      if (p[0] < box.m_minX) box.m_minX = p[0];
      if (p[0] > box.m_maxX) box.m_maxX = p[0];
      if (p[1] < box.m_minY) box.m_minY = p[1];
      if (p[1] > box.m_maxY) box.m_maxY = p[1];
      if (p[2] < box.m_minZ) box.m_minZ = p[2];
      if (p[2] > box.m_maxZ) box.m_maxZ = p[2];
    }
  }
}

bool CFacePack::DrawFaces(IVertexBuffer* vertices) {
  return vertices && vertices->DrawIndexedTriangleList(0, m_minimumVertex, m_vertexRange,
                                                       m_firstIndex, int32_t(m_faces.size()));
}

bool CFacePack::Draw(CRenderer* renderer, CDrawParam* draw, IVertexBuffer* vertices) {
  // The draw parameters keep a pointer into this pack, so the pack must stay alive and in place
  // while they use it.
  if (draw->IsSkinned()) draw->m_matrixIndexList = &m_indexList;
  CShader* shader = renderer ? renderer->GetShader() : nullptr;
  if (!shader) return false;
  if (!shader->Begin(draw, &renderer->GetRenderParam(), &renderer->GetRenderConfig())) return false;
  return DrawFaces(vertices);
}

bool CFacePack::DrawShadowMap(CShadowMap* map, const math::Matrix4& world, IMatrixList* matrices,
                              IVertexBuffer* vertices, bool skinned, CDrawParam* draw) {
  if (!map || !map->DrawCaster(world, skinned, matrices, &m_indexList, draw)) return false;
  if (!DrawFaces(vertices)) return false;
  return map->EndCaster();
}

}  // namespace murlengine
