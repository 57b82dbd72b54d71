// The split shadow map.
#include "engine3d/render/split_shadow_map.h"

namespace murlengine {

// Keeps one camera and light state for a list of shadow maps and copies it into a map whenever
// that map is about to build its matrices or open its pass. Create has to fill the list first;
// BuildLightMatrix then comes before UpdateMap, and GetLightMatrix reads the result of the first
// map.
CSplitShadowMap::CSplitShadowMap() { math::MatrixIdentity(m_cameraView); }

bool CSplitShadowMap::Create(int32_t, int32_t sizeLevel, IGraphEngine* engine) {
  m_maps.clear();
  auto map = std::make_unique<CShadowMap>(engine);
  if (!map->Create(sizeLevel)) return false;
  m_maps.push_back(std::move(map));
  m_sizeLevel = sizeLevel;
  return true;
}

CShadowMap* CSplitShadowMap::GetMap(int32_t index) const {
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  return index >= 0 && size_t(index) < m_maps.size() ? m_maps[size_t(index)].get() : nullptr;
}

void CSplitShadowMap::CopyInto(CShadowMap& map) const {
  map.m_cameraPosition = m_cameraPosition;
  map.m_cameraDirection = m_cameraDirection;
  map.m_cameraView = m_cameraView;
  map.m_cameraProjection = m_cameraProjection;
  // Goes through the setter so that the map receives a unit vector whatever length is held here.
  map.SetLightDirection(m_lightDirection);
  map.m_nearOffset = m_nearOffset;
}

bool CSplitShadowMap::BuildLightMatrix(int32_t index, int32_t mode,
                                       const CSphereVolumeList& spheres, float depthBegin,
                                       float depthEnd) {
  CShadowMap* map = GetMap(index);
  if (!map) return false;
  CopyInto(*map);
  switch (mode) {
    case 0:
      map->BuildSphereLightMatrix(spheres);
      return true;
    case 1:
      map->BuildFrustumLightMatrix(depthBegin, depthEnd);
      return true;
    default:
      return false;
  }
}

bool CSplitShadowMap::UpdateMap(int32_t index) {
  CShadowMap* map = GetMap(index);
  if (!map) return false;
  // Copying the state does not rebuild the matrices: the pass draws with those of the last
  // BuildLightMatrix.
  CopyInto(*map);
  return map->Begin();
}

void CSplitShadowMap::GetLightMatrix(math::Matrix4& out) const {
  if (m_maps.empty())
    math::MatrixIdentity(out);
  else
    out = m_maps[0]->GetLightTexture();
}

}  // namespace murlengine
