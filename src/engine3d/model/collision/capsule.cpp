// Capsules and the closest points of two segments.
#include "engine3d/model/collision/capsule.h"

#include <cfloat>

namespace murlengine {

namespace {

// Finds the nearest points of two segments and uses them to test capsules for overlap. Each
// segment is taken as a start plus a direction times a parameter, and the small vector helpers
// feed the dot products that solve for both parameters. The capsule test needs only the squared
// distance, which it compares with the squared sum of the radii, so no square root is taken.
math::Vector3 Sub(const math::Vector3& a, const math::Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Dot(const math::Vector3& a, const math::Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

math::Vector3 PointAt(const math::Vector3& p, const math::Vector3& d, float k) {
  return {p.x + d.x * k, p.y + d.y * k, p.z + d.z * k};
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

}  // namespace

float ClosestPointsSegmentSegment(const math::Vector3& p1, const math::Vector3& q1,
                                  const math::Vector3& p2, const math::Vector3& q2, float& s,
                                  float& t, math::Vector3& c1, math::Vector3& c2) {
  const math::Vector3 d1 = Sub(q1, p1), d2 = Sub(q2, p2), r = Sub(p1, p2);
  const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  // The degenerate cases are split off first because the general solution divides by both a and e.
  if (a <= FLT_EPSILON && e <= FLT_EPSILON) {
    s = t = 0.0f;
    c1 = p1;
    c2 = p2;
  } else {
    if (a <= FLT_EPSILON) {
      s = 0.0f;
      t = Clamp01(f / e);
    } else {
      const float c = Dot(d1, r);
      if (e <= FLT_EPSILON) {
        t = 0.0f;
        s = Clamp01(-c / a);
      } else {
        const float b = Dot(d1, d2);
        const float denom = a * e - b * b;
        // Parallel segments: any s is as good; start from 0 and let t correct it.
        s = denom != 0.0f ? Clamp01((b * f - c * e) / denom) : 0.0f;
        t = (b * s + f) / e;
        // Clamping t moves c2 to an end of its segment, so s is solved again for that end. For
        // (0,0,0)-(2,0,0) and (3,1,0)-(3,3,0), s is 1.5 clamped to 1, t is -0.5 clamped to 0, s
        // stays 1 and the answer is 2.
        if (t < 0.0f) {
          t = 0.0f;
          s = Clamp01(-c / a);
        } else if (t > 1.0f) {
          t = 1.0f;
          s = Clamp01((b - c) / a);
        }
      }
    }
    c1 = PointAt(p1, d1, s);
    c2 = PointAt(p2, d2, t);
  }
  const math::Vector3 gap = Sub(c1, c2);
  return Dot(gap, gap);
}

bool CCapsule::Intersects(const CCapsule& other) const {
  const float sum = other.m_radius + m_radius;
  float s = 0, t = 0;
  math::Vector3 c1, c2;
  return sum * sum >=
         ClosestPointsSegmentSegment(m_start, m_end, other.m_start, other.m_end, s, t, c1, c2);
}

}  // namespace murlengine
