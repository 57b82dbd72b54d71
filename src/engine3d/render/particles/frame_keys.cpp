// Key values, their interpolation and the straight and Bezier lookups.
#include "engine3d/render/particles/frame_keys.h"

#include <cmath>

#include "engine3d/core/math3d.h"

namespace murlengine {

namespace {

// Looks up key lists at a frame: the straight rule goes through FindKeySegment to one Interpolate
// per value type, while EvaluateBezier walks a list and has SolveCurve search a curve for the
// frame. Blend carries the mode test for the value types that mix by plain arithmetic; rotations
// have their own Interpolate, since they end as quaternions. All lookups count on keys in
// ascending frame order and read the list without changing it.
template <class T>
T Blend(const T& a, float s, const T& b, int32_t mode) {
  if (!KeyModeBlends(mode)) return a;
  return a + (b - a) * s;
}

/* ===== Bezier curves over keys ===== */

template <class T>
struct CurvePoint {
  float u = 0.0f;
  T value;
  float frame = 0.0f;
};

// The curve of keys first .. first + degree (degree 2 or 3) at u, with Bernstein weights.
template <class T>
CurvePoint<T> CurveAt(const std::vector<CFrameKey<T>>& keys, size_t first, int degree, float u) {
  static constexpr float kBinomial[2][4] = {{1, 2, 1, 0}, {1, 3, 3, 1}};
  const float* binomial = kBinomial[degree - 2];
  CurvePoint<T> point;
  point.u = u;
  for (int j = 0; j <= degree; ++j) {
    const float w = binomial[j] * std::pow(u, float(j)) * std::pow(1.0f - u, float(degree - j));
    const CFrameKey<T>& key = keys[first + size_t(j)];
    point.value = j == 0 ? key.value * w : point.value + key.value * w;
    point.frame += w * float(key.frame);
  }
  return point;
}

// Each step keeps lo.frame at or below t and halves the interval, so eight steps leave 1/256 of u,
// and a straight blend by frame covers the rest. With key frames 0, 10 and 20 and t = 5, the first
// mid lies at frame 10 and becomes hi; the second, at u = 0.25, lies at frame 5 and becomes lo.
template <class T>
T SolveCurve(const std::vector<CFrameKey<T>>& keys, size_t first, int degree, float t) {
  CurvePoint<T> lo = CurveAt(keys, first, degree, 0.0f);
  CurvePoint<T> hi = CurveAt(keys, first, degree, 1.0f);
  for (int step = 0; step < 8; ++step) {
    const CurvePoint<T> mid = CurveAt(keys, first, degree, (lo.u + hi.u) * 0.5f);
    if (mid.frame > t)
      hi = mid;
    else
      lo = mid;
  }
  // Equal frames would divide by zero below.
  if (hi.frame == lo.frame) return lo.value;
  return lo.value + (hi.value - lo.value) * ((t - lo.frame) / (hi.frame - lo.frame));
}

template <class T>
T EvaluateBezier(const std::vector<CFrameKey<T>>& keys, float t) {
  const size_t count = keys.size();
  if (count == 0) return T();
  size_t i = 0;
  while (i < count) {
    const CFrameKey<T>& key = keys[i];
    // In an ascending list this can only hold at i = 0, because later steps move on only to keys
    // at or before t.
    if (float(key.frame) > t) return keys[0].value;
    if (i + 1 == count) return key.value;
    const float next = float(keys[i + 1].frame);
    if (key.mode == kKeyHold) {  // any other mode starts a curve
      if (t < next) return key.value;
      ++i;
      continue;
    }
    // Two keys left: a straight blend, then the last value whatever the last key's mode.
    if (i + 2 >= count) {
      if (t >= next) return keys[i + 1].value;
      const float span = next - float(key.frame);
      if (!(span > 0.0f)) return key.value;
      return key.value + (keys[i + 1].value - key.value) * ((t - float(key.frame)) / span);
    }
    if (i + 3 >= count) {
      if (t >= float(keys[i + 2].frame)) return keys[i + 2].value;
      return SolveCurve(keys, i, 2, t);
    }
    // The end key of one cubic starts the next, so seven curve keys give the spans 0 to 3 and 3 to
    // 6. The modes of the inner keys are not read.
    if (t >= float(keys[i + 3].frame)) {
      i += 3;
      continue;
    }
    return SolveCurve(keys, i, 3, t);
  }
  return keys[0].value;
}

}  // namespace

/* ===== interpolation ===== */

CEmitterPos CEmitterPos::Interpolate(const CEmitterPos& a, float s, const CEmitterPos& b,
                                     int32_t mode) {
  return Blend(a, s, b, mode);
}

CEmitterSize CEmitterSize::Interpolate(const CEmitterSize& a, float s, const CEmitterSize& b,
                                       int32_t mode) {
  return Blend(a, s, b, mode);
}

CFrameMulAlpha CFrameMulAlpha::Interpolate(const CFrameMulAlpha& a, float s,
                                           const CFrameMulAlpha& b, int32_t mode) {
  return Blend(a, s, b, mode);
}

CFrameMulColor CFrameMulColor::Interpolate(const CFrameMulColor& a, float s,
                                           const CFrameMulColor& b, int32_t mode) {
  return Blend(a, s, b, mode);
}

CFrameAddColor CFrameAddColor::Interpolate(const CFrameAddColor& a, float s,
                                           const CFrameAddColor& b, int32_t mode) {
  return Blend(a, s, b, mode);
}

// The order of the two multiplications sets the turning order; swapping them gives a different
// rotation in general.
math::Matrix4 CEmitterRotate::ToMatrix() const {
  math::Matrix4 out, rx, rz;
  math::MatrixRotationY(out, y);
  math::MatrixRotationX(rx, x);
  math::MatrixRotationZ(rz, z);
  math::MatrixMultiplyInPlace(out, rx);
  math::MatrixMultiplyInPlace(out, rz);
  return out;
}

math::Quaternion CEmitterRotate::ToQuaternion() const {
  math::Quaternion q;
  math::QuaternionFromMatrix(ToMatrix(), q);
  return q;
}

math::Quaternion CEmitterRotate::Interpolate(const CEmitterRotate& a, float s,
                                             const CEmitterRotate& b, int32_t mode) {
  // Blending angles keeps whole turns: from 0 to 360 degrees the halfway angle is 180. The
  // spherical branch converts both ends first, and there 0 and 360 are the same rotation.
  if (mode == kKeyLinear) return (a + (b - a) * s).ToQuaternion();
  if (mode == kKeySpherical) return QuaternionSlerp(a.ToQuaternion(), s, b.ToQuaternion());
  return a.ToQuaternion();
}

/* ===== lookups ===== */

int32_t EvaluateIndexKeys(const std::vector<CFrameIndexKey>& keys, float t) {
  const KeySegment at = FindKeySegment(keys, t);
  // The blend is ignored: index 3 at frame 0 and 7 at frame 10 give 3 at frame 9 and 7 from frame
  // 10.
  return at.key < 0 ? 0 : keys[size_t(at.key)].value.index;
}

CEmitterPos EvaluateBezierKeys(const std::vector<CEmitterPosKey>& keys, float t) {
  return EvaluateBezier(keys, t);
}

CEmitterRotate EvaluateBezierKeys(const std::vector<CEmitterRotateKey>& keys, float t) {
  return EvaluateBezier(keys, t);
}

CEmitterPos EvaluatePositionKeys(const std::vector<CEmitterPosKey>& keys, float t,
                                 int32_t moveType) {
  // The two rules read modes differently: mode 5 holds under the straight rule but starts a curve
  // under the Bezier rule.
  if (moveType == kMoveStraight) return EvaluateKeys(keys, t);
  if (moveType == kMoveBezier) return EvaluateBezier(keys, t);
  return CEmitterPos();
}

math::Quaternion EvaluateRotateKeys(const std::vector<CEmitterRotateKey>& keys, float t,
                                    int32_t moveType) {
  // Ruling out an empty list here is what lets keys[at.key] below go without a test for -1.
  if (keys.empty() || (moveType != kMoveStraight && moveType != kMoveBezier))
    return {0.0f, 0.0f, 0.0f, 1.0f};
  // The curve runs through the angles and is converted at the end, so a spherical mode causes no
  // slerp here.
  if (moveType == kMoveBezier) return EvaluateBezier(keys, t).ToQuaternion();
  const KeySegment at = FindKeySegment(keys, t);
  const CEmitterRotateKey& key = keys[size_t(at.key)];
  if (at.next < 0) return key.value.ToQuaternion();
  return CEmitterRotate::Interpolate(key.value, at.s, keys[size_t(at.next)].value, key.mode);
}

}  // namespace murlengine
