// Instance views: loading, preparing and building each instance's drawable.
#include "engine3d/core/instance_view.h"

#include <array>
#include <utility>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/game_texture_manager.h"
#include "engine3d/core/instance.h"
#include "engine3d/core/instance_list.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/model/motion.h"
#include "engine3d/model/motion_object.h"
#include "engine3d/model/motion_object_shadow_sphere.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_object.h"
#include "engine3d/render/billboard.h"
#include "engine3d/render/draw_instance.h"
#include "engine3d/render/line_list_view.h"
#include "engine3d/render/particles/particle_effect.h"
#include "engine3d/render/particles/particle_effect_view.h"
#include "platform/codepage.h"

namespace murlengine {

namespace {

// Types 1 and 10 share the poly slot, as 2 and 11 share the motion slot. Prepare compares the raw
// type, though, so a change from 1 to 10 still drops the drawable and loads it anew.
bool IsPolyType(int32_t type) { return type == 1 || type == 10; }
bool IsMotionType(int32_t type) { return type == 2 || type == 11; }

int32_t Switch(const DebugSwitches& switches, size_t n) {
  return n < switches.size() ? switches[n] : 0;
}

// Entry n of the instance's switch list; 1 when the list is shorter.
int32_t Option(const CInstance& instance, size_t n) {
  return n < instance.m_options.size() ? instance.m_options[n] : 1;
}

// The picture of a motion frame; -1 (nothing drawn) for a frame no int holds.
int32_t BillboardFrame(float frame) {
  // Written as a negated range test so that NaN, which fails every comparison, also gives -1. The
  // upper bound is exclusive because 2147483648 is one more than an int32_t holds, and converting
  // such a float would be undefined.
  if (!(frame >= -2147483648.0f && frame < 2147483648.0f)) return -1;
  // The cast truncates toward zero: frame 3.9 shows picture 3, and -0.5 shows picture 0.
  return int32_t(frame);
}

// Replaces a counted reference. The new object gains its reference before the old one loses its
// own, so taking the object already held cannot destroy it in between. A null object just lets go
// of the held one.
template <class T>
void Take(T*& held, T* object) {
  if (object) object->AddRef();
  if (held) held->Release();
  held = object;
}

// An instance's loaded data, none while its job may still write it.
CPolyData* ModelOf(const CInstance& instance) {
  // Callers can't tell "still loading" from "no data": both come back null, and the prepare
  // functions answer both by dropping what was built from earlier data.
  return instance.IsPolyLoading() ? nullptr : instance.GetPolyData();
}
CParticleEffect* EffectOf(const CInstance& instance) {
  return instance.IsEffectLoading() ? nullptr : instance.GetParticleEffect();
}

}  // namespace

// Nothing is loaded here. The first Prepare sees the instance's type and starts the load; a later
// Prepare gives a worker-built drawable its device objects, and from then on IsReady lets Build
// and the drawing functions use it.
CInstanceView::CInstanceView(const CInstanceViewContext& context, bool asyncLoad)
    : m_context(context), m_asyncLoad(asyncLoad) {}

// A queued job holds a plain pointer to this view, so the wait inside Drop has to happen before
// the members go away.
CInstanceView::~CInstanceView() { DropAll(); }

/* ===== loads and drops ===== */

bool CInstanceView::StartJob(std::atomic<bool>& loading, Job job) {
  // The flag goes up before the job is queued. Set afterwards, it could overwrite the clear of a
  // job that had already finished, and the slot would look busy from then on.
  loading = true;
  if (m_asyncLoad && m_context.m_worker) {
    m_context.m_worker->AddJob(new thread::CWorkerThread<CInstanceView, bool>(this, job));
    return true;
  }
  // Without the asynchronous flag or a worker the job runs on the calling thread, so the result is
  // the job's own success and the loading flag is already clear on return.
  return (this->*job)();
}

// Empties a slot for the next load. Clearing failed as well as ready matters: a slot still marked
// failed would make PrepareBillboard and Matches treat the old attempt as current.
template <class T>
void CInstanceView::Drop(Slot<T>& slot) {
  if (slot.loading) {
    // The job may still be reading the view's data or about to store its object, so the slot is
    // touched only once the worker is idle.
    if (m_context.m_worker) m_context.m_worker->WaitIdle();
    slot.loading = false;
  }
  slot.ready = slot.failed = false;
  // An empty slot or a failed load has no object, and then the texture purge is skipped too.
  if (!slot.object) return;
  slot.object->Release();
  slot.object = nullptr;
  // Textures only the released drawable held go with it.
  if (m_context.m_gameTextures) m_context.m_gameTextures->PurgeUnused();
}

// The slot is dropped before the data reference. Drop waits for a running job, and that job reads
// m_polyData up to its end, including for the name in its error message.
void CInstanceView::DropPolyObject() {
  Drop(m_poly);
  Take(m_polyData, static_cast<CPolyData*>(nullptr));
}

// Same order as for poly objects: the motion data is released only after Drop has waited for the
// job that reads it.
void CInstanceView::DropMotionObject() {
  delete m_shadowSphere;
  m_shadowSphere = nullptr;
  Drop(m_motion);
  Take(m_motionData, static_cast<CPolyData*>(nullptr));
}

// The name and the frame count are the job's input, so they are reset only after Drop has waited
// for it.
void CInstanceView::DropBillboard() {
  Drop(m_billboard);
  m_billboardName.clear();
  m_billboardFrames = 0;
}

// The effect, the instance and the name all serve the running job, so they are let go after the
// slot is dropped.
void CInstanceView::DropEffectView() {
  Drop(m_effectView);
  Take(m_effect, static_cast<CParticleEffect*>(nullptr));
  Take(m_effectInstance, static_cast<CInstance*>(nullptr));
  m_effectName.clear();
}

void CInstanceView::DropLineList() {
  delete m_lineList;
  m_lineList = nullptr;
}

// Leaves the view as type 0 and hidden, a state in which IsReady is false and nothing is drawn.
// Prepare has to set the visibility again after calling this.
void CInstanceView::DropAll() {
  DropLineList();
  DropEffectView();
  DropBillboard();
  DropMotionObject();
  DropPolyObject();
  m_type = 0;
  m_visible = 0;
}

// A job's ending: its object or its failure is stored before the flag clears.
template <class T>
static bool Finish(CInstanceView::Slot<T>& slot, T* object, bool built) {
  // A drawable that failed to build is released here, so a failed slot holds null and later code
  // needs only the object pointer to know there is nothing to draw.
  if (!built) {
    object->Release();
    object = nullptr;
  }
  slot.object = object;
  slot.failed = !built;
  // The atomic store comes last and publishes the two writes above it: a main thread that reads
  // the flag as clear also sees the finished object and the failed mark. The slot's ready stays
  // false, since device objects are made elsewhere.
  slot.loading.store(false);
  return built;
}

bool CInstanceView::BuildPolyObjectJob() {
  CPolyObject* object = GetObjectMakers().m_polyObject();
  const bool built = object->Create(m_polyData, true, m_context.m_surfaces);
  if (!built)
    ReportError(platform::Sys("ポリゴンオブジェクト【 %s 】\nの作成に失敗しました"),
                m_polyData->GetName().c_str());
  return Finish(m_poly, object, built);
}

// The debug flag goes into Create, so it is part of what the object is made from. That is why
// PrepareMotionObject rebuilds when switch 0 flips.
bool CInstanceView::BuildMotionObjectJob() {
  CMotionObject* object = GetObjectMakers().m_motionObject();
  const bool built = object->Create(m_motionData, m_motionDebug, m_context.m_surfaces);
  if (!built)
    ReportError(platform::Sys("モーションオブジェクト【 %s 】\nの読み込みに失敗しました"),
                m_motionData->GetName().c_str());
  return Finish(m_motion, object, built);
}

bool CInstanceView::LoadBillboardJob() {
  CBillboard* object = GetObjectMakers().m_billboard(m_context.m_gameTextures);
  const bool built = object->Load(m_billboardName, m_billboardFrames);
  if (!built)
    ReportError(platform::Sys("ビルボード【 %s 】\nの読み込みに失敗しました"),
                m_billboardName.c_str());
  return Finish(m_billboard, object, built);
}

// The view is built from the effect together with the instance's name, kept in m_effectName, while
// the failure message shows the effect's own name.
bool CInstanceView::BuildEffectViewJob() {
  CParticleEffectView* object =
      GetObjectMakers().m_effectView(m_context.m_gameTextures, m_context.m_resources);
  const bool built = object->Build(m_effect, m_effectName, m_context.m_surfaces);
  if (!built)
    ReportError(platform::Sys("パーティクルエフェクト【 %s 】\nの読み込みに失敗しました"),
                m_effect->GetName().c_str());
  return Finish(m_effectView, object, built);
}

/* ===== prepare ===== */

// The steps every loaded kind shares: a running load waits; a finished one gets its device
// objects here, on the main thread.
template <class T>
CInstanceView::Step CInstanceView::Settle(Slot<T>& slot, bool (T::*createDevice)(IGraphEngine*),
                                          IGraphEngine* engine) {
  // A running load also postpones any change in the instance's data: the callers return at once
  // and compare the data only when the job has ended.
  if (slot.loading) return Step::kWait;
  // Only an object still without device objects is handled. After a failed load the object is
  // null, so the caller goes on to its comparison.
  if (slot.object && !slot.ready) {
    // On failure ready stays false and the object is kept, so the next Prepare tries the device
    // objects again without reloading.
    if (!(slot.object->*createDevice)(engine)) return Step::kFailed;
    slot.ready = true;
  }
  return Step::kGoOn;
}

// A load just started: done when it went to the worker, else its device objects now.
template <class T>
bool CInstanceView::Started(Slot<T>& slot, Job job, bool (T::*createDevice)(IGraphEngine*),
                            IGraphEngine* engine) {
  // Whether it went to the worker is decided before it starts: the worker may clear the loading
  // flag before this thread looks at it again, and the result is then settled on a later call.
  const bool queued = m_asyncLoad && m_context.m_worker;
  // A load on this thread that fails makes Prepare return false this once. The slot keeps its data
  // and its failed mark, so the next Prepare with the same data returns true and loads nothing.
  if (!StartJob(slot.loading, job)) return false;
  if (queued) return true;
  // Reached only when the job ran on this thread and succeeded, so the object is known to exist.
  slot.ready = (slot.object->*createDevice)(engine);
  return slot.ready;
}

bool CInstanceView::PreparePolyObject(CInstance& instance, IGraphEngine* engine) {
  // Waiting counts as success and only a device failure returns false, so a load in progress
  // doesn't stop the list from preparing the other views.
  if (const Step step = Settle(m_poly, &CPolyObject::CreateBuffers, engine); step != Step::kGoOn)
    return step == Step::kWait;
  CPolyData* data = ModelOf(instance);
  // The data pointer alone decides. It stays set after a failed load too, which keeps that load
  // from being repeated every frame.
  if (data && data == m_polyData) return true;
  DropPolyObject();
  if (!data) return true;
  // The reference is taken before the job starts, because the job reads m_polyData and the
  // instance may let go of its data meanwhile.
  Take(m_polyData, data);
  return Started(m_poly, &CInstanceView::BuildPolyObjectJob, &CPolyObject::CreateBuffers, engine);
}

bool CInstanceView::PrepareMotionObject(CInstance& instance, bool debug, IGraphEngine* engine) {
  if (const Step step = Settle(m_motion, &CMotionObject::CreateBuffers, engine);
      step != Step::kGoOn)
    return step == Step::kWait;
  CPolyData* data = ModelOf(instance);
  // The same data with the other debug setting is not a match: the object is dropped and built
  // again.
  if (data && data == m_motionData && debug == m_motionDebug) return true;
  DropMotionObject();
  if (!data) return true;
  Take(m_motionData, data);
  m_motionDebug = debug;
  return Started(m_motion, &CInstanceView::BuildMotionObjectJob, &CMotionObject::CreateBuffers,
                 engine);
}

bool CInstanceView::PrepareBillboard(CInstance& instance, IGraphEngine* engine) {
  if (const Step step = Settle(m_billboard, &CBillboard::CreateDeviceObjects, engine);
      step != Step::kGoOn)
    return step == Step::kWait;
  // A failed load counts as held, so the same name and frame count are not tried again. Without an
  // object or a failure there is nothing to keep, even if the name agrees.
  const bool held = m_billboard.object || m_billboard.failed;
  if (!instance.m_name.empty() && held && instance.m_name == m_billboardName &&
      instance.m_billboardFrames == m_billboardFrames)
    return true;
  DropBillboard();
  // An instance without a name has no billboard: the old one is gone by now, and this is no error.
  if (instance.m_name.empty()) return true;
  m_billboardName = instance.m_name;
  m_billboardFrames = instance.m_billboardFrames;
  return Started(m_billboard, &CInstanceView::LoadBillboardJob, &CBillboard::CreateDeviceObjects,
                 engine);
}

bool CInstanceView::PrepareEffectView(CInstance& instance, IGraphEngine* engine) {
  if (const Step step = Settle(m_effectView, &CParticleEffectView::CreateDeviceObjects, engine);
      step != Step::kGoOn)
    return step == Step::kWait;
  // The instance reference is only for the job.
  Take(m_effectInstance, static_cast<CInstance*>(nullptr));
  CParticleEffect* effect = EffectOf(instance);
  if (effect && effect == m_effect) {
    // A finished view judges the match itself. After a failed load there is no view to ask, so the
    // name stored for that attempt is compared, and only a new name or effect starts another load.
    if (m_effectView.object ? m_effectView.object->Matches(effect, instance.m_name)
                            : instance.m_name == m_effectName)
      return true;
  }
  DropEffectView();
  if (!effect) return true;
  Take(m_effect, effect);
  Take(m_effectInstance, &instance);
  m_effectName = instance.m_name;
  return Started(m_effectView, &CInstanceView::BuildEffectViewJob,
                 &CParticleEffectView::CreateDeviceObjects, engine);
}

bool CInstanceView::Prepare(CInstance& instance, const DebugSwitches& switches,
                            IGraphEngine* engine) {
  // Visibility is only recorded. A hidden instance is still prepared, so its drawable can be
  // loaded by the time it is shown.
  m_visible = instance.m_visible;
  if (instance.m_type != m_type) {
    DropAll();
    // DropAll has just cleared the flag, so it is taken from the instance again.
    m_visible = instance.m_visible;
  }
  m_type = instance.m_type;
  if (IsPolyType(m_type)) return PreparePolyObject(instance, engine);
  if (IsMotionType(m_type)) return PrepareMotionObject(instance, Switch(switches, 0) != 0, engine);
  if (m_type == 3) return PrepareBillboard(instance, engine);
  if (m_type == 8) return PrepareEffectView(instance, engine);
  // Type 9 has nothing to load, as its line list is made in BuildLineList. The types not named
  // above have no drawable.
  return true;
}

/* ===== per frame ===== */

bool CInstanceView::IsReady() const {
  if (IsPolyType(m_type)) return m_poly.object && m_poly.ready && !m_poly.loading;
  if (IsMotionType(m_type)) return m_motion.object && m_motion.ready && !m_motion.loading;
  if (m_type == 3) return m_billboard.object && m_billboard.ready && !m_billboard.loading;
  if (m_type == 8) return m_effectView.object && m_effectView.ready && !m_effectView.loading;
  if (m_type == 9) return m_lineList != nullptr;
  return false;
}

bool CInstanceView::Build(CInstance& instance, const CViewCamera& camera,
                          const DebugSwitches& switches, int32_t deltaMs, IGraphEngine* engine,
                          int32_t shadowMode) {
  // Taken before the visibility test, so it is up to date for hidden instances too.
  // CollectShadowSpheres goes by this flag and doesn't look at visibility.
  m_castsShadow = instance.m_drawFlags[1];
  if (!m_visible) return true;
  // Must come before the IsReady test: for type 9 that test asks whether the line list exists, and
  // this call is what creates it.
  if (m_type == 9) return BuildLineList(instance, engine);
  // A drawable that is still loading or has failed is simply passed over, so the rest of the scene
  // goes on building.
  if (!IsReady()) return true;
  if (IsPolyType(m_type)) {
    CPolyObject* object = m_poly.object;
    object->SetPlacement(instance.GetPosition(), instance.GetRotationMatrix(), instance.m_scale);
    object->SetSwitches(instance.m_drawFlags, Option(instance, 2));
    object->SetColours(instance.m_colourMul, instance.m_colourAdd, instance.m_alpha,
                       instance.m_meshParam);
    return object->Update(camera.m_view, camera.m_projection, deltaMs);
  }
  if (IsMotionType(m_type))
    return BuildMotionObject(instance, camera, switches, deltaMs, shadowMode, engine);
  if (m_type == 3) return BuildBillboard(instance, camera);
  if (m_type == 8) {
    const CMotionState& state = instance.m_motionState;
    if (!m_effectView.object->BuildFrame(&instance, state.m_mode, state.m_frame, camera.m_position,
                                         camera.m_up, camera.m_right, camera.m_view,
                                         camera.m_projection, deltaMs, engine))
      return ReportError("%s", platform::Sys("パーティクルエフェクトビューのビルドに失敗しました"));
    // Runs only after BuildFrame has succeeded for this frame.
    m_effectView.object->Prepare();
  }
  return true;
}

bool CInstanceView::BuildMotionObject(CInstance& instance, const CViewCamera& camera,
                                      const DebugSwitches& switches, int32_t deltaMs,
                                      int32_t shadowMode, IGraphEngine* engine) {
  CMotionObject* object = m_motion.object;
  object->SetPlacement(instance.GetPosition(), instance.m_rotation, instance.m_scale);
  object->SetSphereRadius(instance.m_shadowRadius);
  object->SetSwitches(instance.m_drawFlags, Option(instance, 2));
  // The motion's material keys at its frame; while it loads the instance's colours stand alone.
  CMotion* motion = instance.IsMotionLoading() ? nullptr : instance.GetMotion();
  object->SetColours(instance.m_colourMul, instance.m_colourAdd, instance.m_alpha,
                     instance.m_meshParam, motion ? motion->GetData() : nullptr,
                     instance.m_motionState.m_frame);
  // The bind pose is handed over once per object. While the instance can't supply it yet, the
  // question is asked again at each build.
  if (!object->HasOffsetMatrices()) {
    std::vector<math::Matrix4> bindPose;
    if (instance.GetBindPoseMatrices(bindPose)) object->SetOffsetMatrices(bindPose);
  }
  if (!object->Update(instance.m_boneMatrices, camera.m_view, camera.m_projection, deltaMs,
                      instance.m_shadowFit, shadowMode))
    return ReportError("%s", platform::Sys("モーションオブジェクトのビルドに失敗しました"));
  // The sphere is made on first use and gets its device objects through Create. If Create fails,
  // IsCreated is still false and the next build tries again. Its volume is read after the object's
  // Update above.
  if (Switch(switches, 2) != 0) {
    if (!m_shadowSphere) m_shadowSphere = GetObjectMakers().m_shadowSphere();
    if ((!m_shadowSphere->IsCreated() && !m_shadowSphere->Create(engine)) ||
        !m_shadowSphere->SetSphere(object->GetSphereVolume()))
      return ReportError("%s", platform::Sys("モーションオブジェクトのビルドに失敗しました"));
  } else {
    // With the switch off the sphere goes away, and CollectDrawInstances uses the null pointer as
    // its sign to add none.
    delete m_shadowSphere;
    m_shadowSphere = nullptr;
  }
  return true;
}

bool CInstanceView::BuildBillboard(CInstance& instance, const CViewCamera& camera) {
  // The quad needs four corners and four texture coordinates. With fewer the result is false,
  // which ends the list's Build at this instance.
  if (instance.m_corners.size() < 4 || instance.m_texCoords.size() < 4) return false;
  std::array<math::Vector3, 4> corners;
  std::array<std::pair<float, float>, 4> texCoords;
  // Only the first four entries are used: of six corners, numbers 4 and 5 are ignored.
  for (size_t k = 0; k < 4; ++k) {
    corners[k] = instance.m_corners[k];
    texCoords[k] = instance.m_texCoords[k];
  }
  CBillboard* object = m_billboard.object;
  object->SetPlacement(instance.GetPosition(), corners, texCoords, instance.m_alpha,
                       instance.m_meshParam);
  object->Update(BillboardFrame(instance.m_motionState.m_frame), camera.m_view, camera.m_up,
                 camera.m_right);
  return true;
}

bool CInstanceView::BuildLineList(CInstance& instance, IGraphEngine* engine) {
  if (instance.m_lines.empty()) {
    // With no lines the list is deleted rather than built empty, so IsReady turns false and
    // nothing is drawn until lines appear again.
    DropLineList();
    return true;
  }
  if (!m_lineList) m_lineList = GetObjectMakers().m_lineList();
  // The lines are handed over anew at every build. Switches 0 and 1 of the instance count as on
  // when its switch list is too short to hold them.
  return m_lineList->Build(instance.m_lines, instance.m_colourMul, Option(instance, 0) != 0,
                           Option(instance, 1) != 0, engine);
}

bool CInstanceView::BuildParticleCamera(CInstance& instance, CSQT& camera) {
  // Other types, and effects not yet ready, leave the camera as it was and count as success.
  if (m_type != 8 || !IsReady()) return true;
  if (m_effectView.object->BuildCamera(&instance, camera)) return true;
  return ReportError("%s",
                     platform::Sys("パーティクルエフェクトビューのカメラビルドに失敗しました"));
}

void CInstanceView::CollectShadowSpheres(CSphereVolumeList& list) {
  if (IsMotionType(m_type) && IsReady() && m_castsShadow)
    list.m_spheres.push_back(m_motion.object->GetSphereVolume());
}

void CInstanceView::CollectDrawInstances(CDrawInstanceList& list) {
  if (!m_visible || !IsReady()) return;
  if (IsPolyType(m_type)) {
    // A poly object adds its own entries to the list; the other drawables are added as one entry
    // each, with a motion object's shadow sphere as a second.
    m_poly.object->CollectDrawInstances(list);
  } else if (IsMotionType(m_type)) {
    list.Add(m_motion.object);
    if (m_shadowSphere) list.Add(m_shadowSphere);
  } else if (m_type == 3) {
    list.Add(m_billboard.object);
  } else if (m_type == 8) {
    list.Add(m_effectView.object);
  } else if (m_type == 9) {
    list.Add(m_lineList);
  }
}

void CInstanceView::PrepareDraw() {
  if (!m_visible || !IsReady()) return;
  if (IsPolyType(m_type)) m_poly.object->PrepareDraw(false);
  if (IsMotionType(m_type)) m_motion.object->PrepareDraw();
}

bool CInstanceView::DrawShadowMap(CSplitShadowMap* map, IGraphEngine* engine, int32_t shadowMode) {
  if (!m_visible || !IsReady()) return true;
  if (IsPolyType(m_type)) return m_poly.object->DrawShadowMap(map, engine);
  if (IsMotionType(m_type)) return m_motion.object->DrawShadowMap(map, engine, shadowMode);
  // Only poly and motion objects are drawn into the shadow map; for the other types there is
  // nothing to do, which is success.
  return true;
}

bool CInstanceView::IsLoading() const {
  return m_poly.loading || m_motion.loading || m_billboard.loading || m_effectView.loading;
}

bool CInstanceView::Matches(CInstance& instance, int32_t debugSwitch0) const {
  // While a load runs the answer is yes whatever the instance now holds. A change made meanwhile
  // shows up once the load has ended.
  if (IsLoading()) return true;
  if (instance.m_type != m_type) return false;
  // Two nulls match as well: an instance without data agrees with a view that has built nothing.
  // If the instance is loading new data while the view holds old data, they differ.
  if (IsPolyType(m_type)) return ModelOf(instance) == m_polyData;
  if (IsMotionType(m_type))
    return ModelOf(instance) == m_motionData && (debugSwitch0 != 0) == m_motionDebug;
  if (m_type == 3)
    return instance.m_name.empty() ? !m_billboard.object && !m_billboard.failed
                                   : instance.m_name == m_billboardName &&
                                         instance.m_billboardFrames == m_billboardFrames;
  if (m_type == 8) {
    CParticleEffect* effect = EffectOf(instance);
    if (effect != m_effect) return false;
    if (m_effectView.object) return m_effectView.object->Matches(effect, instance.m_name);
    // No effect on either side is a match. With an effect but no view, the load failed, and the
    // stored name decides.
    return !effect || instance.m_name == m_effectName;
  }
  // A line list is refilled at each build, so for type 9 the equal type is enough.
  return true;
}

/* ===== the list ===== */

CInstanceViewList::~CInstanceViewList() {
  // Each view waits for its own pending load as it is deleted.
  for (CInstanceView* view : m_views) delete view;
}

bool CInstanceViewList::Prepare(const CInstanceList& instances, const DebugSwitches& switches,
                                CSurfaceTextureManager* surfaces, IGraphEngine* engine) {
  m_context.m_surfaces = surfaces;
  const size_t count = instances.m_slots.size();
  // Surplus views are deleted before the resize, which would only discard the pointers. With five
  // views and three instances, views 3 and 4 are deleted here; growing instead adds null entries
  // that the loop below fills.
  for (size_t n = count; n < m_views.size(); ++n) delete m_views[n];
  m_views.resize(count, nullptr);
  for (size_t n = 0; n < count; ++n) {
    CInstance* instance = instances.m_slots[n];
    CInstanceView*& view = m_views[n];
    if (!instance) {
      delete view;
      view = nullptr;
      continue;
    }
    if (!view) view = new CInstanceView(m_context, m_asyncLoad);
    // A failure ends the loop, so the views after this one are not prepared in this call. The
    // entries stay valid, since the vector already has its new size.
    if (!view->Prepare(*instance, switches, engine)) return false;
  }
  return true;
}

bool CInstanceViewList::Build(const CInstanceList& instances, const CViewCamera& camera,
                              const DebugSwitches& switches, int32_t deltaMs, IGraphEngine* engine,
                              int32_t shadowMode) {
  // Bounded by both lists, as instances may have been added or removed since Prepare: with four
  // views and six instances, only 0 to 3 are built.
  for (size_t n = 0; n < m_views.size() && n < instances.m_slots.size(); ++n) {
    if (!m_views[n] || !instances.m_slots[n]) continue;
    if (!m_views[n]->Build(*instances.m_slots[n], camera, switches, deltaMs, engine, shadowMode))
      return false;
  }
  return true;
}

bool CInstanceViewList::BuildParticleCameras(const CInstanceList& instances, CSQT& camera) {
  for (size_t n = 0; n < m_views.size() && n < instances.m_slots.size(); ++n) {
    if (!m_views[n] || !instances.m_slots[n]) continue;
    // The same camera object is passed to each view in turn.
    if (!m_views[n]->BuildParticleCamera(*instances.m_slots[n], camera)) return false;
  }
  return true;
}

void CInstanceViewList::CollectShadowSpheres(CSphereVolumeList& list) {
  for (CInstanceView* view : m_views)
    if (view) view->CollectShadowSpheres(list);
}

void CInstanceViewList::CollectDrawInstances(CDrawInstanceList& list) {
  for (CInstanceView* view : m_views)
    if (view) view->CollectDrawInstances(list);
}

void CInstanceViewList::PrepareDraw() {
  for (CInstanceView* view : m_views)
    if (view) view->PrepareDraw();
}

bool CInstanceViewList::DrawShadowMaps(CSplitShadowMap* map, IGraphEngine* engine,
                                       int32_t shadowMode) {
  for (CInstanceView* view : m_views)
    if (view && !view->DrawShadowMap(map, engine, shadowMode)) return false;
  return true;
}

bool CInstanceViewList::IsLoading() const {
  for (CInstanceView* view : m_views)
    if (view && view->IsLoading()) return true;
  return false;
}

bool CInstanceViewList::Matches(const CInstanceList& instances, int32_t debugSwitch0) const {
  for (size_t n = 0; n < instances.m_slots.size(); ++n) {
    CInstance* instance = instances.m_slots[n];
    // An instance past the end of the views counts as having none: with three instances and two
    // views, number 2 finds null and the lists don't match.
    CInstanceView* view = n < m_views.size() ? m_views[n] : nullptr;
    // An empty slot on both sides agrees; an instance without a view, or a view without an
    // instance, does not.
    if (!instance && !view) continue;
    if (!instance || !view || !view->Matches(*instance, debugSwitch0)) return false;
  }
  return true;
}

// Kept for views made later and passed on to the existing ones. The flag is read only when a load
// starts, so jobs already queued are unaffected.
void CInstanceViewList::SetAsyncLoad(bool async) {
  m_asyncLoad = async;
  for (CInstanceView* view : m_views)
    if (view) view->SetAsyncLoad(async);
}

}  // namespace murlengine
