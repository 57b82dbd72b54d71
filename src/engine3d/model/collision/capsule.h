// Capsules (a segment with a radius) and the closest points of two segments behind their test.
#pragma once

#include "platform/matrix.h"

namespace murlengine {

/* The closest points c1 = p1 + (q1 - p1) · s and c2 = p2 + (q2 - p2) · t of segments p1-q1 and
   p2-q2, s and t in [0, 1]; answers |c1 - c2|². A segment whose squared length is at most
   FLT_EPSILON counts as its start point. */
float ClosestPointsSegmentSegment(const math::Vector3& p1, const math::Vector3& q1,
                                  const math::Vector3& p2, const math::Vector3& q2, float& s,
                                  float& t, math::Vector3& c1, math::Vector3& c2);

class CCapsule {
 public:
  CCapsule(const math::Vector3& start, const math::Vector3& end) : m_start(start), m_end(end) {}
  virtual ~CCapsule() = default;
  CCapsule(const CCapsule&) = default;
  CCapsule& operator=(const CCapsule&) = default;

  // True when the two capsules overlap; touching counts.
  bool Intersects(const CCapsule& other) const;

  math::Vector3 m_start;
  math::Vector3 m_end;
  float m_radius = 0.25f;
};

}  // namespace murlengine
