// An instance's debug lines: plain lines, wire spheres and the bone collision shapes of a model.
#include <cmath>

#include "engine3d/core/instance.h"
#include "engine3d/model/skeleton.h"

namespace murlengine {

namespace {

// Twenty segments of 18 degrees make exactly 360, so each circle closes; change this and
// kSegmentDegrees together.
constexpr int kCircleSegments = 20;
constexpr float kSegmentDegrees = 18.0f;
constexpr uint32_t kSelectedColour = 0x40FFFF;
constexpr uint32_t kMarkedColour = 0xFFFF40;
constexpr uint32_t kShapeColour = 0xFF40FF;

}  // namespace

void CInstance::AddLine(const math::Vector3& a, uint32_t colourA, const math::Vector3& b,
                        uint32_t colourB) {
  m_lines.emplace_back(CPoint{a.x, a.y, a.z, colourA}, CPoint{b.x, b.y, b.z, colourB});
}

// Each sphere adds 3 circles of 20 segments, 60 lines in all. With i = 5 the angle is 90 degrees,
// so the sine is 1, the cosine 0, and the XZ circle starts that segment at (c.x, c.y, c.z - r).
void CInstance::AddWireSphere(const math::Vector3& c, float r, uint32_t colour) {
  // One circle in each axis plane; the point at angle a of each.
  const auto onXZ = [&](float s, float k) { return math::Vector3{c.x + r * k, c.y, c.z - r * s}; };
  const auto onYZ = [&](float s, float k) { return math::Vector3{c.x, c.y + r * k, c.z + r * s}; };
  const auto onXY = [&](float s, float k) { return math::Vector3{c.x + r * k, c.y + r * s, c.z}; };
  for (int circle = 0; circle < 3; ++circle) {
    for (int i = 0; i < kCircleSegments; ++i) {
      const float a0 = math::DegreesToRadians(float(i) * kSegmentDegrees);
      const float a1 = math::DegreesToRadians(float(i + 1) * kSegmentDegrees);
      const float s0 = std::sin(a0), k0 = std::cos(a0), s1 = std::sin(a1), k1 = std::cos(a1);
      const math::Vector3 p0 = circle == 0   ? onXZ(s0, k0)
                               : circle == 1 ? onYZ(s0, k0)
                                             : onXY(s0, k0);
      const math::Vector3 p1 = circle == 0   ? onXZ(s1, k1)
                               : circle == 1 ? onYZ(s1, k1)
                                             : onXY(s1, k1);
      AddLine(p0, colour, p1, colour);
    }
  }
}

bool CInstance::BuildCollisionShapeLines(CInstance& model, int32_t selected, int32_t marked) {
  // The old lines go before the early return below, so shapes of a previous model do not linger
  // while a new one loads.
  ClearLines();
  // The model's skeleton is rebuilt by its model job: no shapes meanwhile.
  CSkeleton* skeleton = model.GetSkeleton();
  if (!skeleton || model.IsPolyLoading()) return true;
  const int32_t bones = skeleton->GetBoneCount();
  const int32_t shapes = skeleton->GetShapeCount();
  for (int32_t i = 0; i < shapes; ++i) {
    CBoneShape shape;
    // A shape bound to a bone outside the skeleton is skipped, and the remaining shapes are still
    // drawn.
    if (!skeleton->GetShape(i, shape) || shape.m_bone < 0 || shape.m_bone >= bones) continue;
    // The selected colour wins when the same index is both selected and marked.
    const uint32_t colour =
        i == selected ? kSelectedColour : (i == marked ? kMarkedColour : kShapeColour);
    const float r = shape.m_radius;
    // TransformByBone applies the bone's matrix and then the model's world matrix, so the lines
    // stored in this instance already hold world positions.
    const math::Vector3 a = model.TransformByBone(shape.m_points[0], shape.m_bone);
    if (shape.m_kind == 0) {
      AddWireSphere(a, r * m_scale.x, colour);
    } else if (shape.m_kind == 1) {
      const math::Vector3 b = model.TransformByBone(shape.m_points[1], shape.m_bone);
      AddWireSphere(a, r, colour);
      AddWireSphere(b, r, colour);
      // The four sides of the capsule, each end moved by the radius before the transform.
      const math::Vector3 offsets[4] = {{0, -r, 0}, {0, r, 0}, {0, 0, r}, {0, 0, -r}};
      // The same offset is added to both ends, so each side runs parallel to the line between the
      // two points. With r = 2 and points (0,0,0) and (5,0,0), the first side goes from (0,-2,0)
      // to (5,-2,0) before the transform.
      for (const math::Vector3& o : offsets) {
        const math::Vector3& p = shape.m_points[0];
        const math::Vector3& q = shape.m_points[1];
        AddLine(model.TransformByBone({p.x + o.x, p.y + o.y, p.z + o.z}, shape.m_bone), colour,
                model.TransformByBone({q.x + o.x, q.y + o.y, q.z + o.z}, shape.m_bone), colour);
      }
    }
  }
  return true;
}

}  // namespace murlengine
