// Bounding spheres of sphere lists.
#include "engine3d/model/collision/primitives.h"

#include <algorithm>
#include <cmath>

namespace murlengine {

// Finds a sphere around a whole list in two passes, the first boxing the centres alone and the
// second, once the middle is fixed, taking in the radii.
CSphereVolume CSphereVolumeList::GetBoundingSphere() const {
  if (m_spheres.empty()) return {};
  CClipBox box;
  for (const CSphereVolume& sphere : m_spheres) {
    const math::Vector3& c = sphere.m_center;
    box.m_minX = std::min(box.m_minX, c.x), box.m_maxX = std::max(box.m_maxX, c.x);
    box.m_minY = std::min(box.m_minY, c.y), box.m_maxY = std::max(box.m_maxY, c.y);
    box.m_minZ = std::min(box.m_minZ, c.z), box.m_maxZ = std::max(box.m_maxZ, c.z);
  }
  CSphereVolume out({(box.m_minX + box.m_maxX) * 0.5f, (box.m_minY + box.m_maxY) * 0.5f,
                     (box.m_minZ + box.m_maxZ) * 0.5f},
                    0.0f);
  for (const CSphereVolume& sphere : m_spheres) {
    const float dx = out.m_center.x - sphere.m_center.x;
    const float dy = out.m_center.y - sphere.m_center.y;
    const float dz = out.m_center.z - sphere.m_center.z;
    // Spheres at x = 0 with radius 1 and x = 10 with radius 3 give the middle 5 and the radius
    // max(5 + 1, 5 + 3) = 8.
    out.m_radius = std::max(out.m_radius, std::sqrt(dx * dx + dy * dy + dz * dz) + sphere.m_radius);
  }
  return out;
}

}  // namespace murlengine
