// The sphere drawable.
#include "engine3d/model/sphere.h"

#include <cmath>
#include <cstring>

#include "engine3d/core/math3d.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/write_vertex.h"
#include "graphics/draw_param_block.h"
#include "iface/graph_engine.h"

namespace murlengine {

namespace {

// Ring vertices plus the two poles; six indices a quad of the bands and caps.
int32_t VertexCount(int32_t rings, int32_t segments) { return (rings - 2) * segments + 2; }
// At 16 by 16 that is 13 bands of 32 triangles plus two caps of 16 each: 448 triangles, or 1344
// indices. FillIndices must write exactly this many.
int32_t IndexCount(int32_t rings, int32_t segments) { return (rings - 2) * segments * 6; }

// On a unit sphere centred on the origin the position is also the outward direction, so
// normalising it gives the normal. The vertex starts zeroed, so fields not set here are still
// defined when its bytes are copied.
ModelVertex SphereVertex(const math::Vector3& position) {
  ModelVertex v{};
  v.position[0] = position.x;
  v.position[1] = position.y;
  v.position[2] = position.z;
  const math::Vector3 n = Vector3Normalize(position);
  v.normal[0] = n.x;
  v.normal[1] = n.y;
  v.normal[2] = n.z;
  v.colour0 = CSphere::kColour;
  v.colour1 = 0xFFFFFFFFu;
  return v;
}

}  // namespace

CSphere::CSphere() { math::MatrixIdentity(m_world); }

CSphere::~CSphere() { ReleaseBuffers(); }

// Clearing the pointers lets Create and the destructor both call this at any time, even when
// nothing was made.
void CSphere::ReleaseBuffers() {
  if (m_indices) m_indices->Release();
  if (m_vertices) m_vertices->Release();
  m_indices = nullptr;
  m_vertices = nullptr;
  m_created = false;
}

// The vertex buffer comes first because FillIndices reads its vertex count. A failure keeps what
// was made so far with m_created false; the next Create or the destructor releases it.
bool CSphere::Create(IGraphEngine* engine) {
  ReleaseBuffers();
  m_rings = kRings;
  m_segments = kSegments;
  if (!engine) return false;
  m_vertices = engine->CreateVertexBuffer();
  if (!m_vertices ||
      !m_vertices->CreateDynamic(VertexCount(m_rings, m_segments), kModelVertexCodes,
                                 kModelVertexCodeCount, 0) ||
      !FillVertices())
    return false;
  m_indices = engine->CreateIndexBuffer();
  if (!m_indices || !m_indices->CreateDynamic(IndexCount(m_rings, m_segments), false) ||
      !FillIndices())
    return false;
  m_created = true;
  return true;
}

// North pole, the rings from north to south (segment 0 on +z, turning towards +x), south pole.
bool CSphere::FillVertices() {
  auto* out = static_cast<uint8_t*>(m_vertices->Lock());
  if (!out) return false;
  const auto put = [&out](const ModelVertex& v) {
    std::memcpy(out, &v, sizeof v);
    out += sizeof v;
  };
  put(SphereVertex({0.0f, 1.0f, 0.0f}));
  for (int32_t i = 1; i <= m_rings - 2; ++i) {
    // The ring's height is the pole's y turned about z by the ring's angle.
    math::Matrix4 turn;
    // With 16 rings the step is 180 / 15 = 12 degrees, so i runs from 12 to 168 degrees and the
    // poles are left to the two separate vertices.
    math::MatrixRotationZ(turn, float(i) / float(m_rings - 1) * 180.0f);
    math::Vector3 pole{0.0f, 1.0f, 0.0f};
    math::Vector3TransformCoord(pole, pole, turn);
    const float y = pole.y;
    // The ring's radius follows from rho² + y² = 1; at 12 degrees y is about 0.978 and rho about
    // 0.208.
    const float rho = std::sqrt(1.0f - y * y);
    for (int32_t j = 0; j < m_segments; ++j) {
      // The last two factors turn degrees into radians. Segment 4 of 16 is at 90 degrees, which is
      // +x.
      const float phi = float(j) * 360.0f / float(m_segments) * 3.1415927f * 0.0055555557f;
      put(SphereVertex({rho * std::sin(phi), y, rho * std::cos(phi)}));
    }
  }
  put(SphereVertex({0.0f, -1.0f, 0.0f}));
  return m_vertices->Unlock();
}

bool CSphere::FillIndices() {
  auto* out = static_cast<uint16_t*>(m_indices->Lock());
  if (!out) return false;
  const int32_t s = m_segments;
  const auto triangle = [&out](int32_t a, int32_t b, int32_t c) {
    *out++ = uint16_t(a);
    *out++ = uint16_t(b);
    *out++ = uint16_t(c);
  };
  // The modulo closes the ring: for k = 15 the triangle is 0, 16, 1.
  for (int32_t k = 0; k < s; ++k) triangle(0, k + 1, (k + 1) % s + 1);
  for (int32_t j = 0; j <= m_rings - 4; ++j)
    for (int32_t k = 0; k < s; ++k) {
      const int32_t a = j * s + 1, b = (j + 1) * s + 1, next = (k + 1) % s;
      triangle(a + k, b + k, b + next);
      triangle(a + k, b + next, a + next);
    }
  // 226 vertices give last = 209, the first vertex of the southernmost ring, and 225 for the south
  // pole.
  const int32_t v = m_vertices->GetVertexCount();
  const int32_t last = v - s - 1;
  // The ring is walked backwards here so that these triangles wind the same way as the others when
  // seen from outside.
  for (int32_t k = 0; k < s; ++k) triangle(last + (k + 1) % s, last + k, v - 1);
  return m_indices->Unlock();
}

// If a refill fails, the world matrix keeps its former value.
bool CSphere::SetTransform(const CSphereVolume& sphere) {
  if (m_vertices && !m_vertices->IsFilled() && !FillVertices()) return false;
  if (m_indices && !m_indices->IsFilled() && !FillIndices()) return false;
  const float r = sphere.m_radius;
  MatrixMultiply(m_world, MatrixScaling({r, r, r}), MatrixTranslation(sphere.m_center));
  return true;
}

bool CSphere::Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) {
  // Another pass or an unfinished sphere counts as success, since there is nothing to draw.
  if (!m_vertices || !m_indices || pass != kPassTranslucent || !m_created) return true;
  if (!renderer || !engine) return false;
  CDrawParam draw;
  draw.SetWorldMatrix(m_world);
  engine->SetBlendMode(1);
  engine->SetDepthTest(true);
  // Depth testing lets nearer geometry hide the sphere, while leaving depth unwritten keeps this
  // see-through surface from hiding what is drawn after it.
  engine->SetDepthWrite(false);
  draw.m_alpha = 0.5f;
  if (!renderer->BeginDraw(&draw)) return false;
  if (!m_vertices->Bind() || !m_indices->Bind()) return false;
  return m_vertices->DrawIndexedTriangleList(0, 0, m_vertices->GetVertexCount(), 0,
                                             m_indices->GetIndexCount() / 3);
}

}  // namespace murlengine
