// The random draws of particles: values with a spread, directions and points, each taking its
// numbers from an emitter's generator in a fixed order so that one seed always gives the same
// particles.
#pragma once

#include "platform/matrix.h"
#include "platform/random.h"

namespace murlengine {

class CParamWithRandRange;

// value + (u - 0.5) × range with one number u; a range of exactly 0 gives the value and takes
// no number.
float DrawWithRange(math::CMRand& rand, const CParamWithRandRange& param);

// (u1 - 0.5, u2 - 0.5, u3 - 0.5) scaled to length 1 (a cube's directions, not uniform).
math::Vector3 RandomUnitVector(math::CMRand& rand);
// A point in the ball of the radius; (radius, 0, 0) after 100 tries outside it.
math::Vector3 RandomPointInSphere(math::CMRand& rand, float radius);
// A point in the disc of the radius in the x/z plane; (radius, 0, 0) after 100 tries outside.
math::Vector3 RandomPointInDisc(math::CMRand& rand, float radius);
// A direction within the half angle (degrees) of the axis; the axis itself, with no number
// taken, for an angle not above 0, and after 100 tries outside the cone.
math::Vector3 RandomDirectionInCone(math::CMRand& rand, float halfAngle, const math::Vector3& axis);
// A direction perpendicular to the normal: normal × a random unit vector, scaled to length 1.
math::Vector3 RandomDirectionInPlane(math::CMRand& rand, const math::Vector3& normal);

}  // namespace murlengine
