// Random draws of particles.
#include "engine3d/render/particles/particle_random.h"

#include <cmath>

#include "engine3d/core/math3d.h"
#include "engine3d/render/particles/emitter.h"

namespace murlengine {

namespace {

// Draws particle start values, points and directions from the caller's generator and keeps no
// state of its own. The ball, disc and cone draws use rejection: they take fresh numbers until a
// candidate fits, at most kTries times, then return a fixed fallback. The count of numbers taken
// therefore varies, and changing it shifts every later draw from the same generator.
constexpr int kTries = 100;

float Dot(const math::Vector3& a, const math::Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

float DrawWithRange(math::CMRand& rand, const CParamWithRandRange& param) {
  if (param.range == 0.0f) return param.value;
  // The spread is centred on the value: value 10, range 4 and u = 0.75 give 10 + 0.25 × 4 = 11.
  return param.value + (rand.NextReal() - 0.5f) * param.range;
}

math::Vector3 RandomUnitVector(math::CMRand& rand) {
  const float x = rand.NextReal() - 0.5f;
  const float y = rand.NextReal() - 0.5f;
  const float z = rand.NextReal() - 0.5f;
  return Vector3Normalize({x, y, z});
}

math::Vector3 RandomPointInSphere(math::CMRand& rand, float radius) {
  // Scaling happens after the test, so the radius does not affect how many tries are needed.
  for (int i = 0; i < kTries; ++i) {
    const float x = 2.0f * rand.NextReal() - 1.0f;
    const float y = 2.0f * rand.NextReal() - 1.0f;
    const float z = 2.0f * rand.NextReal() - 1.0f;
    if (x * x + y * y + z * z <= 1.0f) return {x * radius, y * radius, z * radius};
  }
  return {radius, 0.0f, 0.0f};
}

math::Vector3 RandomPointInDisc(math::CMRand& rand, float radius) {
  for (int i = 0; i < kTries; ++i) {
    const float a = 2.0f * rand.NextReal() - 1.0f;
    const float b = 2.0f * rand.NextReal() - 1.0f;
    if (a * a + b * b <= 1.0f) return {a * radius, 0.0f, b * radius};
  }
  return {radius, 0.0f, 0.0f};
}

math::Vector3 RandomDirectionInCone(math::CMRand& rand, float halfAngle,
                                    const math::Vector3& axis) {
  if (!(halfAngle > 0.0f)) return axis;
  // Cosine falls as the angle grows, so a dot product of at least c means inside the cone: 60
  // degrees gives c = 0.5. This holds only for an axis of length 1.
  const float c = std::cos(math::DegreesToRadians(halfAngle));
  for (int i = 0; i < kTries; ++i) {
    const math::Vector3 w = RandomUnitVector(rand);
    if (Dot(w, axis) >= c) return w;
  }
  return axis;
}

math::Vector3 RandomDirectionInPlane(math::CMRand& rand, const math::Vector3& normal) {
  const math::Vector3 w = RandomUnitVector(rand);
  const math::Vector3& v = normal;
  return Vector3Normalize({v.y * w.z - v.z * w.y, v.z * w.x - v.x * w.z, v.x * w.y - v.y * w.x});
}

}  // namespace murlengine
