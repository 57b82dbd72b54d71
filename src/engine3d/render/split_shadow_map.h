// CSplitShadowMap: the owner of the view's shadow maps. It holds the camera and light state,
// copies it into a map before the map builds its light matrices or opens its pass, and hands out
// the light texture matrix. The list is indexed for split maps, but Create makes one map.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/render/shadow_map.h"
#include "platform/matrix.h"

class IGraphEngine;

namespace murlengine {

class CSphereVolumeList;

class CSplitShadowMap {
 public:
  CSplitShadowMap();
  virtual ~CSplitShadowMap() = default;
  CSplitShadowMap(const CSplitShadowMap&) = delete;
  CSplitShadowMap& operator=(const CSplitShadowMap&) = delete;

  // One map of the level; on failure the list stays empty and the old level stays.
  bool Create(int32_t ignored, int32_t sizeLevel, IGraphEngine* engine);
  void Release() { m_maps.clear(); }
  // Copies the state into map index, then builds mode 0 or 1; false for an index outside the
  // list and, after the copy, for any other mode.
  bool BuildLightMatrix(int32_t index, int32_t mode, const CSphereVolumeList& spheres,
                        float depthBegin, float depthEnd);
  // Copies the state into map index and opens its caster pass.
  bool UpdateMap(int32_t index);
  // The first map's light texture matrix, the identity without a map.
  void GetLightMatrix(math::Matrix4& out) const;

  CShadowMap* GetMap(int32_t index) const;
  int32_t GetMapCount() const { return int32_t(m_maps.size()); }
  int32_t GetSizeLevel() const { return m_sizeLevel; }

  // Written by the view each frame.
  math::Vector3 m_cameraPosition;
  math::Vector3 m_cameraDirection;
  math::Matrix4 m_cameraView;
  CProjection m_cameraProjection;
  math::Vector3 m_lightDirection;
  float m_nearOffset = 0.0f;

 private:
  void CopyInto(CShadowMap& map) const;

  std::vector<std::unique_ptr<CShadowMap>> m_maps;
  int32_t m_sizeLevel = 1;
};

}  // namespace murlengine
