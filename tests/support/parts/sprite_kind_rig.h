// A rig for testing one parts sprite kind on its own: the parts host with the sprite engine
// stand-in's surface factory and pixel operations, a 1024 x 768 projection, and transforms.
#pragma once

#include <cstdint>

#include "parts/core/projection.h"
#include "parts/sprites/sprite.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace omrtest {

class SpriteKindRig {
 public:
  SpriteKindRig() {
    m_host.m_surfaceFactory = m_engine.m_factory;
    m_host.m_graph = &m_engine.m_graph;
  }
  // Placed plainly at (x, y) in the origin mode.
  partsengine::SpriteTransform At(float x, float y, int32_t mode = 1) const {
    partsengine::SpriteTransform t;
    t.x = x, t.y = y, t.originMode = mode, t.projection = &m_projection;
    return t;
  }
  partsengine::SpriteTransform Turned(float x, float y, float ry, float rz = 0,
                                      float scale = 1) const {
    partsengine::SpriteTransform t = At(x, y);
    t.rotationY = ry, t.rotationZ = rz, t.scaleX = t.scaleY = scale;
    return t;
  }

  FakePartsHost m_host;
  FakeSpriteEngine m_engine;
  partsengine::CProjection m_projection{1024, 768};
};

}  // namespace omrtest
