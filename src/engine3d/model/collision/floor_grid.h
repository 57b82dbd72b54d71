// The cell arithmetic shared by the floor map and the height detection: a W × H grid over an x/z
// extent, with every float-to-cell conversion checked before it truncates.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/matrix.h"

namespace murlengine {

inline constexpr int32_t kFloorGridSize = 128;

/* A conversion of NaN, an infinity or a value past the int range is undefined, so each one is
   tested in float first: a NaN coordinate and an extent that is zero, negative or not finite
   mean "outside". */
inline bool FloorExtentUsable(float min, float max) {
  const float extent = max - min;
  return extent > 0.0f && std::isfinite(extent);
}

// Point lookups: truncate((v − min) · n / (max − min)), inside when the cell is in 0 … n − 1.
inline bool FloorPointCell(float v, float min, float max, int32_t n, int32_t& cell) {
  if (!FloorExtentUsable(min, max)) return false;
  const float f = (v - min) * float(n) / (max - min);
  if (!(f > -1.0f && f < float(n))) return false;
  cell = int32_t(f);
  return true;
}

// Range lookups: the same through the reciprocal of the extent; values past the grid come back
// as -1 or n, which the range tests treat as the truncated value would be treated.
inline bool FloorRangeCell(float v, float min, float max, int32_t n, int32_t& cell) {
  if (!FloorExtentUsable(min, max)) return false;
  const float f = (v - min) * float(n) * (1.0f / (max - min));
  if (std::isnan(f)) return false;
  cell = f >= float(n) ? n : f <= -1.0f ? -1 : int32_t(f);
  return true;
}

struct CFloorCellRange {
  int32_t firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
};

/* The cells of an x/z box: false when a bound is not a number or the box lies wholly outside
   the grid (first ≥ n or last < 0 on either axis); otherwise clamped into it. */
inline bool FloorCellRange(float boxMinX, float boxMaxX, float boxMinZ, float boxMaxZ, float minX,
                           float maxX, float minZ, float maxZ, int32_t w, int32_t h,
                           CFloorCellRange& range) {
  if (!FloorRangeCell(boxMinX, minX, maxX, w, range.firstColumn) ||
      !FloorRangeCell(boxMaxX, minX, maxX, w, range.lastColumn) ||
      !FloorRangeCell(boxMinZ, minZ, maxZ, h, range.firstRow) ||
      !FloorRangeCell(boxMaxZ, minZ, maxZ, h, range.lastRow))
    return false;
  if (range.firstColumn >= w || range.lastColumn < 0 || range.firstRow >= h || range.lastRow < 0)
    return false;
  if (range.firstColumn < 0) range.firstColumn = 0;
  if (range.firstRow < 0) range.firstRow = 0;
  if (range.lastColumn > w - 1) range.lastColumn = w - 1;
  if (range.lastRow > h - 1) range.lastRow = h - 1;
  return true;
}

/* The closed test whether segment S→E touches a cell side from K along F in x/z: both
   parameters between 0 and the denominator, ends included; parallel never touches. */
inline bool FloorSegmentTouchesSide(const math::Vector3& s, const math::Vector3& e, float kx,
                                    float kz, float fx, float fz) {
  const float dx = e.x - s.x, dz = e.z - s.z;
  const float den = fz * dx - dz * fx;
  if (den == 0.0f) return false;
  const float num1 = (s.z - kz) * fx - (s.x - kx) * fz;
  const float num2 = (s.z - kz) * dx - (s.x - kx) * dz;
  if (den > 0.0f) return num1 >= 0.0f && num1 <= den && num2 >= 0.0f && num2 <= den;
  return num1 <= 0.0f && num1 >= den && num2 <= 0.0f && num2 >= den;
}

// Whether the segment touches any of the four sides of cell (column, row).
inline bool FloorSegmentTouchesCell(const math::Vector3& s, const math::Vector3& e, int32_t column,
                                    int32_t row, float minX, float maxX, float minZ, float maxZ,
                                    int32_t w, int32_t h) {
  const float x0 = float(column) * (maxX - minX) * (1.0f / float(w)) + minX;
  const float x1 = float(column + 1) * (maxX - minX) * (1.0f / float(w)) + minX;
  const float z0 = float(row) * (maxZ - minZ) * (1.0f / float(h)) + minZ;
  const float z1 = float(row + 1) * (maxZ - minZ) * (1.0f / float(h)) + minZ;
  return FloorSegmentTouchesSide(s, e, x0, z0, 0.0f, z1 - z0) ||
         FloorSegmentTouchesSide(s, e, x0, z0, x1 - x0, 0.0f) ||
         FloorSegmentTouchesSide(s, e, x0, z1, x1 - x0, 0.0f) ||
         FloorSegmentTouchesSide(s, e, x1, z0, 0.0f, z1 - z0);
}

/* Where segment S→E meets the plane inside the triangle: false when parallel, outside the
   segment or outside the triangle; else the hit and its depth by columns 2 and 3 of the view
   matrix (divided by w unless w is 1 or 0). */
bool FloorRayHit(const math::Vector3& s, const math::Vector3& e, const math::Vector3 v[3],
                 const float plane[4], const math::Matrix4& m, math::Vector3& hit, float& depth);

}  // namespace murlengine
