// The height grid of a model: the scene's screen picks against one instance's polygons.
#pragma once

#include "platform/matrix.h"

namespace murlengine {

/* One per model data. Every operation is virtual so that the scene's picks can be tested apart
   from the grid. The grid itself is not built yet: this base holds no triangles. */
class CHeightDetection {
 public:
  CHeightDetection() = default;
  virtual ~CHeightDetection() = default;
  CHeightDetection(const CHeightDetection&) = delete;
  CHeightDetection& operator=(const CHeightDetection&) = delete;

  // The nearest triangle the segment start..end crosses, under the camera's view matrix; false
  // (hit untouched) when none does.
  virtual bool IntersectRay(const math::Vector3& start, const math::Vector3& end,
                            const math::Matrix4& view, math::Vector3& hit);
};

}  // namespace murlengine
