// The vertex writers.
#include "engine3d/render/write_vertex.h"

#include <cmath>
#include <cstring>

#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_mesh.h"

namespace murlengine {

namespace {

// Merges face corners into distinct write-vertices and lays them out as packed model vertices. Add
// looks each corner up in an index set ordered by Less and appends only what is new, so the
// numbers it returns serve as vertex indices; WriteVertices later walks the array in that same
// order and fetches positions, normals, tangents and weights from the model data. The corner
// pointers are borrowed, so that data must stay alive and unmoved while the list is in use.
const CPolyVertex& CornerOf(const CWriteVertex& vertex) {
  static const CPolyVertex s_missing;  // indices -1, zeros
  return vertex.m_corner ? *vertex.m_corner : s_missing;
}

// -1, 0 or 1; NaN equals NaN and lies above every number.
int CompareFloat(float a, float b) {
  // Two NaNs give 1 - 1 = 0, a NaN against 2.5 gives 1 - 0 = 1. Without this step both < tests
  // below would fail for a NaN and make it equal to every number, which breaks the set's ordering.
  const bool aNaN = std::isnan(a), bNaN = std::isnan(b);
  if (aNaN || bNaN) return int(aNaN) - int(bNaN);
  return a < b ? -1 : (b < a ? 1 : 0);
}

template <class T>
int Compare(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareCorners(const CPolyVertex& a, const CPolyVertex& b) {
  if (int c = Compare(a.m_vertex, b.m_vertex)) return c;
  if (int c = Compare(a.m_corner, b.m_corner)) return c;
  if (int c = Compare(a.m_colour, b.m_colour)) return c;
  if (int c = Compare(a.m_cornerByte, b.m_cornerByte)) return c;
  for (int set = 0; set < 3; ++set) {
    if (int c = CompareFloat(a.m_uv[set][0], b.m_uv[set][0])) return c;
    if (int c = CompareFloat(a.m_uv[set][1], b.m_uv[set][1])) return c;
  }
  return 0;
}

}  // namespace

bool CWriteVertex::Less(const CWriteVertex& other) const {
  if (int c = CompareCorners(CornerOf(*this), CornerOf(other))) return c < 0;
  // Length decides before content: {5} sorts before {1, 2}, though element order alone would put
  // it after.
  if (m_bones.size() != other.m_bones.size()) return m_bones.size() < other.m_bones.size();
  return m_bones < other.m_bones;
}

int32_t CWriteVertexList::Add(CWriteVertex vertex) {
  auto at = m_index.lower_bound(vertex);
  // lower_bound gives the first element not less than the vertex; if the vertex is not less than
  // it either, the two are equal.
  if (at != m_index.end() && !vertex.Less(m_vertices[size_t(*at)])) return *at;
  const auto index = int32_t(m_vertices.size());
  // The array must grow before the index enters the set, because the set's comparison reads
  // m_vertices at that index.
  m_vertices.push_back(std::move(vertex));
  m_index.emplace_hint(at, index);
  return index;
}

void CWriteVertexList::Clear() {
  m_index.clear();
  m_vertices.clear();
}

bool CWriteVertexList::WriteVertices(void* destination, const CPolyData& data,
                                     VertexFields fields) const {
  const auto& records = data.GetVertices();
  const auto& corners = data.GetCorners();
  const auto& tangents = data.GetTangents();
  auto* out = static_cast<uint8_t*>(destination);
  for (const CWriteVertex& vertex : m_vertices) {
    const CPolyVertex& corner = CornerOf(vertex);
    if (corner.m_vertex < 0 || size_t(corner.m_vertex) >= records.size() || corner.m_corner < 0 ||
        size_t(corner.m_corner) >= corners.size())
      return false;
    const CPolyVertexRecord& record = records[size_t(corner.m_vertex)];
    // Zeroed first, so every optional field skipped below is written as 0.
    ModelVertex v = {};
    std::memcpy(v.position, record.m_position, sizeof v.position);
    std::memcpy(v.normal, corners[size_t(corner.m_corner)].m_normal, sizeof v.normal);
    if (fields.tangent && size_t(corner.m_vertex) < tangents.size())
      std::memcpy(v.tangent, tangents[size_t(corner.m_vertex)].data(), sizeof v.tangent);
    v.colour0 = corner.m_colour;
    v.colour1 = fields.lapping ? uint32_t(corner.m_cornerByte) << 24 : 0xFFFFFFFFu;
    std::memcpy(v.uv1, corner.m_uv[0], sizeof v.uv1);
    if (fields.texCoord2) std::memcpy(v.uv2, corner.m_uv[1], sizeof v.uv2);
    if (fields.lapping) std::memcpy(v.uv3, corner.m_uv[2], sizeof v.uv3);
    // Needs both the skinned flag and weights in the record; otherwise the vertex follows its
    // first slot with weight 1.
    const bool weighted = fields.skinned && !record.m_weights.empty();
    if (!weighted) v.weights[0] = 1.0f;
    if (fields.skinned) {
      for (size_t i = 0; i < 4 && i < vertex.m_bones.size(); ++i)
        v.bones[i] = vertex.m_bones[i] < 0 ? 0 : uint8_t(vertex.m_bones[i]);
      for (size_t i = 0; weighted && i < 4 && i < record.m_weights.size(); ++i) {
        // A bone without a palette slot must not pull the vertex towards slot 0.
        const bool slotless = i < vertex.m_bones.size() && vertex.m_bones[i] < 0;
        v.weights[i] = slotless ? 0.0f : record.m_weights[i];
      }
    }
    // Copied as bytes, so the destination needs no particular alignment.
    std::memcpy(out, &v, sizeof v);
    out += sizeof v;
  }
  return true;
}

}  // namespace murlengine
