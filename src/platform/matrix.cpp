// Matrix, vector and quaternion helpers in single precision.
#include "platform/matrix.h"

#include <cmath>

namespace math {

// Treats the point as a row vector with an implied fourth component of 1, so row 3 of the matrix
// holds the translation. The results stay in locals until the end, so out may be the same object
// as point.
void Vector3TransformCoord(Vector3& out, const Vector3& point, const Matrix4& matrix) {
  const auto& m = matrix.m;
  const float x = point.x, y = point.y, z = point.z;
  float rx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
  float ry = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
  float rz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
  const float w = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
  // Projective divide: a result of (4, 6, 8) with w = 2 becomes (2, 3, 4). With w = 0 there is
  // nothing to divide by, and the undivided values are returned.
  if (w != 1.0f && w != 0.0f) {
    const float inv = 1.0f / w;
    rx *= inv;
    ry *= inv;
    rz *= inv;
  }
  out.x = rx;
  out.y = ry;
  out.z = rz;
}

void Vector3NormalizeSelf(Vector3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector stays as it is; dividing by its length would give NaN.
  if (length == 0.0f) return;
  v.x /= length;
  v.y /= length;
  v.z /= length;
}

Matrix4& MatrixIdentity(Matrix4& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = r == c ? 1.0f : 0.0f;
  return m;
}

void MatrixSetIdentity(Matrix4& m) { MatrixIdentity(m); }

void MatrixCopy(Matrix4& dst, const Matrix4& src) { dst = src; }

void MatrixMultiplyInPlace(Matrix4& self, const Matrix4& m) {
  // The product is built apart from self because each row of self is read for four results, and m
  // may be self too. With row vectors, the combined matrix applies the old self first, then m.
  Matrix4 result;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += self.m[i][k] * m.m[k][j];
      result.m[i][j] = sum;
    }
  self = result;
}

namespace {
// Identity with the rotation's cosine and sine at (a, a), (a, b), (b, a), (b, b).
void SetRotation(Matrix4& m, float degrees, int a, int b) {
  const float radians = DegreesToRadians(degrees);
  const float c = std::cos(radians), s = std::sin(radians);
  MatrixIdentity(m);
  m.m[a][a] = c;
  // A positive angle turns axis a towards axis b: for Z at 90 degrees, row 0 becomes about (0, 1,
  // 0), so the x axis lands on y.
  m.m[a][b] = s;
  m.m[b][a] = -s;
  m.m[b][b] = c;
}
}  // namespace

void MatrixRotationX(Matrix4& m, float degrees) { SetRotation(m, degrees, 1, 2); }
void MatrixRotationY(Matrix4& m, float degrees) {
  SetRotation(m, degrees, 2, 0);  // m20 = sin, m02 = -sin
}
void MatrixRotationZ(Matrix4& m, float degrees) { SetRotation(m, degrees, 0, 1); }

// Returns the determinant and leaves the division to the caller, so a singular matrix still gets
// its adjugate.
float MatrixAdjugate(const Matrix4& self, Matrix4& out) {
  const auto& a = self.m;
  // 2 x 2 minors of the upper (s) and lower (b) two rows, by column pair.
  const float s0 = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  const float s1 = a[0][0] * a[1][2] - a[0][2] * a[1][0];
  const float s2 = a[0][0] * a[1][3] - a[0][3] * a[1][0];
  const float s3 = a[0][1] * a[1][2] - a[0][2] * a[1][1];
  const float s4 = a[0][1] * a[1][3] - a[0][3] * a[1][1];
  const float s5 = a[0][2] * a[1][3] - a[0][3] * a[1][2];
  const float b0 = a[2][0] * a[3][1] - a[2][1] * a[3][0];
  const float b1 = a[2][0] * a[3][2] - a[2][2] * a[3][0];
  const float b2 = a[2][0] * a[3][3] - a[2][3] * a[3][0];
  const float b3 = a[2][1] * a[3][2] - a[2][2] * a[3][1];
  const float b4 = a[2][1] * a[3][3] - a[2][3] * a[3][1];
  const float b5 = a[2][2] * a[3][3] - a[2][3] * a[3][2];

  float r[4][4];
  // r is already transposed: r[i][j] is the cofactor of a[j][i]. Columns 0 and 1 draw on the lower
  // minors, columns 2 and 3 on the upper ones.
  r[0][0] = a[1][1] * b5 - a[1][2] * b4 + a[1][3] * b3;
  r[1][0] = -a[1][0] * b5 + a[1][2] * b2 - a[1][3] * b1;
  r[2][0] = a[1][0] * b4 - a[1][1] * b2 + a[1][3] * b0;
  r[3][0] = -a[1][0] * b3 + a[1][1] * b1 - a[1][2] * b0;
  r[0][1] = -a[0][1] * b5 + a[0][2] * b4 - a[0][3] * b3;
  r[0][2] = a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3;
  r[0][3] = -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3;
  r[1][1] = a[0][0] * b5 - a[0][2] * b2 + a[0][3] * b1;
  r[1][2] = -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1;
  r[1][3] = a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1;
  r[2][1] = -a[0][0] * b4 + a[0][1] * b2 - a[0][3] * b0;
  r[2][2] = a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0;
  r[2][3] = -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0;
  r[3][1] = a[0][0] * b3 - a[0][1] * b1 + a[0][2] * b0;
  r[3][2] = -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0;
  r[3][3] = a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0;
  // Expansion along the first row.
  const float det = a[0][0] * r[0][0] + a[0][1] * r[1][0] + a[0][2] * r[2][0] + a[0][3] * r[3][0];
  // Copied only after the determinant is taken, since out may be self and a still refers to it.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = r[i][j];
  return det;
}

bool MatrixInverse(const Matrix4& self, Matrix4& out) {
  Matrix4 adjugate;
  const float det = MatrixAdjugate(self, adjugate);
  // On failure out keeps its old contents. The test is for exact zero because small determinants
  // can be valid: a uniform scale of 0.01 gives about 0.000001.
  if (det == 0.0f || !std::isfinite(det)) return false;
  const float invDet = 1.0f / det;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = adjugate.m[i][j] * invDet;
  return true;
}

// Expects a pure rotation with m[3][3] = 1; the trace then equals 4w², and s is four times the
// component found first.
void QuaternionFromMatrix(const Matrix4& matrix, Quaternion& out) {
  const auto& m = matrix.m;
  const float trace = m[0][0] + m[1][1] + m[2][2] + m[3][3];
  if (trace >= 1.0f) {
    const float s = 2.0f * std::sqrt(trace);
    out.x = (m[1][2] - m[2][1]) / s;
    out.y = (m[2][0] - m[0][2]) / s;
    out.z = (m[0][1] - m[1][0]) / s;
    out.w = s / 4.0f;
    return;
  }
  // Here w is below one half, so the largest of x, y and z is taken first to keep the divisor s
  // well away from zero. A half turn about x has the diagonal 1, -1, -1, 1: trace 0, i = 0, s = 4,
  // giving x = 1 and w = 0.
  int i = m[0][0] > m[1][1] ? 0 : 1;
  if (m[2][2] > m[i][i]) i = 2;
  // j and k follow i cyclically, which keeps the sign of w right in the difference below.
  const int j = (i + 1) % 3, k = (j + 1) % 3;
  const float s = 2.0f * std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
  float q[3];
  q[i] = s / 4.0f;
  q[j] = (m[j][i] + m[i][j]) / s;
  q[k] = (m[k][i] + m[i][k]) / s;
  out.x = q[0];
  out.y = q[1];
  out.z = q[2];
  out.w = (m[j][k] - m[k][j]) / s;
}

void QuaternionRotationAxis(Quaternion& out, const Vector3& axis, float radians) {
  const float lengthSq = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
  if (lengthSq <= 0.0f) {
    // No axis gives all zeros, not the identity quaternion, though MatrixFromQuaternion turns it
    // into the identity matrix.
    out = Quaternion{0, 0, 0, 0};
    return;
  }
  // Dividing by the length here lets the axis have any non-zero length: (0, 0, 2) with an angle of
  // pi gives scale 0.5 and z = 1.
  const float scale = std::sin(radians * 0.5f) / std::sqrt(lengthSq);
  out.x = axis.x * scale;
  out.y = axis.y * scale;
  out.z = axis.z * scale;
  out.w = std::cos(radians * 0.5f);
}

// Expects a unit quaternion and does not normalize: (0, 0, 2, 0) would give m[0][0] = -7 where (0,
// 0, 1, 0) gives -1. The signs match the rotation functions above and QuaternionFromMatrix.
void MatrixFromQuaternion(const Quaternion& q, Matrix4& out) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  auto& m = out.m;
  m[0][0] = 1 - 2 * (y * y + z * z);
  m[0][1] = 2 * (x * y + z * w);
  m[0][2] = 2 * (x * z - y * w);
  m[1][0] = 2 * (x * y - z * w);
  m[1][1] = 1 - 2 * (x * x + z * z);
  m[1][2] = 2 * (y * z + x * w);
  m[2][0] = 2 * (x * z + y * w);
  m[2][1] = 2 * (y * z - x * w);
  m[2][2] = 1 - 2 * (x * x + y * y);
  m[0][3] = m[1][3] = m[2][3] = 0.0f;
  m[3][0] = m[3][1] = m[3][2] = 0.0f;
  m[3][3] = 1.0f;
}

}  // namespace math
