// The hit test of a projected quad, shared by the low-level sprite and the CG hit area: four
// screen points (top-left, top-right, bottom-left, bottom-right) with their depth and w, tested
// as the triangles (0, 1, 2) and (3, 2, 1), and the texel under a hit.
#pragma once

#include <cstdint>

namespace partsengine {

struct ScreenVertex {
  double x = 0, y = 0, depth = 0;
  double w = 1;  // never 0: a caller takes 1 for a point at the camera
};

/* Whether the pixel lies on the quad: a degenerate quad or its back face (either triangle's
 * area below 0.0001) never hits; the pixel must lie in the truncated bounding box and, unless
 * the quad is axis-aligned, in both triangles. The weights of corners 0, 1 and 2 for the pixel
 * go to weights. */
bool HitScreenQuad(const ScreenVertex v[4], int32_t px, int32_t py, double weights[3]);

// The texture point under the weights: linear when the four depths lie within 0.0001, else
// perspective-correct; false when the perspective weights sum to 0.
bool QuadTexel(const ScreenVertex v[4], const double weights[3], const float texels[4][2],
               double& u, double& t);

}  // namespace partsengine
