// The shadow map.
#include "engine3d/render/shadow_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine3d/core/error_queue.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/render/write_vertex.h"
#include "graphics/draw_param_block.h"
#include "graphics/murl_shader_param.h"
#include "graphics/render_param_block.h"
#include "iface/graph_engine.h"
#include "platform/codepage.h"

namespace murlengine {

namespace {

// Draws shadow casters as seen from the light into a float target, and computes the matrices that
// carry world points into that target and its texture space. After Create, a light matrix has to
// be built before the casters are drawn, because DrawCaster reads the stored view and projection.
// A pass then runs from Begin through DrawCaster, the draw and EndCaster for each caster to
// Finish, which closes the target and blurs it. The matrices act on row vectors: products read
// left to right and row 3 holds the translation.
constexpr int32_t kPointFilter = 0;
constexpr int32_t kTargetFormat = 3;  // two 16-bit float channels
constexpr int32_t kBlurTaps = 5;
constexpr int32_t kAlphaCut = 192;
constexpr int32_t kDebugSize = 128;
constexpr float kFloatMax = 3.4028235e38f;

math::Vector3 Cross(const math::Vector3& a, const math::Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

math::Vector3 Transform(const math::Vector3& p, const math::Matrix4& m) {
  math::Vector3 out;
  math::Vector3TransformCoord(out, p, m);
  return out;
}

/* The slice corners are carried back to the world in double: near the far plane the inverse
   projection cancels most of w, and a single-precision inverse loses the digits the corners
   need. */
using DMatrix = std::array<std::array<double, 4>, 4>;

DMatrix ToDouble(const math::Matrix4& m) {
  DMatrix out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = m.m[r][c];
  return out;
}

// Gauss-Jordan with partial pivoting; a singular matrix gives entries that are not finite, as
// the single-precision inverse does.
DMatrix Inverse(DMatrix a) {
  DMatrix out{};
  for (int i = 0; i < 4; ++i) out[i][i] = 1.0;
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // Both matrices get the same row swap, so the pair keeps describing the same set of equations.
    std::swap(a[c], a[pivot]);
    std::swap(out[c], out[pivot]);
    // The pivot is copied first because the loop below overwrites a[c][c] with 1 and would divide
    // the later entries by that.
    const double d = a[c][c];
    for (int k = 0; k < 4; ++k) a[c][k] /= d, out[c][k] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      // Copied for the same reason: the subtraction turns a[r][c] into 0 while the factor is still
      // needed for the columns after it.
      const double f = a[r][c];
      for (int k = 0; k < 4; ++k) a[r][k] -= f * a[c][k], out[r][k] -= f * out[c][k];
    }
  }
  return out;
}

// (corner, 1) through each matrix in turn, divided by w at the end unless it is 0 or 1.
math::Vector3 CornerToLight(const math::Vector3& corner, const DMatrix& inverseProjection,
                            const DMatrix& inverseView, const DMatrix& light) {
  double v[4] = {corner.x, corner.y, corner.z, 1.0};
  for (const DMatrix* m : {&inverseProjection, &inverseView, &light}) {
    // The result is gathered apart from v, since each output component reads all four inputs.
    double out[4];
    for (int c = 0; c < 4; ++c)
      out[c] = v[0] * (*m)[0][c] + v[1] * (*m)[1][c] + v[2] * (*m)[2][c] + v[3] * (*m)[3][c];
    std::copy(out, out + 4, v);
  }
  // One division after the last matrix is enough, because a common scale of all four components
  // passes through every matrix unchanged. With w at 0 the point is returned undivided.
  if (v[3] != 0.0 && v[3] != 1.0)
    return {float(v[0] / v[3]), float(v[1] / v[3]), float(v[2] / v[3])};
  return {float(v[0]), float(v[1]), float(v[2])};
}

/* A point of a look-at camera's space back in the world: eye + x X + y Y + z Z over the camera
   axes (the matrix's columns). This is the camera's inverse, taken without the cancellation a
   general 4 x 4 inverse suffers when the eye lies far from the origin. */
math::Vector3 FromLookAtSpace(const math::Matrix4& lookAt, const math::Vector3& eye,
                              const math::Vector3& p) {
  // The camera axes are perpendicular unit vectors, so the transposed rotation is its inverse and
  // no elimination is needed. A point (0, 0, 2) lands two units from the eye along the view axis.
  double out[3];
  for (int k = 0; k < 3; ++k)
    out[k] = double((&eye.x)[k]) + double(p.x) * lookAt.m[k][0] + double(p.y) * lookAt.m[k][1] +
             double(p.z) * lookAt.m[k][2];
  return {float(out[0]), float(out[1]), float(out[2])};
}

math::Matrix4 Product(const math::Matrix4& a, const math::Matrix4& b) {
  math::Matrix4 out;
  return MatrixMultiply(out, a, b);
}

}  // namespace

std::array<math::Vector3, 8> MakeDepthSliceCorners(float depthBegin, float depthEnd) {
  std::array<math::Vector3, 8> corners;
  const float xs[4] = {-1, 1, 1, -1}, ys[4] = {1, 1, -1, -1};
  for (int i = 0; i < 8; ++i) corners[i] = {xs[i % 4], ys[i % 4], i < 4 ? depthBegin : depthEnd};
  return corners;
}

void ExpandBoundingBox(const std::array<math::Vector3, 8>& points, math::Vector3& minimum,
                       math::Vector3& maximum) {
  for (const math::Vector3& p : points) {
    minimum = {std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z)};
    maximum = {std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z)};
  }
}

/* ===== life ===== */

CShadowMap::CShadowMap(IGraphEngine* engine) : m_engine(engine) {
  math::MatrixIdentity(m_cameraView);
  math::MatrixIdentity(m_bias);
  math::MatrixIdentity(m_lightView);
  math::MatrixIdentity(m_lightProjection);
  math::MatrixIdentity(m_lightTexture);
}

CShadowMap::~CShadowMap() { Release(); }

int32_t CShadowMap::SizeForLevel(int32_t level) {
  // The level comes from script: & 31 keeps the shift defined for any int, negatives included.
  return std::max(4096 >> (level & 31), 1);
}

bool CShadowMap::Create(int32_t sizeLevel, int32_t, int32_t) {
  // Lets Create be called again on a live map. The level is stored after this call because Release
  // sets it to 0.
  Release();
  m_sizeLevel = sizeLevel;
  m_width = m_height = SizeForLevel(sizeLevel);
  if (!CreateTarget()) return false;
  m_bias = {};
  m_bias.m[0][0] = 0.5f;
  m_bias.m[1][1] = -0.5f;
  m_bias.m[2][2] = 1.0f;
  // Clip x and y run from -1 to 1 and texture coordinates from 0 to 1, hence the scale of 0.5 and
  // the negative y, which points down in a texture. The extra half texel moves the lookup to texel
  // centres: at width 1024 this entry is about 0.50049.
  m_bias.m[3][0] = 0.5f / float(m_width) + 0.5f;
  m_bias.m[3][1] = 0.5f / float(m_height) + 0.5f;
  m_bias.m[3][3] = 1.0f;
  if (!CreateSphereBuffers()) return false;
  if (!CreateDebugSprite()) return false;
  // Set only after every part was made; after a failure the parts already made stay until Release,
  // with the map still marked as not created.
  m_created = true;
  return true;
}

bool CShadowMap::CreateTarget() {
  m_blur.Release();
  if (m_target) m_target->Release();
  m_target = m_engine ? m_engine->CreateRenderTexture() : nullptr;
  // The blur gets the target's format and size, and is not tried when the target fails.
  const bool made =
      m_target && m_target->Create(m_width, m_height, 1, kTargetFormat, 0, true) &&
      m_blur.Create(kTargetFormat, m_width, m_height, kBlurTaps, m_engine, true, false);
  if (!made)
    return ReportError("%s", platform::Sys("シャドウマップ用バッファの作成に失敗しました"));
  return true;
}

bool CShadowMap::CreateSphereBuffers() {
  if (m_discIndices) m_discIndices->Release();
  if (m_discVertices) m_discVertices->Release();
  // Cleared before the vertex buffer is attempted, so that an early return cannot leave a pointer
  // to the index buffer released above.
  m_discIndices = nullptr;
  m_discVertices = m_engine->CreateVertexBuffer();
  if (!m_discVertices ||
      !m_discVertices->CreateDynamic(kDiscVertices, kModelVertexCodes, kModelVertexCodeCount, 1) ||
      !WriteSphereVertices())
    return false;
  m_discIndices = m_engine->CreateIndexBuffer();
  return m_discIndices && m_discIndices->CreateDynamic(kDiscIndices, false) && WriteSphereIndices();
}

bool CShadowMap::WriteSphereVertices() {
  auto* out = static_cast<uint8_t*>(m_discVertices->Lock());
  if (!out) return false;
  for (int32_t i = 0; i < kDiscVertices; ++i) {
    ModelVertex v{};
    // Entry 0 lies at (0, 0, 1) and entry 8, a quarter turn on, at (1, 0, 0). The last entry, 32,
    // skips this block and keeps the zero position, which is the centre.
    if (i < kDiscSegments) {
      const float a = math::DegreesToRadians(float(i) * 360.0f / float(kDiscSegments));
      v.position[0] = std::sin(a);
      v.position[2] = std::cos(a);
    }
    v.colour0 = v.colour1 = 0xFFFFFFFFu;
    std::memcpy(out + size_t(i) * sizeof(ModelVertex), &v, sizeof v);
  }
  return m_discVertices->Unlock();
}

bool CShadowMap::WriteSphereIndices() {
  auto* out = static_cast<uint16_t*>(m_discIndices->Lock());
  if (!out) return false;
  for (int32_t i = 0; i < kDiscSegments; ++i) {
    out[i * 3] = uint16_t(i);
    // The modulo closes the fan: the last triangle is 31, 0, 32.
    out[i * 3 + 1] = uint16_t((i + 1) % kDiscSegments);
    out[i * 3 + 2] = uint16_t(kDiscSegments);
  }
  return m_discIndices->Unlock();
}

bool CShadowMap::CreateDebugSprite() {
  if (!m_debugSprite.Create(m_engine, 0, 0, kDebugSize, kDebugSize, false, 1, 1))
    return ReportError("%s",
                       platform::Sys("シャドウマップデバッグ用スプライト等の作成に失敗しました"));
  return true;
}

void CShadowMap::Release() {
  // An open pass has to be ended while the target still exists, so this comes before any release.
  if (m_passOpen && m_target) m_target->End();
  // The target goes below: a pass whose end failed cannot stay open on a map without one.
  m_passOpen = false;
  m_blur.Release();
  if (m_target) m_target->Release();
  if (m_discIndices) m_discIndices->Release();
  if (m_discVertices) m_discVertices->Release();
  m_target = nullptr;
  m_discIndices = nullptr;
  m_discVertices = nullptr;
  m_debugSprite.Release();
  // The width and height are left alone and keep reporting the last size.
  m_sizeLevel = 0;
  m_created = false;
}

bool CShadowMap::Restore(IGraphEngine* engine) {
  if (!m_debugSprite.Restore()) return false;
  // A buffer that still holds its contents is not written again, so calling this without a loss
  // does no extra work on the disc.
  if (m_discVertices && !m_discVertices->IsFilled() && !WriteSphereVertices()) return false;
  if (m_discIndices && !m_discIndices->IsFilled() && !WriteSphereIndices()) return false;
  return m_blur.Restore(engine);
}

/* ===== the caster pass ===== */

bool CShadowMap::Begin() {
  if (!m_target || !m_target->IsCreated() || m_passOpen) return false;
  if (!m_target->Begin()) return false;
  // Set as soon as the target has begun, before the clear. If the clear or a depth state fails,
  // Begin returns false but Finish or Release still knows that there is a pass to end.
  m_passOpen = true;
  return m_engine->ClearAll(0xFFFFFFFFu, 1.0f) && m_engine->SetDepthTest(true) &&
         m_engine->SetDepthWrite(true);
}

bool CShadowMap::DrawCaster(const math::Matrix4& world, bool skinned, IMatrixList* palette,
                            IMatrixIndexList* indices, CDrawParam* draw) {
  m_casterRender.m_viewMatrix = m_lightView;
  m_casterRender.m_projectionMatrix = m_lightProjection;
  // Stands in when the caller has no draw block, as in DrawSphere.
  CDrawParam local;
  CDrawParam& params = draw ? *draw : local;
  params.SetWorldMatrix(world);
  // These pointers stay in the caller's block after the call, so a block that is used again for
  // another draw still carries this caster's bones.
  params.m_matrixList = palette;
  params.m_matrixIndexList = indices;
  params.m_skinned = skinned;
  CShaderParam shader;
  shader.SetupShadowMap(skinned);
  if (ITexture* texture = params.GetTexture()) {
    // Both branches set the alpha test, so a caster does not inherit the state of the one before
    // it.
    m_engine->SetAlphaTest(true, kAlphaCut);
    if (!texture->SetToStage(0, kPointFilter, 0, params.IsTextureClamped())) return false;
  } else {
    m_engine->SetAlphaTest(false, 0);
  }
  return m_engine->BeginModelShader(&m_casterRender, &params, &shader);
}

bool CShadowMap::EndCaster() {
  if (!m_engine->EndShader()) return false;
  m_engine->SetAlphaTest(false, 0);
  return true;
}

bool CShadowMap::DrawSphere(const math::Matrix4& world) {
  if (!m_discIndices || !m_discVertices || !m_discIndices->Bind() || !m_discVertices->Bind())
    return false;
  if (!DrawCaster(world, false, nullptr, nullptr, nullptr)) return false;
  const bool drawn =
      m_discVertices->DrawIndexedTriangleList(0, 0, kDiscVertices, 0, kDiscIndices / 3);
  // EndCaster comes first in the condition so that the program is ended even when the draw failed.
  return EndCaster() && drawn;
}

bool CShadowMap::Finish() {
  // If the target fails to end, the pass stays marked open and Release tries again.
  if (!m_passOpen || !m_target || !m_target->End()) return false;
  m_passOpen = false;
  // The blur reads the target as a texture, so it has to wait until the target has been ended.
  return m_blur.Blur(m_engine, m_target, m_width, m_height);
}

bool CShadowMap::DrawDebugView(IGraphEngine* engine) {
  if (!m_target || !engine) return false;
  engine->SetDepthTest(false);
  engine->SetDepthWrite(false);
  if (!m_target->SetToStage(0, kPointFilter, 0, true) ||
      !engine->SetTransformedSpriteShader(1, false, false, false, 0, 0xFFFFFFFFu) ||
      !m_debugSprite.Draw())
    return false;
  // Takes the map off the sampler, so that it is not still bound as a texture when the next pass
  // draws into it.
  return m_target->UnbindStage(0);
}

/* ===== light matrices ===== */

void CShadowMap::SetLightDirection(const math::Vector3& v) {
  m_lightDirection = Vector3Normalize(v);
}

// Places the eye one padded radius before the casters' bounding sphere along the light, scales x
// and y by that radius, and fits depth to the nearest and farthest sphere surfaces.
void CShadowMap::BuildSphereLightMatrix(const CSphereVolumeList& spheres) {
  const math::Vector3 light = m_lightDirection;
  const math::Vector3 view = Vector3Normalize(m_cameraDirection);
  const math::Vector3 side = Vector3Normalize(Cross(view, light));
  // This is the view direction with its part along the light removed, so the map's vertical axis
  // follows the camera's heading.
  const math::Vector3 up = Vector3Normalize(Cross(light, side));

  const CSphereVolume bound = spheres.GetBoundingSphere();
  // The 3 % margin keeps the outline of the bounding sphere off the map's border: it reaches about
  // 0.97 of the way.
  float r = bound.m_radius * 1.03f;
  // An unbounded caster (a motion object without bone matrices) would turn every entry into NaN
  // and lose every shadow; such a radius counts as none.
  if (!(r > 0.0f) || !std::isfinite(r)) r = 0.1f;
  const math::Vector3& c = bound.m_center;
  const math::Vector3 eye = {c.x - light.x * r, c.y - light.y * r, c.z - light.z * r};
  const math::Matrix4 view4 = MatrixLookAtLH(eye, c, up);

  float farZ = -kFloatMax, nearZ = kFloatMax;
  // Depth is taken from the single spheres, which can span less than the bounding sphere. An
  // unbounded radius counts as 0 here, so only that sphere's centre takes part.
  for (const CSphereVolume& sphere : spheres.m_spheres) {
    const float z = Transform(sphere.m_center, view4).z;
    const float s = std::isfinite(sphere.m_radius) ? sphere.m_radius : 0.0f;
    farZ = std::max(farZ, z + s);
    nearZ = std::min(nearZ, z - s);
  }
  // The range is stretched by 10 %, which keeps the farthest caster below the cleared depth of 1.
  // With nearZ 2 and farZ 12, k is 1/11, so z = 2 maps to 0 and z = 12 to about 0.909.
  const float k = 1.0f / ((farZ - nearZ) * 1.1f);
  math::Matrix4 p;
  p.m[0][0] = 1.0f / r;
  p.m[1][1] = 1.0f / r;
  p.m[2][2] = k;
  p.m[3][2] = -nearZ * k;
  p.m[3][3] = 1.0f;
  // In this mode the view matrix holds the whole transform and the projection stays the identity,
  // so GetLightView does not return a plain look-at matrix.
  m_lightView = Product(view4, p);
  math::MatrixIdentity(m_lightProjection);
  m_lightTexture = Product(Product(m_lightView, m_lightProjection), m_bias);
}

// Works in two passes over the slice corners. The first, from a light camera at the viewer's eye,
// finds the slice's box in light space; the eye is then moved to sit before the box's low y face.
// The second measures the corners from there, and the perspective is laid along y, the camera's
// heading across the light, so that areas near the viewer get more of the map.
void CShadowMap::BuildFrustumLightMatrix(float depthBegin, float depthEnd) {
  const math::Vector3 light = Vector3Normalize(m_lightDirection);
  const math::Vector3 view = Vector3Normalize(m_cameraDirection);
  const math::Vector3 up = Vector3Normalize(Cross(light, Cross(view, light)));
  const math::Vector3& eye = m_cameraPosition;
  const math::Matrix4 l1 =
      MatrixLookAtLH(eye, {eye.x + light.x, eye.y + light.y, eye.z + light.z}, up);

  const std::array<math::Vector3, 8> corners = MakeDepthSliceCorners(depthBegin, depthEnd);
  const DMatrix inverseProjection = Inverse(ToDouble(m_cameraProjection.GetMatrix()));
  const DMatrix inverseView = Inverse(ToDouble(m_cameraView));
  const DMatrix light1 = ToDouble(l1);
  std::array<math::Vector3, 8> points;
  for (size_t i = 0; i < 8; ++i)
    points[i] = CornerToLight(corners[i], inverseProjection, inverseView, light1);
  math::Vector3 lo = {kFloatMax, kFloatMax, kFloatMax}, hi = {-kFloatMax, -kFloatMax, -kFloatMax};
  ExpandBoundingBox(points, lo, hi);

  const float n = m_nearOffset;
  // Both light cameras share their axes and differ only in the eye. Seen from the new one, the box
  // is centred in x and z and spans y from n to t.
  const math::Vector3 eye2 =
      FromLookAtSpace(l1, eye, {(lo.x + hi.x) * 0.5f, lo.y - n, (lo.z + hi.z) * 0.5f});
  const float t = (hi.y - lo.y) + n;
  const math::Matrix4 l2 =
      MatrixLookAtLH(eye2, {eye2.x + light.x, eye2.y + light.y, eye2.z + light.z}, up);

  const DMatrix light2 = ToDouble(l2);
  float mx = 0.0f, mz = 0.0f;
  for (const math::Vector3& corner : corners) {
    // The corners go through the whole chain again from normalised device space, in double,
    // instead of reusing the rounded points.
    const math::Vector3 p = CornerToLight(corner, inverseProjection, inverseView, light2);
    // The projection divides by y, so the largest ratios to y, not the largest x and z, decide the
    // scales that bring every corner inside the map.
    mx = std::max(mx, std::fabs(p.x / p.y));
    mz = std::max(mz, std::fabs(p.z / p.y));
  }
  math::Matrix4 p;
  p.m[0][0] = 1.0f / mx;
  // Together with the entry at [3][1] this maps y = n to -1 and y = t to 1. With n = 1 and t = 5
  // the entries are 1.5 and -2.5: y = 1 gives -1, and y = 5 gives 5 / 5 = 1.
  p.m[1][1] = 2.0f * t / (t - n) - 1.0f;
  // Adds half of w to z, which moves the depth from the range -0.5 to 0.5 into 0 to 1 after the
  // division.
  p.m[1][2] = 0.5f;
  p.m[1][3] = 1.0f;
  p.m[2][2] = 0.5f / mz;
  p.m[3][1] = -2.0f * t * n / (t - n);
  m_lightView = l2;
  m_lightProjection = p;
  m_lightTexture = Product(Product(l2, p), m_bias);
}

}  // namespace murlengine
