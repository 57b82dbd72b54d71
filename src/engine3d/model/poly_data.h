// Model data: one POL model with its OPR properties, shared through the resource manager's model
// cache by every instance that shows it.
#pragma once

#include <cstddef>
#include <string>

#include "engine3d/core/resource_cache.h"
#include "engine3d/model/pol_file.h"
#include "engine3d/model/prp_data.h"
#include "iface/graph.h"
#include "iface/surface.h"

namespace murlengine {

class CGameTextureManager;

// Counted under its own lock; cached under its name (the cache key). Made only through the
// creation table, and every operation the core calls is virtual so that tests can fake it.
class CPolyData : public CCachedResource {
 public:
  CPolyData(std::string name, CGameTextureManager* textures, CResourceCacheBase* cache);

  // Reads the model and, when there are property bytes, its properties; merges combinable meshes
  // only when asked. False on any damage.
  virtual bool Load(const void* model, size_t modelSize, const void* properties,
                    size_t propertiesSize, const std::string& fileName, ISurfaceFactory* factory,
                    IGraph* graph, bool mergeMeshes);

  const std::string& GetName() const { return GetCacheName(); }
  const CPOLData& GetPOL() const { return m_pol; }
  const CPRPData& GetProperties() const { return m_properties; }

 protected:
  ~CPolyData() override = default;

 private:
  CGameTextureManager* m_textures;
  CPOLData m_pol;
  CPRPData m_properties;
};

}  // namespace murlengine
