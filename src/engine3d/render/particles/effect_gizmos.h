// Guide lines of a shown effect: an emitter's position path with its key markers, the current
// place, the axis arrows at the key of the current frame and the birth shape, as line records.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/matrix.h"

namespace murlengine {

class CEmitter;
class CInstance;
class CLine;
class CParticleEffect;

// Each shape's points are turned by q as row vectors and moved by the shape's centre.
void AddLine(std::vector<CLine>& lines, const math::Vector3& a, const math::Vector3& b,
             uint32_t colour);
// The 12 edges of a cube of half size 0.05.
void AddCubeMarker(std::vector<CLine>& lines, const math::Vector3& centre, uint32_t colour,
                   const math::Quaternion& q);
// The cube and a frustum from its front face out to a square of half size 0.075.
void AddCameraMarker(std::vector<CLine>& lines, const math::Vector3& centre, uint32_t colour,
                     const math::Quaternion& q);
// 20 points in the turned x/z plane, joined in a ring.
void AddCircle(std::vector<CLine>& lines, float radius, const math::Vector3& centre,
               uint32_t colour, const math::Quaternion& q);
// A ring of radius 0.125 around the base and 20 lines to the tip length along the turned y.
void AddCone(std::vector<CLine>& lines, const math::Vector3& base, float length, uint32_t colour,
             const math::Quaternion& q);
// A shaft 0.75 along the turned y and a cone 0.25 long at its end.
void AddAxisArrow(std::vector<CLine>& lines, const math::Vector3& position, uint32_t colour,
                  const math::Quaternion& q);

// The emitter's orientation at f: its rotation keys, or towards its target for posture 4;
// conjugated for a camera.
math::Quaternion GetGizmoOrientation(const CEmitter& emitter, CInstance* instance,
                                     CParticleEffect& effect, float f);
// The path lines of an emitter whose showPath is set; nothing otherwise.
void AddEmitterPathLines(const CEmitter& emitter, CInstance* instance, CParticleEffect& effect,
                         std::vector<CLine>& lines, float t);

}  // namespace murlengine
