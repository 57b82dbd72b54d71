// The one table through which the 3-D core makes every object it loads: each entry makes the real
// class by default, and tests put fakes in its place.
#pragma once

#include <functional>
#include <string>

#include "platform/thread.h"

namespace murlengine {

class C2DDetection;
class CBillboard;
class CGameTextureManager;
class CLineListView;
class CMotion;
class CMotionData;
class CMotionObject;
class CMotionObjectShadowSphere;
class CParticleEffect;
class CParticleEffectView;
class CPolyData;
class CPolyObject;
class CQuarlView;
class CResourceCacheBase;
class CResourceManager;
class CSkeleton;

/* The table is process-wide. It is read by whichever thread loads (the main thread or the 3-D
   worker); it is written only while no load can run (tests set their fakes before they make a
   resource manager and put the defaults back after). */
class CObjectMakers {
 public:
  // Model data under its cache key, with the game textures its materials ask for and its cache.
  using PolyDataMaker = std::function<CPolyData*(
      const std::string& name, CGameTextureManager* textures, CResourceCacheBase* cache)>;
  // Motion data under its cache key (folder + "/" + motion) and its cache.
  using MotionDataMaker =
      std::function<CMotionData*(const std::string& key, CResourceCacheBase* cache)>;
  // An effect with its name and the loose file it would be saved to.
  using ParticleEffectMaker =
      std::function<CParticleEffect*(const std::string& name, const std::string& filePath)>;

  // An instance's motion holder, bound to the resource manager.
  using MotionMaker = std::function<CMotion*(CResourceManager* resources)>;
  // An instance's skeleton (owned by the instance).
  using SkeletonMaker = std::function<CSkeleton*()>;
  // A scene's walkable-floor detection (owned by the scene).
  using DetectionMaker = std::function<C2DDetection*()>;

  // The drawables of the instance views (the view owns each; the counted ones start at 1).
  using PolyObjectMaker = std::function<CPolyObject*()>;
  using MotionObjectMaker = std::function<CMotionObject*()>;
  using ShadowSphereMaker = std::function<CMotionObjectShadowSphere*()>;
  using BillboardMaker = std::function<CBillboard*(CGameTextureManager* textures)>;
  using EffectViewMaker = std::function<CParticleEffectView*(CGameTextureManager* textures,
                                                             CResourceManager* resources)>;
  using LineListMaker = std::function<CLineListView*()>;
  // A plug-in's scene view, owned by its engine.
  using ViewMaker = std::function<CQuarlView*(thread::CWorkerThreadManager* worker)>;

  CObjectMakers() { SetDefaults(); }
  virtual ~CObjectMakers() = default;

  // Every entry back to the real class.
  void SetDefaults();

  PolyDataMaker m_polyData;
  MotionDataMaker m_motionData;
  ParticleEffectMaker m_particleEffect;
  MotionMaker m_motion;
  SkeletonMaker m_skeleton;
  DetectionMaker m_detection;
  PolyObjectMaker m_polyObject;
  MotionObjectMaker m_motionObject;
  ShadowSphereMaker m_shadowSphere;
  BillboardMaker m_billboard;
  EffectViewMaker m_effectView;
  LineListMaker m_lineList;
  ViewMaker m_view;
};

CObjectMakers& GetObjectMakers();

}  // namespace murlengine
