// One object of a 3-D scene: its type, resource name, placement, colours, switches and motion
// playback, and the data loaded for its type (model, billboard pictures, light parameters or
// particle effect), at once or on the 3-D worker.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/model/motion_state.h"
#include "engine3d/model/sqt.h"
#include "platform/file_image.h"
#include "platform/matrix.h"
#include "platform/thread.h"

namespace murlengine {

class C2DDetection;
class CGameTextureManager;
class CInstance;
class CInstanceList;
class CLightParamList;
class CMotion;
class CParticleEffect;
class CPolyData;
class CResourceManager;
class CSkeleton;

using S3D = math::Vector3;

/* Threads: every operation runs on the main thread except the load jobs (the *Job functions),
   which run on the 3-D worker while the asynchronous-load flag is set. A job writes its slot's
   pointer and clears the slot's loading flag last; the main thread reads or replaces a slot only
   when its flag is clear, after CWorkerThreadManager::WaitIdle. The loading flags are atomic for
   that hand-over. The position has its own lock: a detection update on the worker reads it.
   Motions are released by the main thread only: a model load first waits for and drops the
   motions, and no job releases a motion or waits for the worker. */
class CInstance {
 public:
  static constexpr int32_t kLinkCount = 16;

  // The instance list sets the asynchronous-load flag, the owner list, the resource manager and
  // the game texture manager after creation.
  CInstance(C2DDetection* detection, thread::CWorkerThreadManager* worker);
  CInstance(const CInstance&) = delete;
  CInstance& operator=(const CInstance&) = delete;

  int AddRef() { return m_counter.IncrementRef(); }
  // Deletes the instance at 0.
  int Release();

  /* ===== loads (instance_loads.cpp) ===== */
  // The held name (same bytes) answers true and loads nothing; otherwise the name is stored and
  // the type's data loaded (true for a type that loads nothing).
  bool Load(const std::string& name);
  void Unload();
  bool SetMotion(const std::string& motion);
  bool SetNextMotion(const std::string& motion);
  void SwapMotions();
  void ClearNextMotion();
  void UpdateMotion(int32_t elapsedMs);
  bool ResourceExists(const std::string& name);
  // Type 4 and a non-empty path only; the light parameters (defaults when none are held) as a
  // LITP file, written whole or not at all.
  bool SaveLightParams(const std::string& path);
  // Any of the five loading flags set.
  bool IsLoading() const;
  // The held light parameter set, made with the defaults when none is held.
  CLightParamList* EnsureLightParams();

  /* ===== state record (instance_state.cpp) ===== */
  // Appends the record; false only when the light parameters cannot be written (the record is
  // then incomplete).
  bool SaveState(fileimage::CFileImageMaker& out);
  // Reads a record over this instance, then reloads its data and motions inline. False at the
  // first field that is missing or does not fit, or when a reload fails.
  bool LoadState(fileimage::CFileImageAnalyser& in);

  /* ===== placement and queries (instance.cpp) ===== */
  void SetPosition(float x, float y, float z);
  S3D GetPosition();
  // Scale × rotation about Y × about X × about Z × translation by the position.
  math::Matrix4 GetWorldMatrix();
  math::Matrix4 GetRotationMatrix() const;
  // The point through the bone's matrix and the world matrix; unchanged without model or bone.
  math::Vector3 TransformByBone(const math::Vector3& point, int32_t bone);
  bool GetBindPoseMatrices(std::vector<math::Matrix4>& out) const;
  CInstance* GetLinkedInstance(int32_t slot) const;
  bool GetCorner(int32_t n, S3D& out) const;
  bool GetMaterialName(int32_t n, std::string& out) const;
  bool GetBoneRotation(int32_t n, math::Vector3& degrees) const;
  void GetModelInfoText(std::string& out) const;
  void GetMaterialInfoText(std::string& out) const;

  /* ===== debug lines (instance_lines.cpp) ===== */
  void ClearLines() { m_lines.clear(); }
  void AddLine(const math::Vector3& a, uint32_t colourA, const math::Vector3& b, uint32_t colourB);
  void AddWireSphere(const math::Vector3& centre, float radius, uint32_t colour);
  // Lines of the model instance's bone collision shapes, into this instance.
  bool BuildCollisionShapeLines(CInstance& model, int32_t selected, int32_t marked);

  /* ===== the worker's jobs ===== */
  bool LoadPolyDataJob();
  bool LoadLightParamsJob();
  bool LoadParticleEffectJob();
  bool LoadMotionJob();
  bool LoadNextMotionJob();

  // Fields the library and the views set and read directly.
  int32_t m_type = 0;
  std::string m_name;
  math::Vector3 m_auxVector{1, 0, 0};
  math::Vector3 m_rotation{0, 0, 0};  // about Y, about X, about Z (degrees)
  math::Vector3 m_scale{1, 1, 1};
  std::vector<S3D> m_corners = std::vector<S3D>(4);
  std::vector<std::pair<float, float>> m_texCoords{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  std::array<float, 4> m_colourMul{1, 1, 1, 1};
  std::array<float, 4> m_colourThird{0, 0, 0, 1};
  std::array<float, 4> m_colourAdd{0, 0, 0, 1};
  float m_auxValue = 0;
  float m_alpha = 1;
  float m_meshParam = 0;
  uint8_t m_visible = 1;
  uint8_t m_drawFlags[3] = {0, 0, 1};
  std::vector<int32_t> m_options{1, 1, 0};
  uint8_t m_followsSpeed = 1;
  float m_reserved = 0;
  CMotionState m_motionState;
  CMotionState m_nextMotionState;
  std::string m_motionName;
  std::string m_nextMotionName;
  uint8_t m_blend = 0;
  uint8_t m_userFlag = 0;
  float m_blendRate = 0;
  std::vector<math::Matrix4> m_boneMatrices;
  std::vector<int32_t> m_links = std::vector<int32_t>(kLinkCount, -1);
  float m_framesPerSecond = 30.0f;
  int32_t m_billboardFrames = 0;
  std::vector<CLine> m_lines;
  float m_shadowFit = 0.1f;
  float m_shadowRadius = 0.5f;
  uint8_t m_asyncLoad = 1;
  uint8_t m_userFlag2 = 0;
  CInstanceList* m_owner = nullptr;
  CResourceManager* m_resources = nullptr;
  CGameTextureManager* m_gameTextures = nullptr;

  // Loaded objects; read on the main thread only while the slot's loading flag is clear.
  CPolyData* GetPolyData() const { return m_polyData; }
  CLightParamList* GetLightParams() const { return m_lightParams; }
  CParticleEffect* GetParticleEffect() const { return m_effect; }
  CMotion* GetMotion() const { return m_motion; }
  CMotion* GetNextMotion() const { return m_nextMotion; }
  CSkeleton* GetSkeleton() const { return m_skeleton; }
  C2DDetection* GetDetection() const { return m_detection; }
  bool IsPolyLoading() const { return m_polyLoading; }
  bool IsMotionLoading() const { return m_motionLoading; }
  bool IsNextMotionLoading() const { return m_nextMotionLoading; }
  bool IsLightLoading() const { return m_lightLoading; }
  bool IsEffectLoading() const { return m_effectLoading; }

 protected:
  virtual ~CInstance();

 private:
  using Job = bool (CInstance::*)();
  // Sets the flag, then queues the job or runs it now.
  bool StartJob(std::atomic<bool>& loading, Job job);
  // Waits for a pending load of the slot, then clears its flag.
  void WaitFor(std::atomic<bool>& loading);
  bool LoadPolyData();
  bool LoadLightParams();
  bool LoadParticleEffect();
  bool LoadBillboard();
  void ReleasePolyData();
  void ReleaseLightParams();
  void ReleaseParticleEffect();
  void ReleaseMotion();
  void ReleaseNextMotion();
  void ApplyEffectFrameRange();
  bool HasCollisionMesh() const;
  // The model for the main thread's queries: none while a model job may still write it.
  CPolyData* LoadedPolyData() const { return m_polyLoading ? nullptr : m_polyData; }
  bool PictureExists(const std::string& name);

  thread::CRefCounter m_counter;
  thread::CCriticalObject<S3D> m_position;
  CSkeleton* m_skeleton;  // owned
  CMotion* m_motion = nullptr;
  std::atomic<bool> m_motionLoading{false};
  CMotion* m_nextMotion = nullptr;
  std::atomic<bool> m_nextMotionLoading{false};
  CPolyData* m_polyData = nullptr;
  std::atomic<bool> m_polyLoading{false};
  C2DDetection* m_detection;  // not owned
  CLightParamList* m_lightParams = nullptr;
  std::atomic<bool> m_lightLoading{false};
  CParticleEffect* m_effect = nullptr;
  std::atomic<bool> m_effectLoading{false};
  thread::CWorkerThreadManager* m_worker;  // not owned
  std::vector<CSQT> m_pose;                // reused by every motion update
};

}  // namespace murlengine
