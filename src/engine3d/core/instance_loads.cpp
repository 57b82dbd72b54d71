// An instance's loads (at once or as worker jobs), releases and motion playback.
#include <string>
#include <utility>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/instance.h"
#include "engine3d/core/light_param_list.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/model/collision/detection_2d.h"
#include "engine3d/model/motion.h"
#include "engine3d/model/motion_data.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/skeleton.h"
#include "engine3d/render/particles/particle_effect.h"
#include "platform/codepage.h"
#include "platform/file_util.h"
#include "platform/text_util.h"

namespace murlengine {

namespace {

// Clears a slot's loading flag when a job ends, however it ends; the flag is written last so
// that the main thread sees the slot's result once it sees the flag clear.
class CLoadingDone {
 public:
  explicit CLoadingDone(std::atomic<bool>& flag) : m_flag(flag) {}
  ~CLoadingDone() { m_flag.store(false); }
  CLoadingDone(const CLoadingDone&) = delete;
  CLoadingDone& operator=(const CLoadingDone&) = delete;

 private:
  std::atomic<bool>& m_flag;
};

template <class T>
void ReleaseSlot(T*& object) {
  // The slot is nulled after its reference is dropped, so releasing an empty slot, or the same
  // slot twice, does nothing.
  if (object) object->Release();
  object = nullptr;
}

bool IsModelType(int32_t type) { return type == 1 || type == 2 || type == 10 || type == 11; }

}  // namespace

/* ===== job mechanics ===== */

void CInstance::WaitFor(std::atomic<bool>& loading) {
  // With the flag clear this costs one read. Otherwise it waits for the worker's whole queue, not
  // just this slot's job, so a job that called it would wait for itself.
  if (!loading) return;
  if (m_worker) m_worker->WaitIdle();
  loading = false;
}

bool CInstance::StartJob(std::atomic<bool>& loading, Job job) {
  // The flag must be set before the job is queued. Set afterwards, it could overwrite the clear of
  // a job that had already finished, and the slot would look pending until the next wait.
  loading = true;
  if (m_asyncLoad && m_worker) {
    // True here means only that the job is queued. A later failure shows as a clear flag with the
    // error reported, whereas the inline path below answers with the job's own result.
    m_worker->AddJob(new thread::CWorkerThread<CInstance, bool>(this, job));
    return true;
  }
  return (this->*job)();
}

bool CInstance::IsLoading() const {
  return m_polyLoading || m_motionLoading || m_nextMotionLoading || m_lightLoading ||
         m_effectLoading;
}

/* ===== Load and Unload ===== */

bool CInstance::Load(const std::string& name) {
  if (name == m_name) return true;
  // Every queued job reads the name: none may still be waiting when it changes.
  if (IsLoading() && m_worker) m_worker->WaitIdle();
  // The jobs read the name from this member instead of receiving a copy, so it must be set before
  // any of them starts.
  m_name = name;
  if (IsModelType(m_type)) return LoadPolyData();
  switch (m_type) {
    case 3:
      return LoadBillboard();
    case 4:
      return LoadLightParams();
    case 8:
      return LoadParticleEffect();
    default:
      return true;
  }
}

void CInstance::Unload() {
  // This release comes before the motion states are cleared, because a pending effect job would
  // otherwise write its frame range into the cleared state.
  ReleaseParticleEffect();
  ReleaseLightParams();
  m_billboardFrames = 0;
  ReleaseMotion();
  ReleaseNextMotion();
  m_motionState.Clear();
  m_nextMotionState.Clear();
  ReleasePolyData();
  m_boneMatrices.clear();
  // The name goes only after the releases above have waited for their slots, since a pending job
  // may still be reading it.
  m_name.clear();
  m_visible = 1;
}

/* ===== model ===== */

bool CInstance::LoadPolyData() {
  ReleasePolyData();
  m_boneMatrices.clear();
  if (m_name.empty()) return true;
  // A new model drops the motion. Done here, on the main thread, so that no job waits for the
  // worker it runs on and no motion is freed while the pose update reads it.
  ReleaseMotion();
  return StartJob(m_polyLoading, &CInstance::LoadPolyDataJob);
}

bool CInstance::LoadPolyDataJob() {
  CLoadingDone done(m_polyLoading);
  if (!m_resources) return false;
  // The second argument is true for types 1 and 2 and false for the other model types, 10 and 11.
  m_polyData = m_resources->GetPolyData(m_name, m_type == 1 || m_type == 2);
  if (!m_polyData)
    return ReportError(platform::Sys("ポリゴンデータ【 %s 】\nの読み込みに失敗しました"),
                       m_name.c_str());
  // If this or the collision step fails, the model stays in its slot until ReleasePolyData drops
  // it.
  if (!m_skeleton->Create(m_polyData, m_resources))
    return ReportError(platform::Sys("ポリゴンデータ【 %s 】\nからのスケルトン作成に失敗しました"),
                       m_name.c_str());
  if (m_polyData->HasCollisionMesh() && m_detection && !m_detection->UpdateInstance(this))
    return ReportError(
        platform::Sys("ポリゴンデータ【 %s 】\nからの衝突判定マップの作成に失敗しました"),
        m_name.c_str());
  return true;
}

void CInstance::ReleasePolyData() {
  // The wait comes before the null test, because a pending job could still fill a slot that looks
  // empty.
  WaitFor(m_polyLoading);
  if (!m_polyData) return;
  if (m_polyData->HasCollisionMesh() && m_detection) {
    // The instance leaves the detection before the rebuild is queued, and both happen before the
    // model's reference is dropped.
    m_detection->RemoveInstance(this);
    // Always on the worker, so that the map is never rebuilt twice at once.
    if (m_worker)
      m_worker->AddJob(
          new thread::CWorkerThread<C2DDetection, void>(m_detection, &C2DDetection::Rebuild));
    else
      m_detection->Rebuild();
  }
  ReleaseSlot(m_polyData);
}

/* ===== billboard, light parameters, particle effect ===== */

bool CInstance::PictureExists(const std::string& name) {
  return m_resources && m_resources->Exists(name);
}

bool CInstance::LoadBillboard() {
  m_billboardFrames = 0;
  if (m_name.empty()) return true;
  // The last part of the name serves as both folder and picture name: for a name ending in fire,
  // the folder fire must hold fire.png, and further frames are fire[1].png, fire[2].png and so on.
  const std::string base = PathAddSeparator(m_name) + PathGetFileName(m_name);
  if (!PictureExists(base + ".png")) return false;
  // The base picture is frame one, and counting stops at the first gap: with fire.png, fire[1].png
  // and fire[3].png the result is 2.
  int32_t count = 1;
  while (PictureExists(base + "[" + std::to_string(count) + "].png")) ++count;
  m_billboardFrames = count;
  return true;
}

void CInstance::ReleaseLightParams() {
  WaitFor(m_lightLoading);
  ReleaseSlot(m_lightParams);
}

bool CInstance::LoadLightParams() {
  ReleaseLightParams();
  if (m_name.empty()) return true;
  return StartJob(m_lightLoading, &CInstance::LoadLightParamsJob);
}

bool CInstance::LoadLightParamsJob() {
  CLoadingDone done(m_lightLoading);
  if (!m_resources) return false;
  m_lightParams = m_resources->GetLightParams(m_name);
  if (!m_lightParams)
    return ReportError(platform::Sys("ライトパラメータデータ【 %s 】\nの読み込みに失敗しました"),
                       m_name.c_str());
  return true;
}

void CInstance::ReleaseParticleEffect() {
  WaitFor(m_effectLoading);
  ReleaseSlot(m_effect);
}

bool CInstance::LoadParticleEffect() {
  ReleaseParticleEffect();
  if (m_name.empty()) return true;
  return StartJob(m_effectLoading, &CInstance::LoadParticleEffectJob);
}

bool CInstance::LoadParticleEffectJob() {
  CLoadingDone done(m_effectLoading);
  if (!m_resources) return false;
  m_effect = m_resources->GetParticleEffect(m_name);
  if (!m_effect)
    return ReportError(platform::Sys("パーティクルエフェクト【 %s 】\nの読み込みに失敗しました"),
                       m_name.c_str());
  // This runs while the loading flag is still set, which keeps the list's update away from the
  // motion state being written.
  ApplyEffectFrameRange();
  return true;
}

void CInstance::ApplyEffectFrameRange() {
  int start = 0, end = 0;
  m_effect->GetFrameRange(start, end);
  m_motionState.m_start = float(start);
  m_motionState.m_end = float(end);
  int loopStart = -1, loopEnd = -1;
  m_effect->GetLoopFrames(loopStart, loopEnd);
  // Both loop frames must be set, -1 meaning unset. For a range of 0 to 120, loop frames 30 and 90
  // are used as they are, but 30 and -1 make the loop cover 0 to 120.
  const bool looped = loopStart != -1 && loopEnd != -1;
  m_motionState.m_loopStart = float(looped ? loopStart : start);
  m_motionState.m_loopEnd = float(looped ? loopEnd : end);
}

bool CInstance::ResourceExists(const std::string& name) {
  if (!m_resources) return false;
  if (IsModelType(m_type)) return m_resources->Exists(CResourceManager::MakePolyPath(name));
  if (m_type == 4) return m_resources->Exists(name);
  if (m_type == 8) return m_resources->Exists(CResourceManager::MakeEffectPath(name));
  return false;
}

bool CInstance::SaveLightParams(const std::string& path) {
  if (m_type != 4 || path.empty()) return false;
  fileimage::CFileImageMaker image;
  // The block is built in memory first, so a failed write leaves the file at the path untouched.
  if (!EnsureLightParams()->Write(image)) return false;
  return filesystem::SaveVectorToFile(path, image.GetImage());
}

CLightParamList* CInstance::EnsureLightParams() {
  // Without this wait a pending job could overwrite the pointer to the set made below, and that
  // set would be lost.
  WaitFor(m_lightLoading);
  if (!m_lightParams) m_lightParams = new CLightParamList;
  return m_lightParams;
}

/* ===== motions ===== */

void CInstance::ReleaseMotion() {
  WaitFor(m_motionLoading);
  ReleaseSlot(m_motion);
  // The name is cleared after the wait, since a pending motion job reads it.
  m_motionName.clear();
}

void CInstance::ReleaseNextMotion() {
  WaitFor(m_nextMotionLoading);
  ReleaseSlot(m_nextMotion);
  m_nextMotionName.clear();
}

bool CInstance::SetMotion(const std::string& motion) {
  // The old motion is dropped before any check, so an empty name simply removes the motion and
  // answers true, and a call without a loaded object also leaves none.
  ReleaseMotion();
  if (m_name.empty())
    return ReportError(
        platform::Sys(
            "モーション【 %s 】のロードにおいて、オブジェクトがロードされていませんでした"),
        motion.c_str());
  m_motionName = motion;
  if (motion.empty()) return true;
  return StartJob(m_motionLoading, &CInstance::LoadMotionJob);
}

bool CInstance::SetNextMotion(const std::string& motion) {
  ReleaseNextMotion();
  if (m_name.empty())
    return ReportError(
        platform::Sys("ネクストモーション【 %s "
                      "】のロードにおいて、オブジェクトがロードされていませんでした"),
        motion.c_str());
  m_nextMotionName = motion;
  if (motion.empty()) return true;
  return StartJob(m_nextMotionLoading, &CInstance::LoadNextMotionJob);
}

bool CInstance::LoadMotionJob() {
  CLoadingDone done(m_motionLoading);
  m_motion = GetObjectMakers().m_motion(m_resources);
  if (m_motion->SetMotion(m_name, m_motionName)) return true;
  // The failed motion is dropped while the flag is still set, so the main thread finds an empty
  // slot once the flag clears.
  ReleaseSlot(m_motion);
  return ReportError(platform::Sys("モーション【 %s - %s 】\nの読み込みに失敗しました"),
                     m_name.c_str(), m_motionName.c_str());
}

bool CInstance::LoadNextMotionJob() {
  CLoadingDone done(m_nextMotionLoading);
  m_nextMotion = GetObjectMakers().m_motion(m_resources);
  if (m_nextMotion->SetMotion(m_name, m_nextMotionName)) return true;
  ReleaseSlot(m_nextMotion);
  return ReportError(platform::Sys("ネクストモーション【 %s - %s 】\nの読み込みに失敗しました"),
                     m_name.c_str(), m_nextMotionName.c_str());
}

void CInstance::SwapMotions() {
  // A pending job writes the slot it was started for: let both finish before they trade places.
  WaitFor(m_motionLoading);
  WaitFor(m_nextMotionLoading);
  std::swap(m_motionState, m_nextMotionState);
  std::swap(m_motion, m_nextMotion);
}

void CInstance::ClearNextMotion() {
  WaitFor(m_nextMotionLoading);
  m_nextMotionState.Clear();
  ReleaseSlot(m_nextMotion);
}

void CInstance::UpdateMotion(int32_t elapsedMs) {
  // The skeleton is rebuilt by a model job: it is not posed meanwhile. The flags are read first:
  // a motion job writes the motion pointer before it clears its flag.
  if (m_motionLoading || m_polyLoading || !m_motion || !m_visible) return;
  CMotionData* data = m_motion->GetData();
  // A skeleton without a pose first gets the motion's frame 0, or an empty pose when the motion
  // has no data.
  if (!m_skeleton->HasPose()) {
    if (data)
      data->GetPose(0.0f, m_pose);
    else
      m_pose.clear();
    m_skeleton->SetPose(m_pose);
  }
  // Blending needs equal bone counts. When any condition fails, the current motion plays alone
  // through the code below.
  if (m_blend && !m_nextMotionLoading && m_nextMotion &&
      m_motion->GetBoneCount() == m_nextMotion->GetBoneCount()) {
    CMotionData* next = m_nextMotion->GetData();
    if (data && next)
      data->BlendPose(m_motionState.m_frame, m_nextMotionState.m_frame, next, m_blendRate,
                      m_boneMatrices);
    // The blend writes the bone matrices directly, so returning here keeps the skeleton's own
    // matrices from replacing them.
    return;
  }
  if (data) {
    data->GetPose(m_motionState.m_frame, m_pose);
    // The skeleton takes seconds: 16 ms becomes 0.016.
    m_skeleton->Update(float(elapsedMs) * 0.001f, m_pose);
  }
  // This also runs when the motion has no data, and then hands out the matrices of the pose the
  // skeleton already holds.
  m_skeleton->GetSkinMatrices(m_boneMatrices);
}

}  // namespace murlengine
