// The scene projection, the small value types of the 3-D engine and its matrix, quaternion,
// vector and colour helpers. Matrices are row-vector 4 x 4 (translation in the last row), angles
// are degrees, and the axis rotations are those of math::MatrixRotationX/Y/Z.
#pragma once

#include <cstdint>

#include "platform/matrix.h"

namespace murlengine {

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
};

/* The projection of a scene. Set builds the matrix from the screen size, the two plane distances
   and the angle: above 0 the horizontal field of view in degrees (perspective, depth 0 at near and
   1 at far); 0 or below, its negation is the horizontal scale of an orthographic projection. The
   half extents are the view volume's at the two planes. Everything is 0 until Set, the matrix the
   identity. */
class CProjection {
 public:
  CProjection();
  virtual ~CProjection() = default;

  void Set(float nearZ, int32_t width, int32_t height, float farZ, float angle);

  const math::Matrix4& GetMatrix() const { return m_matrix; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  float GetNear() const { return m_near; }
  float GetFar() const { return m_far; }
  float GetAngle() const { return m_angle; }
  float GetNearHalfWidth() const { return m_nearHalfWidth; }
  float GetNearHalfHeight() const { return m_nearHalfHeight; }
  float GetFarHalfWidth() const { return m_farHalfWidth; }
  float GetFarHalfHeight() const { return m_farHalfHeight; }

 private:
  math::Matrix4 m_matrix;
  int32_t m_width = 0, m_height = 0;
  float m_near = 0, m_far = 0;
  float m_angle = 0;
  float m_nearHalfWidth = 0, m_nearHalfHeight = 0;
  float m_farHalfWidth = 0, m_farHalfHeight = 0;
};

// The timer object each per-plug-in engine holds; it keeps no state.
class CTimer {
 public:
  virtual ~CTimer() = default;
};

// One end of a debug line: a position and a packed ARGB colour (white until set).
struct CPoint {
  float x = 0, y = 0, z = 0;
  uint32_t color = 0xFFFFFFFFu;
};

// An integer rectangle (the texture atlas packer's cells).
class CRect {
 public:
  CRect() = default;
  CRect(int32_t left, int32_t top, int32_t w, int32_t h) : x(left), y(top), width(w), height(h) {}
  virtual ~CRect() = default;
  CRect(const CRect&) = default;
  CRect& operator=(const CRect&) = default;

  int32_t x = 0, y = 0, width = 0, height = 0;
};

// Identity with the last row (v.x, v.y, v.z, 1).
math::Matrix4 MatrixTranslation(const math::Vector3& v);
// out := the identity with the last row (x, y, z, 1); returns out.
math::Matrix4& MatrixTranslationXYZ(math::Matrix4& out, float x, float y, float z);
// out := a × b; returns out. out may be a or b: the product is formed apart and copied last.
math::Matrix4& MatrixMultiply(math::Matrix4& out, const math::Matrix4& a, const math::Matrix4& b);
// Diagonal (v.x, v.y, v.z, 1).
math::Matrix4 MatrixScaling(const math::Vector3& v);
// A left-handed view matrix looking from eye at target; an axis of length 0 is used as it is.
math::Matrix4 MatrixLookAtLH(const math::Vector3& eye, const math::Vector3& target,
                             const math::Vector3& up);
// The adjugate divided by the determinant, with no test: a singular matrix gives entries that
// are not finite.
math::Matrix4 MatrixInverse(const math::Matrix4& m);
// The rotation about X by x, then Y by y, then Z by z (degrees), as a unit quaternion.
math::Quaternion QuaternionFromEuler(float x, float y, float z);
// The angles (degrees) QuaternionFromEuler takes back from a rotation; away from y = ±90 the two
// are inverse. At y = ±90 itself x and z share the rotation and the answer stays finite.
math::Vector3 MatrixToEulerDegrees(const math::Quaternion& q);
// Spherical blend from q1 (t = 0) to q2 (t = 1) along the shorter arc; a linear blend when the
// two are close. The result is not renormalised.
math::Quaternion QuaternionSlerp(const math::Quaternion& q1, float t, const math::Quaternion& q2);
// v scaled to length 1; a vector of length 0 comes back unchanged.
math::Vector3 Vector3Normalize(const math::Vector3& v);
// Orders by x, then y, z, w; equal vectors are not less either way.
bool Vector4Less(const Vector4& a, const Vector4& b);
// Channels 0..1 to a packed colour: alpha in the top byte, then red, green, blue. Each channel
// times 255 is clamped to 0..255 before it is truncated, and NaN gives 0, so that script colours
// of any size give defined bytes.
uint32_t ColorToARGB(float r, float g, float b, float a);

}  // namespace murlengine
