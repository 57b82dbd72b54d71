// The default entries of the creation table: the real classes.
#include "engine3d/core/object_makers.h"

#include "engine3d/core/quarl_view.h"
#include "engine3d/model/collision/detection_2d.h"
#include "engine3d/model/motion.h"
#include "engine3d/model/motion_data.h"
#include "engine3d/model/motion_object.h"
#include "engine3d/model/motion_object_shadow_sphere.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_object.h"
#include "engine3d/model/skeleton.h"
#include "engine3d/render/billboard.h"
#include "engine3d/render/line_list_view.h"
#include "engine3d/render/particles/particle_effect.h"
#include "engine3d/render/particles/particle_effect_view.h"

namespace murlengine {

// Fills every entry of the creation table with a lambda that makes the real class with new and
// passes its arguments straight through, and hands out the one table of the process. The
// CObjectMakers constructor calls SetDefaults, so the table is usable from the first
// GetObjectMakers call, and a later SetDefaults overwrites whatever stands in the entries. The
// lambdas return raw pointers and keep no record of them, so the caller must take over each
// object.
void CObjectMakers::SetDefaults() {
  m_polyData = [](const std::string& name, CGameTextureManager* textures,
                  CResourceCacheBase* cache) { return new CPolyData(name, textures, cache); };
  m_motionData = [](const std::string& key, CResourceCacheBase* cache) {
    return new CMotionData(key, cache);
  };
  m_particleEffect = [](const std::string& name, const std::string& filePath) {
    return new CParticleEffect(name, filePath);
  };
  m_motion = [](CResourceManager* resources) { return new CMotion(resources); };
  m_skeleton = [] { return new CSkeleton; };
  m_detection = [] { return new C2DDetection; };
  m_polyObject = [] { return new CPolyObject; };
  m_motionObject = [] { return new CMotionObject; };
  m_shadowSphere = [] { return new CMotionObjectShadowSphere; };
  m_billboard = [](CGameTextureManager* textures) { return new CBillboard(textures); };
  m_effectView = [](CGameTextureManager* textures, CResourceManager* resources) {
    return new CParticleEffectView(textures, resources);
  };
  m_lineList = [] { return new CLineListView; };
  m_view = [](thread::CWorkerThreadManager* worker) { return new CQuarlView(worker); };
}

// The local static is built on the first call, and the language lets only one thread build it.
// That covers construction alone: replacing an entry while another thread calls it is still a data
// race.
CObjectMakers& GetObjectMakers() {
  static CObjectMakers s_makers;
  return s_makers;
}

}  // namespace murlengine
