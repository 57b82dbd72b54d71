// The scene's screen picks: pixel to world segment, plane point, model height and emitter handle,
// and world point to pixel.
#include <algorithm>
#include <cmath>

#include "engine3d/core/instance.h"
#include "engine3d/core/quarl_model.h"
#include "engine3d/model/collision/height_detection.h"
#include "engine3d/model/collision/view_pyramid.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/render/particles/particle_effect.h"

namespace murlengine {

namespace {

using math::Vector3;

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
bool IsFinite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

constexpr float kHandleOffset = 0.75f;
constexpr float kHandleRadiusSquared = 0.0625f;  // radius 0.25

// The ray from start along the unit direction meets the sphere ahead of its start; a start
// inside the sphere counts as a miss.
bool RayHitsHandle(const Vector3& start, const Vector3& dir, const Vector3& centre) {
  const Vector3 o = Sub(start, centre);
  const float c = Dot(o, o) - kHandleRadiusSquared;
  const float b = Dot(dir, o);
  if (c > 0.0f && b > 0.0f) return false;
  const float disc = b * b - c;
  if (disc < 0.0f) return false;
  return !(-b - std::sqrt(disc) < 0.0f);
}

// The motion frame truncated, or false when it has no int value (NaN or beyond the range, where
// the conversion would be undefined): then no key matches.
bool TruncatedFrame(float frame, int32_t& out) {
  if (!(frame >= -2147483648.0f && frame < 2147483648.0f)) return false;
  out = int32_t(frame);
  return true;
}

// A fraction of the size in 0 .. 1, truncated and clamped to 0 .. size - 1; the product is taken
// in double so that no size makes it overflow the int.
int32_t ToPixel(float fraction, int32_t size) {
  const double pixel = std::trunc(double(fraction) * double(size));
  return int32_t(std::clamp(pixel, 0.0, size > 0 ? double(size - 1) : 0.0));
}

}  // namespace

bool CQuarlModel::ScreenToSegment(int32_t x, int32_t y, Vector3& nearPoint,
                                  Vector3& farPoint) const {
  const int32_t width = m_viewport[2], height = m_viewport[3];
  if (x < 0 || x >= width || y < 0 || y >= height) return false;
  math::Matrix4 toWorld;
  MatrixMultiply(toWorld, MatrixInverse(m_projection.GetMatrix()), MatrixInverse(GetViewMatrix()));
  const float nx = float(x) * 2.0f / float(width) - 1.0f;
  const float ny = 1.0f - float(y) * 2.0f / float(height);
  Vector3 a, b;
  math::Vector3TransformCoord(a, {nx, ny, 0.0f}, toWorld);
  math::Vector3TransformCoord(b, {nx, ny, 1.0f}, toWorld);
  // A singular projection gives points that are not finite; no pick may use them as real.
  if (!IsFinite(a) || !IsFinite(b)) return false;
  nearPoint = a;
  farPoint = b;
  return true;
}

bool CQuarlModel::ScreenToPlane(int32_t x, int32_t y, const Vector3& planePoint,
                                const Vector3& planeNormal, Vector3& out) const {
  Vector3 a, b;
  if (!ScreenToSegment(x, y, a, b)) return false;
  const Vector3 d = Sub(b, a);
  const float h = Dot(d, planeNormal);
  if (h == 0.0f) return false;
  const float t = (Dot(planePoint, planeNormal) - Dot(a, planeNormal)) / h;
  if (!(t >= 0.0f && t <= 1.0f)) return false;
  out = {a.x + t * d.x, a.y + t * d.y, a.z + t * d.z};
  return true;
}

bool CQuarlModel::PickHeightSurface(int32_t instance, int32_t x, int32_t y, Vector3& hit) const {
  Vector3 a, b;
  if (!ScreenToSegment(x, y, a, b)) return false;
  CInstance* target = m_instances.GetInstance(instance);
  if (!target) return false;
  CPolyData* data = target->IsPolyLoading() ? nullptr : target->GetPolyData();
  const CHeightDetection* heights = data ? data->GetHeightDetection() : nullptr;
  if (!heights) {
    hit = {0.0f, 0.0f, 0.0f};
    return false;
  }
  return heights->IntersectRay(a, b, GetViewMatrix(), hit);
}

bool CQuarlModel::PickEmitterHandle(int32_t instance, int32_t x, int32_t y, int32_t& emitterOut,
                                    int32_t& keyOut, int32_t& handleOut) const {
  CInstance* target = m_instances.GetInstance(instance);
  if (!target || target->IsEffectLoading()) return false;
  CParticleEffect* effect = target->GetParticleEffect();
  if (!effect) return false;
  Vector3 a, b;
  if (!ScreenToSegment(x, y, a, b)) return false;
  Vector3 dir = Sub(b, a);
  math::Vector3NormalizeSelf(dir);
  int32_t frame = 0;
  if (!TruncatedFrame(target->m_motionState.m_frame, frame)) return false;
  const auto count = int32_t(effect->GetEmitterCount());
  for (int32_t e = 0; e < count; ++e) {
    const CEmitter* emitter = effect->GetEmitter(e);
    // The path display shows the position keys' handles for picking.
    if (!emitter || !emitter->m_showPath) continue;
    const auto& keys = emitter->Keys().m_positionKeys;
    for (size_t k = keys.size(); k-- > 0;) {
      if (keys[k].frame != frame) continue;
      const Vector3 p{keys[k].value.x, keys[k].value.y, keys[k].value.z};
      const Vector3 handles[4] = {p,
                                  {p.x + kHandleOffset, p.y, p.z},
                                  {p.x, p.y + kHandleOffset, p.z},
                                  {p.x, p.y, p.z + kHandleOffset}};
      for (int32_t h = 0; h < 4; ++h) {
        if (!RayHitsHandle(a, dir, handles[h])) continue;
        emitterOut = e;
        keyOut = int32_t(k);
        handleOut = h;
        return true;
      }
    }
  }
  return false;
}

bool CQuarlModel::WorldToScreen(const Vector3& point, int32_t& x, int32_t& y) const {
  if (!CViewPyramid(m_camera, m_projection).IsInside(point)) return false;
  math::Matrix4 viewProjection;
  MatrixMultiply(viewProjection, GetViewMatrix(), m_projection.GetMatrix());
  Vector3 p;
  math::Vector3TransformCoord(p, point, viewProjection);
  // Written so that NaN lies outside and never reaches an integer.
  if (!(p.x >= -1.0f && p.x < 1.0f && p.y >= -1.0f && p.y < 1.0f)) return false;
  const int32_t width = m_viewport[2], height = m_viewport[3];
  x = ToPixel((p.x + 1.0f) * 0.5f, width);
  y = ToPixel(0.5f - p.y * 0.5f, height);
  return true;
}

}  // namespace murlengine
