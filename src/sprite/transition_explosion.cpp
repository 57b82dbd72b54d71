// The polygon explosion.
#include "sprite/transition_explosion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "platform/random.h"

namespace viewtrans {

namespace {

// Each level splits a triangle into four: three levels give 64 pieces for each half of the view.
constexpr int kSubdivisionDepth = 3;

// The pieces' shapes, spins and speeds all draw from this shared generator, three numbers for each
// split and three for each triangle, so adding or reordering a call changes everything drawn after
// it.
int32_t NextRandom() { return math::GlobalRand15().Next(); }

// How far, in pixels, each piece reaches past its edges: above the rasteriser's sub-pixel step,
// far below anything visible.
constexpr float kSeamPixels = 1.0f / 32.0f;

// A split point between about a quarter and three quarters along an edge.
float SplitFactor() { return float((NextRandom() & 127) - 64) / 255.0f + 0.5f; }

}  // namespace

bool CDXTransitionPolyExplosion::Create(IGraphEngine* engine, int32_t width, int32_t height) {
  // AddTriangle only appends, so without this a second Create would pile new pieces on the old
  // ones.
  Destroy();
  if (!engine) return false;
  m_width = width, m_height = height;
  m_projection = PerspectiveProjection(kNear, kFar);
  math::Matrix4 inverse;
  if (!math::MatrixInverse(m_projection, inverse)) return false;
  // The view's top-left corner just before the far plane gives the card's depth and extents.
  const float corner[4] = {-1.0f, 1.0f, 0.999f, 1.0f};
  float card[4];
  Transform4(corner, inverse, card);
  // Undoes the perspective: the inverse projection yields a homogeneous point, and x, y and z hold
  // view-space values only after division by w.
  if (card[3] != 0.0f && card[3] != 1.0f)
    for (int i = 0; i < 3; ++i) card[i] /= card[3];
  const float c = card[0], d = card[1];
  m_depth = card[2];
  // The card is 2 * |c| units wide across width pixels, so one pixel is 2 * |c| / width units; the
  // larger of the two axes is taken so that the cover suffices in both. An empty view gets no
  // cover instead of a division by zero.
  m_seam =
      width > 0 && height > 0
          ? kSeamPixels * 2.0f * std::max(std::fabs(c) / float(width), std::fabs(d) / float(height))
          : 0.0f;

  // The two halves meet on the diagonal from the top-right to the bottom-left corner. Together
  // they give 128 triangles, hence 384 model vertices.
  Subdivide({c, d, 0, 0}, {-c, d, 1, 0}, {c, -d, 0, 1}, kSubdivisionDepth);
  Subdivide({-c, d, 1, 0}, {-c, -d, 1, 1}, {c, -d, 0, 1}, kSubdivisionDepth);

  const std::array<TransformedVertex, 4> quad =
      FullScreenQuad(HalfPixelShift(engine), width, height);
  if (!m_quad.Create(engine, 4, kTransformedCodes, int32_t(std::size(kTransformedCodes)), 0) ||
      !WriteVertices(m_quad.Get(), m_quad.VertexCount(), quad.data(), 4, sizeof(TransformedVertex)))
    return false;
  const int32_t vertexCount = int32_t(m_triangles.size()) * 3;
  m_vertices.resize(size_t(vertexCount));
  return m_model.Create(engine, vertexCount, kModelCodes, int32_t(std::size(kModelCodes)), 1);
}

// The depth, seam and projection keep their old values here; Create computes them again before it
// subdivides.
bool CDXTransitionPolyExplosion::Destroy() {
  m_quad.Release();
  m_model.Release();
  m_triangles.clear();
  m_vertices.clear();
  m_width = m_height = 0;
  return true;
}

// Picks one split point on each edge and recurses into the three corner pieces and the middle one,
// each listed in the parent's winding order. Texture coordinates are interpolated with the same
// factor as positions, so the picture stays undistorted across the cuts.
void CDXTransitionPolyExplosion::Subdivide(const Point& a, const Point& b, const Point& c,
                                           int depth) {
  if (depth <= 0) {
    AddTriangle(a, b, c);
    return;
  }
  auto between = [](const Point& from, const Point& to, float f) {
    return Point{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f,
                 from.u + (to.u - from.u) * f, from.v + (to.v - from.v) * f};
  };
  const float r1 = SplitFactor();
  const float r2 = SplitFactor();
  const float r3 = SplitFactor();
  const Point ab = between(a, b, r1), bc = between(b, c, r2), ca = between(c, a, r3);
  Subdivide(a, ab, ca, depth - 1);
  Subdivide(ab, b, bc, depth - 1);
  Subdivide(bc, c, ca, depth - 1);
  Subdivide(ab, bc, ca, depth - 1);
}

// Stores the corners relative to the centroid, so that a rotation turns the piece about its own
// centre and a later translation puts it back in place.
void CDXTransitionPolyExplosion::AddTriangle(const Point& a, const Point& b, const Point& c) {
  Triangle t{};
  t.centreX = (a.x + b.x + c.x) / 3.0f;
  t.centreY = (a.y + b.y + c.y) / 3.0f;
  t.centreZ = 0.0f;
  const Point* points[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    Triangle::Corner& corner = t.corners[i];
    corner.local = {points[i]->x - t.centreX, points[i]->y - t.centreY, 0.0f};
    corner.current = corner.local;
    corner.u = points[i]->u, corner.v = points[i]->v;
    const float reach = std::hypot(corner.local.x, corner.local.y);
    // Scaling by 1 + seam / reach moves the corner outward by exactly the seam: with a reach of 2
    // and a seam of 0.01 the factor is 1.005 and the new reach 2.01. A corner on the centre has no
    // direction to grow in and keeps 1.
    corner.grow = reach > 0.0f ? 1.0f + m_seam / reach : 1.0f;
  }
  t.centreU = (a.u + b.u + c.u) / 3.0f;
  t.centreV = (a.v + b.v + c.v) / 3.0f;
  // The spins and the speed are totals reached at progress 1, not rates per frame. A spin of 720
  // has turned 180 degrees at progress 0.5, where the squared progress is 0.25.
  t.spinY = 4 * (180 - NextRandom() % 360);
  t.spinX = 4 * (180 - NextRandom() % 360);
  t.zSpeed = -1000 - NextRandom() % 2000;
  m_triangles.push_back(t);
}

// Computes each position from the resting corners instead of adding to the last frame, so frames
// may skip or repeat progress values freely. Squaring progress makes the pieces start slowly and
// speed up.
void CDXTransitionPolyExplosion::MoveTriangles(float progress) {
  const float q = progress * progress;
  for (Triangle& t : m_triangles) {
    math::Matrix4 m, step;
    math::MatrixIdentity(m);
    math::MatrixRotationY(step, q * float(t.spinY));
    math::MatrixMultiplyInPlace(m, step);
    math::MatrixRotationX(step, q * float(t.spinX));
    math::MatrixMultiplyInPlace(m, step);
    // The translation is multiplied in after both rotations; placed before them, it would swing
    // the piece around the view's axis instead of spinning it on the spot.
    math::MatrixIdentity(step);
    step.m[3][0] = t.centreX;
    step.m[3][1] = t.centreY;
    // zSpeed is negative, so depth falls as q grows: at -2000 and progress 0.5 the piece is 500
    // units nearer.
    step.m[3][2] = m_depth - q * float(-t.zSpeed);
    math::MatrixMultiplyInPlace(m, step);
    for (Triangle::Corner& corner : t.corners) {
      const math::Vector3 grown = {corner.local.x * corner.grow, corner.local.y * corner.grow,
                                   corner.local.z * corner.grow};
      math::Vector3TransformCoord(corner.current, grown, m);
    }
  }
}

bool CDXTransitionPolyExplosion::Draw(IGraphEngine* engine, IRenderTexture* scene,
                                      IRenderTexture* snapshot, float progress) {
  if (!engine) return false;
  MoveTriangles(progress);
  size_t n = 0;
  // The texture coordinates move out from the centre by the same factor as the positions, so the
  // extra rim shows the neighbouring part of the picture and not a stretched one. Create sized
  // m_vertices at three per triangle, which keeps n in range.
  for (const Triangle& t : m_triangles)
    for (const Triangle::Corner& corner : t.corners)
      m_vertices[n++] = MakeModelVertex(corner.current.x, corner.current.y, corner.current.z,
                                        t.centreU + (corner.u - t.centreU) * corner.grow,
                                        t.centreV + (corner.v - t.centreV) * corner.grow);
  if (!WriteVertices(m_model.Get(), m_model.VertexCount(), m_vertices.data(),
                     int32_t(m_vertices.size()), sizeof(ModelVertex)))
    return false;
  // The new scene has to go down first, because the pieces of the old one are drawn over it.
  if (!DrawTexturedStrip(engine, scene, 0, false, m_quad.Get())) return false;
  const ModelView camera{kNear, kFar, &m_projection, m_width, m_height};
  return DrawModel(engine, snapshot, camera, m_model.Get(), ModelPrimitive::kList);
}

}  // namespace viewtrans
