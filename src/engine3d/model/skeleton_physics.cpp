// The bone physics: moving physics bones by turning their physics ancestors, the sphere
// collisions between neighbouring shapes, and the measured velocities.
#include <cmath>

#include "engine3d/core/math3d.h"
#include "engine3d/model/skeleton.h"

namespace murlengine {

namespace {

constexpr int kMovePasses = 5;
constexpr float kCloseEnough = 0.00001f;

math::Vector3 Sub(const math::Vector3& a, const math::Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Distance(const math::Vector3& a, const math::Vector3& b) {
  const math::Vector3 d = Sub(a, b);
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

math::Vector3 TransformedDirection(const math::Vector3& v, const math::Matrix4& inverse) {
  math::Vector3 out;
  math::Vector3TransformCoord(out, v, inverse);
  return Vector3Normalize(out);
}

float Clamp(float value, float lower, float upper) {
  if (value < lower) return lower;
  if (value > upper) return upper;
  return value;
}

}  // namespace

/* The bone's own transform is never changed by its own call. Nothing is composed here, so the
   bone position and each ancestor's correcting rotation are the same in every pass: the passes
   only compose the same correction again and clamp it again. Each ancestor's correction depends
   on nothing another ancestor changes, so the position and the corrections are worked out once
   and each ancestor then takes its five passes in turn, which gives the same rotations as five
   passes over the whole chain. */
void CSkeleton::MoveBone(int32_t index, const math::Vector3& displacement) {
  if (index < 0 || index >= m_bones.GetCount() || !m_bones.GetBone(index).m_physics) return;
  const math::Vector3& previous = m_bones.GetBone(index).m_previousPosition;
  const math::Vector3 target{previous.x + displacement.x, previous.y + displacement.y,
                             previous.z + displacement.z};
  const math::Vector3 p = GetBonePosition(index);
  if (Distance(p, target) <= kCloseEnough) return;
  for (int32_t k = m_bones.GetBone(index).m_parent;
       k >= 0 && k < m_bones.GetCount() && m_bones.GetBone(k).m_physics;
       k = m_bones.GetBone(k).m_parent) {
    CBone& ancestor = m_bones.GetBone(k);
    math::Quaternion r;
    if (!Correction(ancestor, p, target, r)) continue;
    const math::Vector3& lo = ancestor.m_lowerLimits;
    const math::Vector3& hi = ancestor.m_upperLimits;
    math::Quaternion& rotation = ancestor.m_pose.m_rotation;
    for (int pass = 0; pass < kMovePasses; ++pass) {
      const math::Vector3 e = MatrixToEulerDegrees(QuaternionMultiply(rotation, r));
      rotation = QuaternionFromEuler(Clamp(e.x, lo.x, hi.x), Clamp(e.y, lo.y, hi.y),
                                     Clamp(e.z, lo.z, hi.z));
    }
  }
}

// The rotation in the ancestor's frame that turns the direction to p into the direction to the
// target, both seen from the ancestor's position; false when the two are opposite.
bool CSkeleton::Correction(const CBone& ancestor, const math::Vector3& p,
                           const math::Vector3& target, math::Quaternion& r) {
  math::Matrix4 w;
  ancestor.m_world.ToMatrix(w);
  const math::Vector3 pivot{w.m[3][0], w.m[3][1], w.m[3][2]};
  const math::Vector3 v = Vector3Normalize(Sub(p, pivot));
  const math::Vector3 u = Vector3Normalize(Sub(target, pivot));
  const math::Matrix4 inverse = MatrixInverse(w);
  const math::Vector3 v1 = TransformedDirection(v, inverse);
  const math::Vector3 u1 = TransformedDirection(u, inverse);
  const float s = std::sqrt((v1.x * u1.x + v1.y * u1.y + v1.z * u1.z + 1.0f) * 2.0f);
  if (s == 0.0f) return false;
  r = {(v1.y * u1.z - v1.z * u1.y) / s, (v1.z * u1.x - v1.x * u1.z) / s,
       (v1.x * u1.y - v1.y * u1.x) / s, s / 2.0f};
  return true;
}

void CSkeleton::MoveBones(float dt) {
  for (int32_t i = 0; i < m_bones.GetCount(); ++i) {
    const CBone& bone = m_bones.GetBone(i);
    if (!bone.m_physics) continue;
    const math::Vector3 d{bone.m_velocity.x * dt, bone.m_velocity.y * dt, bone.m_velocity.z * dt};
    MoveBone(i, d);
  }
}

void CSkeleton::ResolveCollisions() {
  const int32_t n = m_bones.GetCount();
  for (int32_t i = 0; i < n; ++i) m_bones.GetBone(i).m_collided = false;
  for (int32_t i = 0; i + 1 < m_shapes.GetCount(); ++i) {
    const CBoneCollisionShape& a = m_shapes.Get(i);
    const CBoneCollisionShape& b = m_shapes.Get(i + 1);
    math::Vector3 push;
    if (!a.Intersect(b, m_bones, push)) continue;
    if (a.m_bone >= 0 && a.m_bone < n) m_bones.GetBone(a.m_bone).m_collided = true;
    if (b.m_bone >= 0 && b.m_bone < n) m_bones.GetBone(b.m_bone).m_collided = true;
    MoveBone(a.m_bone, push);
  }
}

/* A frame of no time (a speed factor of 0) measures no velocity: dividing by it would leave
   infinite or NaN velocities that the next frame turns into NaN rotations. */
void CSkeleton::UpdateVelocities(float dt) {
  if (!(dt > 0.0f)) return;
  const float rate = 1.0f / dt;
  for (int32_t i = 0; i < m_bones.GetCount(); ++i) {
    CBone& bone = m_bones.GetBone(i);
    if (!bone.m_physics) continue;
    const math::Vector3 d = Sub(GetBonePosition(i), bone.m_previousPosition);
    const float f = bone.m_collided ? rate * bone.m_collisionDamping : rate;
    bone.m_velocity = {d.x * f, d.y * f, d.z * f};
  }
}

}  // namespace murlengine
