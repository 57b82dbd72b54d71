// Model data: reading the model and its properties.
#include "engine3d/model/poly_data.h"

#include <utility>

namespace murlengine {

CPolyData::CPolyData(std::string name, CGameTextureManager* textures, CResourceCacheBase* cache)
    : CCachedResource(std::move(name), cache), m_textures(textures) {}

bool CPolyData::Load(const void* model, size_t modelSize, const void* properties,
                     size_t propertiesSize, const std::string& /*fileName*/,
                     ISurfaceFactory* /*factory*/, IGraph* /*graph*/, bool /*mergeMeshes*/) {
  if (!model || modelSize == 0 || !m_pol.Load(model, modelSize)) return false;
  return !properties || propertiesSize == 0 || m_properties.Parse(properties, propertiesSize);
}

}  // namespace murlengine
