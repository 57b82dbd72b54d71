// The drawing side of a scene's instances: for each instance the drawable of its type (poly
// object, motion object with its shadow sphere, billboard, particle effect view, line list),
// loaded on the 3-D worker or at once, given its device objects on the main thread and updated
// every frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/matrix.h"
#include "platform/thread.h"

class IGraphEngine;

namespace murlengine {

class CBillboard;
class CDrawInstanceList;
class CGameTextureManager;
class CInstance;
class CInstanceList;
class CLineListView;
class CMotionObject;
class CMotionObjectShadowSphere;
class CParticleEffect;
class CParticleEffectView;
class CPolyData;
class CPolyObject;
class CResourceManager;
class CSphereVolumeList;
class CSplitShadowMap;
class CSQT;
class CSurfaceTextureManager;

// The scene's debug switches as the views read them: switch 0 is handed to motion objects,
// switch 2 shows their shadow spheres. A switch the list does not hold reads 0.
using DebugSwitches = std::vector<int32_t>;

// The camera of one frame.
struct CViewCamera {
  math::Vector3 m_position;
  math::Vector3 m_up{0, 1, 0};
  math::Vector3 m_right{1, 0, 0};
  math::Matrix4 m_view;
  math::Matrix4 m_projection;
};

// What the views share: the managers they load through and the worker they queue on.
struct CInstanceViewContext {
  thread::CWorkerThreadManager* m_worker = nullptr;
  CResourceManager* m_resources = nullptr;
  CGameTextureManager* m_gameTextures = nullptr;
  CSurfaceTextureManager* m_surfaces = nullptr;
};

/* Threads: everything runs on the main thread except the load jobs (the *Job functions), which
   run on the 3-D worker while the asynchronous-load flag is set. A job reads only the data the
   view holds a reference to for it, writes only its own drawable's slot (object, failed) and
   clears the slot's loading flag last; the main thread touches a slot only while its flag is
   clear, or after CWorkerThreadManager::WaitIdle.

   A load that fails reports its message once, marks its slot failed for the data it was asked
   for and ends its loading state: the view then draws nothing of that kind, counts as made from
   that data, and loads again only when the instance's data changes. */
class CInstanceView {
 public:
  CInstanceView(const CInstanceViewContext& context, bool asyncLoad);
  // Waits for a pending load and drops everything.
  virtual ~CInstanceView();
  CInstanceView(const CInstanceView&) = delete;
  CInstanceView& operator=(const CInstanceView&) = delete;

  // Brings the drawable in line with the instance; false when a load at once or a device object
  // fails.
  bool Prepare(CInstance& instance, const DebugSwitches& switches, IGraphEngine* engine);
  bool Build(CInstance& instance, const CViewCamera& camera, const DebugSwitches& switches,
             int32_t deltaMs, IGraphEngine* engine, int32_t shadowMode);
  bool BuildParticleCamera(CInstance& instance, CSQT& camera);
  void CollectShadowSpheres(CSphereVolumeList& list);
  void CollectDrawInstances(CDrawInstanceList& list);
  void PrepareDraw();
  bool DrawShadowMap(CSplitShadowMap* map, IGraphEngine* engine, int32_t shadowMode);
  bool IsLoading() const;
  // The drawable was made (or is being made, or failed) from the instance's current data.
  bool Matches(CInstance& instance, int32_t debugSwitch0) const;
  void SetAsyncLoad(bool async) { m_asyncLoad = async; }
  int32_t GetType() const { return m_type; }

  // A load slot: the drawable, its loading flag, whether its device objects exist, and whether
  // the last load failed.
  template <class T>
  struct Slot {
    T* object = nullptr;
    std::atomic<bool> loading{false};
    bool ready = false;
    bool failed = false;
  };

  /* ===== the worker's jobs ===== */
  bool BuildPolyObjectJob();
  bool BuildMotionObjectJob();
  bool LoadBillboardJob();
  bool BuildEffectViewJob();

 private:
  using Job = bool (CInstanceView::*)();
  enum class Step { kWait, kFailed, kGoOn };
  template <class T>
  Step Settle(Slot<T>& slot, bool (T::*createDevice)(IGraphEngine*), IGraphEngine* engine);
  template <class T>
  bool Started(Slot<T>& slot, Job job, bool (T::*createDevice)(IGraphEngine*),
               IGraphEngine* engine);
  // Sets the flag, then queues the job or runs it now.
  bool StartJob(std::atomic<bool>& loading, Job job);
  template <class T>
  void Drop(Slot<T>& slot);
  void DropPolyObject();
  void DropMotionObject();
  void DropBillboard();
  void DropEffectView();
  void DropLineList();
  void DropAll();
  bool PreparePolyObject(CInstance& instance, IGraphEngine* engine);
  bool PrepareMotionObject(CInstance& instance, bool debug, IGraphEngine* engine);
  bool PrepareBillboard(CInstance& instance, IGraphEngine* engine);
  bool PrepareEffectView(CInstance& instance, IGraphEngine* engine);
  bool BuildMotionObject(CInstance& instance, const CViewCamera& camera,
                         const DebugSwitches& switches, int32_t deltaMs, int32_t shadowMode,
                         IGraphEngine* engine);
  bool BuildBillboard(CInstance& instance, const CViewCamera& camera);
  bool BuildLineList(CInstance& instance, IGraphEngine* engine);
  // The view's drawable of its type exists, has its device objects and is not loading.
  bool IsReady() const;

  int32_t m_type = 0;
  uint8_t m_visible = 0;
  uint8_t m_castsShadow = 0;  // the instance's shadow flag at the last build
  Slot<CPolyObject> m_poly;
  CPolyData* m_polyData = nullptr;  // one reference: what the object is made from
  Slot<CMotionObject> m_motion;
  CPolyData* m_motionData = nullptr;  // one reference
  bool m_motionDebug = false;
  CMotionObjectShadowSphere* m_shadowSphere = nullptr;  // owned
  Slot<CBillboard> m_billboard;
  std::string m_billboardName;
  int32_t m_billboardFrames = 0;
  Slot<CParticleEffectView> m_effectView;
  CParticleEffect* m_effect = nullptr;  // one reference
  std::string m_effectName;
  CInstance* m_effectInstance = nullptr;  // one reference while the view loads
  CLineListView* m_lineList = nullptr;    // owned
  CInstanceViewContext m_context;
  bool m_asyncLoad;
};

// The views of a scene's instances, index = instance number. Main thread only.
class CInstanceViewList {
 public:
  explicit CInstanceViewList(const CInstanceViewContext& context) : m_context(context) {}
  virtual ~CInstanceViewList();
  CInstanceViewList(const CInstanceViewList&) = delete;
  CInstanceViewList& operator=(const CInstanceViewList&) = delete;

  // One view per instance: made for a new instance, deleted with its instance. False at the
  // first view that fails.
  bool Prepare(const CInstanceList& instances, const DebugSwitches& switches,
               CSurfaceTextureManager* surfaces, IGraphEngine* engine);
  bool Build(const CInstanceList& instances, const CViewCamera& camera,
             const DebugSwitches& switches, int32_t deltaMs, IGraphEngine* engine,
             int32_t shadowMode);
  bool BuildParticleCameras(const CInstanceList& instances, CSQT& camera);
  void CollectShadowSpheres(CSphereVolumeList& list);
  void CollectDrawInstances(CDrawInstanceList& list);
  void PrepareDraw();
  bool DrawShadowMaps(CSplitShadowMap* map, IGraphEngine* engine, int32_t shadowMode);
  bool IsLoading() const;
  bool Matches(const CInstanceList& instances, int32_t debugSwitch0) const;
  void SetAsyncLoad(bool async);
  size_t GetCount() const { return m_views.size(); }
  CInstanceView* GetView(size_t n) const { return n < m_views.size() ? m_views[n] : nullptr; }

 private:
  std::vector<CInstanceView*> m_views;  // owned; null where no instance is
  CInstanceViewContext m_context;
  bool m_asyncLoad = true;
};

}  // namespace murlengine
