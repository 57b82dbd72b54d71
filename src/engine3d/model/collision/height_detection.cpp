// The height grid's ray test.
#include "engine3d/model/collision/height_detection.h"

namespace murlengine {

bool CHeightDetection::IntersectRay(const math::Vector3&, const math::Vector3&,
                                    const math::Matrix4&, math::Vector3&) {
  return false;
}

}  // namespace murlengine
