// Line lists and debug normals.
#include "engine3d/render/line_list_view.h"

#include <cstring>
#include <limits>

#include "engine3d/core/math3d.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/write_vertex.h"
#include "graphics/draw_param_block.h"
#include "iface/graph_engine.h"

namespace murlengine {

namespace {

// Turns lists of lines and skinned-model normals into vertex buffers of coloured point pairs and
// draws them as line lists. Both classes work in the same order: make the buffer, fill it under a
// lock, and draw it later through the renderer with lighting off. A line list sizes its buffer
// inside Build and picks its draw pass from the depth flags stored there. The normals need Create
// before Build, since Build fails without a buffer.
constexpr int32_t kLockable = 1;
constexpr float kNormalLength = 0.015f;
constexpr uint32_t kNormalStart = 0xFFFF0000u;  // red
constexpr uint32_t kNormalEnd = 0xFF00FF00u;    // green

// Two vertices an item, or false when that many do not fit a buffer's count.
bool VertexCountFor(size_t items, int32_t& count) {
  // Tested before doubling, so the product cannot overflow int32: 1073741823 items pass and give
  // 2147483646 vertices, one more is refused.
  if (items > size_t(std::numeric_limits<int32_t>::max() / 2)) return false;
  count = int32_t(items * 2);
  return true;
}

ModelVertex LineVertex(float x, float y, float z, uint32_t colour) {
  ModelVertex v{};
  v.position[0] = x;
  v.position[1] = y;
  v.position[2] = z;
  v.colour0 = colour;
  v.colour1 = 0xFFFFFFFFu;
  return v;
}

// The row vector times the upper 3 x 3 of m.
math::Vector3 Rotate(const float* n, const math::Matrix4& m) {
  // Row 3 of the matrix, which moves a point, is left out: a normal has a direction but no place.
  const auto& r = m.m;
  return {n[0] * r[0][0] + n[1] * r[1][0] + n[2] * r[2][0],
          n[0] * r[0][1] + n[1] * r[1][1] + n[2] * r[2][1],
          n[0] * r[0][2] + n[1] * r[1][2] + n[2] * r[2][2]};
}

struct Skinned {
  math::Vector3 position;
  math::Vector3 normal;
};

// One bone moves the corner directly; several blend by weight; a bone the palette does not hold
// adds nothing, so a corner without a usable bone stays at the origin with a zero normal.
Skinned SkinCorner(const CPolyCornerRecord& corner, const CPolyVertexRecord& vertex,
                   const std::vector<math::Matrix4>& palette) {
  Skinned out;
  const auto bone = [&palette](int32_t b) -> const math::Matrix4* {
    return b >= 0 && size_t(b) < palette.size() ? &palette[size_t(b)] : nullptr;
  };
  const math::Vector3 p{vertex.m_position[0], vertex.m_position[1], vertex.m_position[2]};
  // A single bone counts in full: its weight is not looked at, even when one is stored.
  if (vertex.m_bones.size() == 1) {
    if (const math::Matrix4* m = bone(vertex.m_bones[0])) {
      out.normal = Vector3Normalize(Rotate(corner.m_normal, *m));
      math::Vector3TransformCoord(out.position, p, *m);
    }
    return out;
  }
  for (size_t k = 0; k < vertex.m_bones.size(); ++k) {
    const math::Matrix4* m = bone(vertex.m_bones[k]);
    if (!m) continue;
    // A bone without a stored weight counts as 0. The weights are used as they stand, not scaled
    // to a sum of 1: 0.75 and 0.25 on x values 2 and 6 give 1.5 + 1.5 = 3.
    const float w = k < vertex.m_weights.size() ? vertex.m_weights[k] : 0.0f;
    const math::Vector3 n = Vector3Normalize(Rotate(corner.m_normal, *m));
    math::Vector3 q;
    math::Vector3TransformCoord(q, p, *m);
    out.normal = {out.normal.x + w * n.x, out.normal.y + w * n.y, out.normal.z + w * n.z};
    out.position = {out.position.x + w * q.x, out.position.y + w * q.y, out.position.z + w * q.z};
  }
  // Unit normals that point different ways blend to less than length 1, so the sum is normalised
  // again; the debug lines would otherwise shrink at such corners.
  out.normal = Vector3Normalize(out.normal);
  return out;
}

}  // namespace

uint32_t MultiplyARGB(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  // One byte at a time. The largest product, 255 × 255 = 65025, fits easily, and 255 is neutral:
  // 0x80 by 0xFF stays 0x80, while 0x80 by 0x80 gives 16384 / 255 = 64.
  for (int shift = 0; shift < 32; shift += 8)
    out |= (((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu) / 255u) << shift;
  return out;
}

/* ===== line lists ===== */

CLineListView::~CLineListView() {
  if (m_buffer) m_buffer->Release();
}

bool CLineListView::Build(const std::vector<CLine>& lines, const std::array<float, 4>& colour,
                          bool depthTest, bool depthWrite, IGraphEngine* engine) {
  if (lines.empty()) {
    // Draw tests this count, so the old contents stay in the buffer unseen. The next list with
    // lines differs from 0 and makes the buffer's storage anew.
    m_lineCount = 0;
    return true;
  }
  int32_t vertexCount = 0;
  if (!VertexCountFor(lines.size(), vertexCount)) return false;
  const int32_t n = vertexCount / 2;
  if (n != m_lineCount) {
    if (!m_buffer && engine) m_buffer = engine->CreateVertexBuffer();
    if (!m_buffer) return false;
    if (!m_buffer->CreateDynamic(vertexCount, kModelVertexCodes, kModelVertexCodeCount,
                                 kLockable)) {
      // The buffer is gone: the next build makes it again whatever its count.
      m_lineCount = 0;
      return false;
    }
    m_lineCount = n;
  }
  if (!m_buffer) return false;
  const uint32_t c = ColorToARGB(colour[0], colour[1], colour[2], colour[3]);
  auto* out = static_cast<uint8_t*>(m_buffer->Lock());
  if (!out) return false;
  for (const CLine& line : lines)
    for (const CPoint& end : line.m_points) {
      const ModelVertex v = LineVertex(end.x, end.y, end.z, MultiplyARGB(c, end.color));
      std::memcpy(out, &v, sizeof v);
      out += sizeof v;
    }
  if (!m_buffer->Unlock()) return false;
  // Stored after the upload succeeded: a build that fails earlier leaves the flags, and with them
  // the draw pass, as they were.
  m_depthTest = depthTest;
  m_depthWrite = depthWrite;
  return true;
}

bool CLineListView::Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) {
  const int32_t ownPass = m_depthTest || m_depthWrite ? kPassOpaque : kPassLines;
  // The wrong pass, an empty list or a buffer without contents is no error: the caller gets true
  // and nothing is drawn.
  if (pass != ownPass || m_lineCount == 0 || !m_buffer || !m_buffer->IsCreated() ||
      !m_buffer->IsFilled())
    return true;
  if (!renderer || !engine) return false;
  CDrawParam draw;
  draw.m_lighting = false;
  engine->SetDepthTest(m_depthTest);
  engine->SetDepthWrite(m_depthWrite);
  engine->SetBlendMode(0);
  return m_buffer->Bind() && renderer->BeginDraw(&draw) && m_buffer->DrawLineList();
}

/* ===== debug normals ===== */

CDebugNormal::~CDebugNormal() {
  if (m_buffer) m_buffer->Release();
}

bool CDebugNormal::Create(int32_t count, IGraphEngine* engine) {
  // Create may be called again: the old reference goes back first and m_filled is cleared, so Draw
  // does nothing until a Build has filled the new buffer.
  if (m_buffer) m_buffer->Release();
  m_buffer = nullptr;
  m_filled = false;
  if (count <= 0) return true;
  int32_t vertexCount = 0;
  if (!engine || !VertexCountFor(size_t(count), vertexCount)) return false;
  m_buffer = engine->CreateVertexBuffer();
  return m_buffer &&
         m_buffer->CreateDynamic(vertexCount, kModelVertexCodes, kModelVertexCodeCount, kLockable);
}

bool CDebugNormal::Build(const std::vector<math::Matrix4>& palette, const CPolyData& data) {
  if (!m_buffer) return false;
  const std::vector<CPolyCornerRecord>& corners = data.GetCorners();
  const std::vector<CPolyVertexRecord>& vertices = data.GetVertices();
  if (corners.empty()) return true;
  // A buffer of 200 vertices has room for 100 corners; the loop stops there and so stays inside
  // the locked memory.
  const size_t room = size_t(m_buffer->GetVertexCount() / 2);
  auto* out = static_cast<uint8_t*>(m_buffer->Lock());
  if (!out) return false;
  for (size_t i = 0; i < corners.size() && i < room; ++i) {
    const CPolyCornerRecord& corner = corners[i];
    static const CPolyVertexRecord kNoVertex;
    // A corner with a vertex index out of range uses an empty record. Its pair is still written,
    // so later corners keep their places in the buffer.
    const bool known = corner.m_vertex >= 0 && size_t(corner.m_vertex) < vertices.size();
    const Skinned s =
        SkinCorner(corner, known ? vertices[size_t(corner.m_vertex)] : kNoVertex, palette);
    const math::Vector3& p = s.position;
    // With the length 0.015, a corner at (1, 0, 0) with the normal (0, 1, 0) gets its green end at
    // (1, 0.015, 0).
    const ModelVertex ends[2] = {
        LineVertex(p.x, p.y, p.z, kNormalStart),
        LineVertex(p.x + s.normal.x * kNormalLength, p.y + s.normal.y * kNormalLength,
                   p.z + s.normal.z * kNormalLength, kNormalEnd)};
    std::memcpy(out, ends, sizeof ends);
    out += sizeof ends;
  }
  // Draw depends on this flag, so a failed unlock hides the lines.
  m_filled = m_buffer->Unlock();
  return m_filled;
}

bool CDebugNormal::Draw(CRenderer* renderer, IGraphEngine* engine, const math::Matrix4& world) {
  if (!m_filled || !m_buffer || !m_buffer->IsCreated()) return true;
  if (!renderer || !engine) return false;
  CDrawParam draw;
  draw.m_lighting = false;
  // The stored vertices carry the palette's transform alone; the world matrix is applied on top at
  // draw time, so moving the model needs no new Build.
  draw.SetWorldMatrix(world);
  for (float& add : draw.m_addColor) add = 1.0f;
  engine->SetDepthTest(true);
  engine->SetDepthWrite(true);
  return m_buffer->Bind() && renderer->BeginDraw(&draw) && m_buffer->DrawLineList();
}

}  // namespace murlengine
