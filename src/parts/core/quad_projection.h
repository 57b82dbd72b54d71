// The four corners of a scaled or rotated part carried through a projection: each corner (pixels
// relative to the part's position a, b; top-left, top-right, bottom-left, bottom-right) is put on
// the screen plane, transformed by the part's matrix, and projected. With the identity matrix a
// corner lands on its own pixel shifted by (a, b).
#pragma once

#include "parts/core/projection.h"

namespace partsengine {

// Clip-space vertices (x, y, z, w) for the sprite engine; a vertex shows at the screen pixel
// (W/2 * x/w, -H/2 * y/w) of the projection's size W x H.
void ProjectSpriteQuad(const math::Matrix4& matrix, const float corners[8], float a, float b,
                       const CProjection& projection, float vertices[4][4]);

// The corners replaced by their screen pixels.
void ProjectScreenQuad(const math::Matrix4& matrix, float corners[8], float a, float b,
                       const CProjection& projection);

}  // namespace partsengine
