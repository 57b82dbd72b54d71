// 4 x 4 matrices for row vectors (translation in the last row), vectors and quaternions.
#pragma once

namespace math {

struct Vector3 {
  float x = 0, y = 0, z = 0;
};

// x, y, z and the scalar part w.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 0;
};

// m[row][column]; a point is the row (x, y, z, 1) times the matrix, so the translation is
// (m[3][0], m[3][1], m[3][2]).
struct Matrix4 {
  float m[4][4] = {};
};

// Degrees to radians in single precision, as every rotation and the script library take them.
inline float DegreesToRadians(float degrees) { return degrees * 3.1415927f * 0.0055555557f; }

// out := (point, 1) × m, divided by w when w is neither 1 nor 0; out may be point.
void Vector3TransformCoord(Vector3& out, const Vector3& point, const Matrix4& m);
// Scales v to length 1; a vector of length 0 is left unchanged.
void Vector3NormalizeSelf(Vector3& v);

Matrix4& MatrixIdentity(Matrix4& m);
void MatrixSetIdentity(Matrix4& m);
void MatrixCopy(Matrix4& dst, const Matrix4& src);
// self := self × m.
void MatrixMultiplyInPlace(Matrix4& self, const Matrix4& m);
// Rotations by an angle in degrees.
void MatrixRotationX(Matrix4& m, float degrees);
void MatrixRotationY(Matrix4& m, float degrees);
void MatrixRotationZ(Matrix4& m, float degrees);
// out := the inverse of self (out may be self). A singular matrix has no inverse: the answer is
// false and out is left unchanged.
bool MatrixInverse(const Matrix4& self, Matrix4& out);
// out := the adjugate of self (the transposed cofactors; out may be self); answers the
// determinant, so that the inverse is out divided by it.
float MatrixAdjugate(const Matrix4& self, Matrix4& out);

// The rotation of the upper 3 x 3 part of m.
void QuaternionFromMatrix(const Matrix4& m, Quaternion& out);
// A rotation by radians about axis; an axis of length 0 gives (0, 0, 0, 0).
void QuaternionRotationAxis(Quaternion& out, const Vector3& axis, float radians);
// The rotation matrix of q, with no translation.
void MatrixFromQuaternion(const Quaternion& q, Matrix4& out);

}  // namespace math
