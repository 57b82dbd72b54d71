// Key lists: the values that change over the frames of a particle effect or of a motion's
// material animation, the keys (frame, mode, value) that carry them, and the two lookups of a
// list at a frame (the straight rule and, for emitter paths, the Bezier rule).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/matrix.h"

namespace murlengine {

/* Interpolation modes. A key's mode decides the segment that starts at it; any value other than
   linear and spherical holds, as kHold does. */
inline constexpr int32_t kKeyHold = 0;
inline constexpr int32_t kKeyLinear = 1;
inline constexpr int32_t kKeySpherical = 2;

inline bool KeyModeBlends(int32_t mode) { return mode == kKeyLinear || mode == kKeySpherical; }

/* ===== values: a default-made value is the value of an empty list ===== */

// An emitter position with two values carried along with it.
class CEmitterPos {
 public:
  CEmitterPos() = default;
  CEmitterPos(float px, float py, float pz, float a = 0.0f, float b = 0.0f)
      : x(px), y(py), z(pz), auxA(a), auxB(b) {}
  virtual ~CEmitterPos() = default;
  CEmitterPos(const CEmitterPos&) = default;
  CEmitterPos& operator=(const CEmitterPos&) = default;

  CEmitterPos operator+(const CEmitterPos& o) const {
    return {x + o.x, y + o.y, z + o.z, auxA + o.auxA, auxB + o.auxB};
  }
  CEmitterPos operator-(const CEmitterPos& o) const {
    return {x - o.x, y - o.y, z - o.z, auxA - o.auxA, auxB - o.auxB};
  }
  CEmitterPos operator*(float f) const { return {x * f, y * f, z * f, auxA * f, auxB * f}; }
  // a + (b - a) * s for the blending modes, else a.
  static CEmitterPos Interpolate(const CEmitterPos& a, float s, const CEmitterPos& b, int32_t mode);

  float x = 0.0f, y = 0.0f, z = 0.0f;
  float auxA = 0.0f, auxB = 0.0f;
};

class CEmitterSize {
 public:
  CEmitterSize() = default;
  explicit CEmitterSize(float v) : value(v) {}
  virtual ~CEmitterSize() = default;
  CEmitterSize(const CEmitterSize&) = default;
  CEmitterSize& operator=(const CEmitterSize&) = default;

  CEmitterSize operator+(const CEmitterSize& o) const { return CEmitterSize(value + o.value); }
  CEmitterSize operator-(const CEmitterSize& o) const { return CEmitterSize(value - o.value); }
  CEmitterSize operator*(float f) const { return CEmitterSize(value * f); }
  static CEmitterSize Interpolate(const CEmitterSize& a, float s, const CEmitterSize& b,
                                  int32_t mode);

  float value = 1.0f;
};

// Angles in degrees about X, Y and Z; all 0 is the identity rotation.
class CEmitterRotate {
 public:
  CEmitterRotate() = default;
  CEmitterRotate(float rx, float ry, float rz) : x(rx), y(ry), z(rz) {}
  virtual ~CEmitterRotate() = default;
  CEmitterRotate(const CEmitterRotate&) = default;
  CEmitterRotate& operator=(const CEmitterRotate&) = default;

  CEmitterRotate operator+(const CEmitterRotate& o) const { return {x + o.x, y + o.y, z + o.z}; }
  CEmitterRotate operator-(const CEmitterRotate& o) const { return {x - o.x, y - o.y, z - o.z}; }
  CEmitterRotate operator*(float f) const { return {x * f, y * f, z * f}; }
  // RotY(y) × RotX(x) × RotZ(z): a row vector turns about Y first, then X, then Z.
  math::Matrix4 ToMatrix() const;
  math::Quaternion ToQuaternion() const;
  // Mode 1 blends the angles, mode 2 slerps the two rotations; any other mode gives a's rotation.
  static math::Quaternion Interpolate(const CEmitterRotate& a, float s, const CEmitterRotate& b,
                                      int32_t mode);

  float x = 0.0f, y = 0.0f, z = 0.0f;
};

class CFrameMulAlpha {
 public:
  CFrameMulAlpha() = default;
  explicit CFrameMulAlpha(float a) : alpha(a) {}
  virtual ~CFrameMulAlpha() = default;
  CFrameMulAlpha(const CFrameMulAlpha&) = default;
  CFrameMulAlpha& operator=(const CFrameMulAlpha&) = default;

  CFrameMulAlpha operator+(const CFrameMulAlpha& o) const {
    return CFrameMulAlpha(alpha + o.alpha);
  }
  CFrameMulAlpha operator-(const CFrameMulAlpha& o) const {
    return CFrameMulAlpha(alpha - o.alpha);
  }
  CFrameMulAlpha operator*(float f) const { return CFrameMulAlpha(alpha * f); }
  static CFrameMulAlpha Interpolate(const CFrameMulAlpha& a, float s, const CFrameMulAlpha& b,
                                    int32_t mode);

  float alpha = 1.0f;
};

class CFrameMulColor {
 public:
  CFrameMulColor() = default;
  CFrameMulColor(float cr, float cg, float cb, float ca) : r(cr), g(cg), b(cb), a(ca) {}
  virtual ~CFrameMulColor() = default;
  CFrameMulColor(const CFrameMulColor&) = default;
  CFrameMulColor& operator=(const CFrameMulColor&) = default;

  CFrameMulColor operator+(const CFrameMulColor& o) const {
    return {r + o.r, g + o.g, b + o.b, a + o.a};
  }
  CFrameMulColor operator-(const CFrameMulColor& o) const {
    return {r - o.r, g - o.g, b - o.b, a - o.a};
  }
  CFrameMulColor operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
  static CFrameMulColor Interpolate(const CFrameMulColor& a, float s, const CFrameMulColor& b,
                                    int32_t mode);

  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

class CFrameAddColor {
 public:
  CFrameAddColor() = default;
  CFrameAddColor(float cr, float cg, float cb, float ca) : r(cr), g(cg), b(cb), a(ca) {}
  virtual ~CFrameAddColor() = default;
  CFrameAddColor(const CFrameAddColor&) = default;
  CFrameAddColor& operator=(const CFrameAddColor&) = default;

  CFrameAddColor operator+(const CFrameAddColor& o) const {
    return {r + o.r, g + o.g, b + o.b, a + o.a};
  }
  CFrameAddColor operator-(const CFrameAddColor& o) const {
    return {r - o.r, g - o.g, b - o.b, a - o.a};
  }
  CFrameAddColor operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
  static CFrameAddColor Interpolate(const CFrameAddColor& a, float s, const CFrameAddColor& b,
                                    int32_t mode);

  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// A texture index: never blended, the governing key's index holds.
class CFrameIndex {
 public:
  CFrameIndex() = default;
  explicit CFrameIndex(int32_t i) : index(i) {}
  virtual ~CFrameIndex() = default;
  CFrameIndex(const CFrameIndex&) = default;
  CFrameIndex& operator=(const CFrameIndex&) = default;

  int32_t index = 0;
};

/* ===== keys ===== */

// One key of a list. Lists are kept in ascending frame order; equal frames are allowed, and the
// last of them governs from that frame on. The mark is an editing mark no lookup reads.
template <class T>
class CFrameKey {
 public:
  CFrameKey() = default;
  CFrameKey(int32_t f, int32_t m, const T& v) : frame(f), mode(m), value(v) {}

  int32_t frame = 0;
  int32_t mode = kKeyHold;
  T value;
  int32_t mark = -1;
};

using CEmitterPosKey = CFrameKey<CEmitterPos>;
using CEmitterSizeKey = CFrameKey<CEmitterSize>;
using CEmitterRotateKey = CFrameKey<CEmitterRotate>;
using CFrameMulAlphaKey = CFrameKey<CFrameMulAlpha>;
using CFrameMulColorKey = CFrameKey<CFrameMulColor>;
using CFrameAddColorKey = CFrameKey<CFrameAddColor>;
using CFrameIndexKey = CFrameKey<CFrameIndex>;

// Emitter paths: move type 0 takes the straight rule, 1 the Bezier rule; any other type gives
// the zero position (and the identity rotation).
inline constexpr int32_t kMoveStraight = 0;
inline constexpr int32_t kMoveBezier = 1;

/* ===== lookups ===== */

/* Where the straight rule lands at frame t: the governing key, and the key after it with the
   blend s when the segment between them blends (next is -1 when the governing key's value holds
   as it is). key is -1 for an empty list. Before the first key the first key holds; after the
   last key the last. */
struct KeySegment {
  int32_t key = -1;
  int32_t next = -1;
  float s = 0.0f;
};

template <class Key>
KeySegment FindKeySegment(const std::vector<Key>& keys, float t) {
  const size_t count = keys.size();
  if (count == 0) return {};
  for (size_t i = 0; i < count; ++i) {
    const float from = float(keys[i].frame);
    if (t < from) continue;
    if (i + 1 == count) return {int32_t(i), -1, 0.0f};
    const float to = float(keys[i + 1].frame);
    if (t >= to) continue;
    const float span = to - from;
    if (!(span > 0.0f)) return {int32_t(i), -1, 0.0f};
    const float s = KeyModeBlends(keys[i].mode) ? (t - from) / span : 0.0f;
    return {int32_t(i), int32_t(i + 1), s};
  }
  return {0, -1, 0.0f};
}

// The straight rule for the blended value types (not rotations, not indices).
template <class T>
T EvaluateKeys(const std::vector<CFrameKey<T>>& keys, float t) {
  const KeySegment at = FindKeySegment(keys, t);
  if (at.key < 0) return T();
  const CFrameKey<T>& key = keys[size_t(at.key)];
  if (at.next < 0) return key.value;
  return T::Interpolate(key.value, at.s, keys[size_t(at.next)].value, key.mode);
}

// The governing key's index; 0 for an empty list.
int32_t EvaluateIndexKeys(const std::vector<CFrameIndexKey>& keys, float t);

/* The Bezier rule over a position or rotation list: a key of mode 0 holds; a key of any other
   mode starts a curve whose control points are it and the next two keys and whose end is the
   third following key (fewer keys left: a quadratic curve, or a straight blend of two). The
   curve's frame coordinate is matched to t by eight bisections. Gives the angles for rotations. */
CEmitterPos EvaluateBezierKeys(const std::vector<CEmitterPosKey>& keys, float t);
CEmitterRotate EvaluateBezierKeys(const std::vector<CEmitterRotateKey>& keys, float t);

CEmitterPos EvaluatePositionKeys(const std::vector<CEmitterPosKey>& keys, float t,
                                 int32_t moveType);
// The rotation as a quaternion; the identity for an empty list or an unknown move type.
math::Quaternion EvaluateRotateKeys(const std::vector<CEmitterRotateKey>& keys, float t,
                                    int32_t moveType);

}  // namespace murlengine
