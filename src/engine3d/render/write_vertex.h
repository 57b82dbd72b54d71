// The vertex writers: the face corners of an object's meshes merged into distinct write-vertices
// (one index each) and written as 88-byte model vertices into a vertex buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace murlengine {

class CPolyData;
class CPolyVertex;

/* The model vertex, declared to the graph engine as the element codes 1-10. Colours are ARGB
   words; the device hands codes 4 and 5 to the programs as the bytes (b, g, r, a). */
#pragma pack(push, 1)
struct ModelVertex {
  float position[3];  // code 1: the vertex record's position
  float normal[3];    // code 2: the corner record's normal
  float tangent[3];   // code 3: the vertex record's tangent, or 0
  uint32_t colour0;   // code 4: the corner's colour as stored
  uint32_t colour1;   // code 5: lapping weight (corner byte << 24), or all bits set
  float uv1[2];       // code 6
  float uv2[2];       // code 7, or 0
  float uv3[2];       // code 8: the lapping coordinates, or 0
  uint8_t bones[4];   // code 9: palette slots, zero-filled
  float weights[4];   // code 10: zero-filled; 1, 0, 0, 0 without weights
};
#pragma pack(pop)
static_assert(sizeof(ModelVertex) == 88);
static_assert(offsetof(ModelVertex, normal) == 12 && offsetof(ModelVertex, tangent) == 24);
static_assert(offsetof(ModelVertex, colour0) == 36 && offsetof(ModelVertex, colour1) == 40);
static_assert(offsetof(ModelVertex, uv1) == 44 && offsetof(ModelVertex, uv2) == 52);
static_assert(offsetof(ModelVertex, uv3) == 60 && offsetof(ModelVertex, bones) == 68);
static_assert(offsetof(ModelVertex, weights) == 72);

inline constexpr int32_t kModelVertexCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
inline constexpr int32_t kModelVertexCodeCount = 10;

// One face corner as it reaches the vertex buffer, with the palette slots of its bones.
class CWriteVertex {
 public:
  CWriteVertex() = default;
  CWriteVertex(const CPolyVertex* corner, std::vector<int32_t> bones)
      : m_corner(corner), m_bones(std::move(bones)) {}
  virtual ~CWriteVertex() = default;
  CWriteVertex(const CWriteVertex&) = default;
  CWriteVertex& operator=(const CWriteVertex&) = default;
  CWriteVertex(CWriteVertex&&) noexcept = default;
  CWriteVertex& operator=(CWriteVertex&&) noexcept = default;

  /* A strict weak order: vertex index, corner index, colour, corner byte, the first two
     coordinate sets (u, v, u, v), the third set, then the bone slots (the shorter list first,
     else element by element). A missing corner reads as indices -1 and zeros. Coordinates equal
     under < are equal (so -0 and 0); a NaN equals a NaN and lies above every number, which keeps
     the order strict where plain < would not be. */
  bool Less(const CWriteVertex& other) const;

  const CPolyVertex* m_corner = nullptr;  // owned by the model data
  std::vector<int32_t> m_bones;           // palette slots; below 0: no slot
};

// Which optional parts of the model vertex are written.
struct VertexFields {
  bool texCoord2 = false;
  bool tangent = false;
  bool lapping = false;
  bool skinned = false;
};

/* The distinct write-vertices of one object in index order, and an ordered index over them:
   the set holds indices into the array, ordered by CWriteVertex::Less of the elements. */
class CWriteVertexList {
 public:
  CWriteVertexList() : m_index(IndexLess{&m_vertices}) {}
  virtual ~CWriteVertexList() = default;
  CWriteVertexList(const CWriteVertexList&) = delete;
  CWriteVertexList& operator=(const CWriteVertexList&) = delete;

  // The index of the equal write-vertex already held, else of the vertex appended.
  int32_t Add(CWriteVertex vertex);
  void Clear();

  size_t GetCount() const { return m_vertices.size(); }
  const CWriteVertex& GetAt(size_t index) const { return m_vertices[index]; }

  /* Writes every write-vertex in index order, 88 bytes each, into the destination (which holds
     GetCount() × 88 bytes). False when a corner names a vertex or corner record the data lacks
     (the vertices before it are written). A bone slot below 0 writes slot 0 with weight 0. */
  bool WriteVertices(void* destination, const CPolyData& data, VertexFields fields) const;

 private:
  struct IndexLess {
    using is_transparent = void;
    const std::vector<CWriteVertex>* vertices;
    bool operator()(int32_t a, int32_t b) const {
      return (*vertices)[size_t(a)].Less((*vertices)[size_t(b)]);
    }
    bool operator()(const CWriteVertex& a, int32_t b) const {
      return a.Less((*vertices)[size_t(b)]);
    }
    bool operator()(int32_t a, const CWriteVertex& b) const {
      return (*vertices)[size_t(a)].Less(b);
    }
  };

  std::vector<CWriteVertex> m_vertices;
  std::set<int32_t, IndexLess> m_index;
};

// The screen sprite's scope object while it writes its vertices; it holds nothing.
class CWriteVB {
 public:
  CWriteVB() = default;
  virtual ~CWriteVB() = default;
};

}  // namespace murlengine
