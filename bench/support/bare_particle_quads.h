// The bare baseline of the particle benches: one particle's quad from its birth values written
// straight into a kept buffer (position by speed, a turn about the view axis, four corners on the
// camera's axes, six vertices), with none of the view's rules.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine3d/core/math3d.h"
#include "engine3d/render/particles/particle_object_view.h"
#include "engine3d/render/write_vertex.h"

namespace omrbench {

// Writes six vertices at out and returns the byte after them.
inline uint8_t* WriteBareQuad(const murlengine::CParticleObjectView& p, float frame, uint8_t* out) {
  static constexpr int kOrder[6] = {0, 1, 2, 1, 3, 2};
  static constexpr float kUv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  const float t = (frame - p.m_birthFrame) * 0.03f;
  const float d = p.m_speed * t;
  const math::Vector3 at = {p.m_birthPosition.x + p.m_flightDirection.x * d,
                            p.m_birthPosition.y + p.m_flightDirection.y * d,
                            p.m_birthPosition.z + p.m_flightDirection.z * d};
  const float size = p.m_startSize * p.m_startSizeX;
  const float angle = math::DegreesToRadians(p.m_startRotateZ);
  const float c = std::cos(angle) * size, s = std::sin(angle) * size;
  const float corner[4][2] = {{-c - s, -s + c}, {c - s, s + c}, {-c + s, -s - c}, {c + s, s - c}};
  for (int i = 0; i < 6; ++i) {
    const int k = kOrder[i];
    murlengine::ModelVertex v{};
    v.position[0] = at.x + corner[k][0];
    v.position[1] = at.y + corner[k][1];
    v.position[2] = at.z;
    v.normal[2] = 1.0f;
    v.colour0 = v.colour1 = 0xFFFFFFFFu;
    v.uv1[0] = kUv[k][0];
    v.uv1[1] = kUv[k][1];
    std::memset(v.bones, 0xFF, sizeof v.bones);
    std::memcpy(out, &v, sizeof v);
    out += sizeof v;
  }
  return out;
}

}  // namespace omrbench
