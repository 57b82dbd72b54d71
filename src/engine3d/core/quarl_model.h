// The scene of one 3-D plug-in: its instances, camera, projection, viewport, draw mode, lighting,
// shadow and effect settings, background pictures and walkable floor; the screen picks; and the
// scene level of the state image.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine3d/core/instance_list.h"
#include "engine3d/core/math3d.h"
#include "engine3d/render/back_cg.h"
#include "engine3d/render/camera.h"
#include "engine3d/render/debug_mode.h"
#include "platform/file_image.h"
#include "platform/matrix.h"
#include "platform/thread.h"

namespace murlengine {

class C2DDetection;
class CGameTextureManager;
class CLightParamList;
class CResourceManager;

// A camera angle in degrees into 0 <= angle < 360; one that is not finite becomes 0.
float WrapDegrees(float angle);

/* Scene level of the state image, little-endian (int32, float32; a bool one byte, true only for
   1; a vector an int32 count and that many 32-bit values):

      1  instance list (CInstanceList::SaveState)
      2  camera position x, y, z          3  camera yaw, pitch
      4  depth-of-field switch (bool)     5  depth-of-field values 1-3
      6  shadow mode                      7  value 196
      8  vector 197 (3 floats)            9  shadow light direction (3 floats)
     10  vector pair 199 (6 floats)      11  value 201, shadow value 202
     12  split count                     13  split values A, B and split positions (3 vectors)
     14  value 190                       15  value 206
     16  values 207, 208                 17  colour 209 (4 floats)
     18  values 214, 216, 218            19  value 220, fourth component
     20  value 220, first three          21  projection: int32 width, height, float near, far, angle
     22  viewport x, y, width, height    23  draw mode
     24  feature switches: int32 count, then (int32 key, int32 value) pairs, keys ascending
     25  switches 233, 234, 263, 265, 235, values 236, 237, 238, SSAO switch, value 241 (10 int32)
     26  texture reduction               27  value 257
     28  light parameters (one LITP block)
     29  SSAO values (vector)            30  background pictures (CBackCGModel::Save)
     31  value 288 (vector)

   The debug switches, the walkable floor and the managers are not saved. Everything here runs on
   the main thread; instances loading on the worker are reached through their own locks. */
class CQuarlModel {
 public:
  explicit CQuarlModel(thread::CWorkerThreadManager* worker = nullptr);
  // Clear, then the light parameters are released.
  virtual ~CQuarlModel();
  CQuarlModel(const CQuarlModel&) = delete;
  CQuarlModel& operator=(const CQuarlModel&) = delete;

  /* ===== lifecycle (quarl_model.cpp) ===== */
  // Clear; the managers to the instance list; viewport 0, 0, 800, 600; projection near 10,
  // 800 x 600, far 70, 45 degrees; the light parameters to their defaults. Always true.
  bool Reset();
  // Waits for the worker to be idle, releases every instance and clears the floor detection.
  void Clear();
  // The flag for every instance there is and for those made later.
  void SetAsyncLoad(bool async);
  // Translation by -position, then rotation about Y by yaw, then about X by pitch.
  math::Matrix4 GetViewMatrix() const { return m_camera.GetViewMatrix(); }

  /* ===== picks (quarl_model_pick.cpp); each answers false without a result ===== */
  // The world segment under a viewport pixel, from the near plane to the far one. A pixel outside
  // the viewport, or a camera and projection that cannot be inverted, answers false.
  bool ScreenToSegment(int32_t x, int32_t y, math::Vector3& nearPoint,
                       math::Vector3& farPoint) const;
  // Where the pixel's segment crosses the plane through point with the normal given.
  bool ScreenToPlane(int32_t x, int32_t y, const math::Vector3& planePoint,
                     const math::Vector3& planeNormal, math::Vector3& out) const;
  // The pixel's segment against the instance's model heights; an instance without model data
  // sets the hit to (0, 0, 0) and answers false.
  bool PickHeightSurface(int32_t instance, int32_t x, int32_t y, math::Vector3& hit) const;
  // The first handle under the pixel among the marked emitters' position keys at the instance's
  // current motion frame: handle 0 is the key's point, 1-3 the point plus 0.75 along x, y, z.
  bool PickEmitterHandle(int32_t instance, int32_t x, int32_t y, int32_t& emitter, int32_t& key,
                         int32_t& handle) const;
  // The viewport pixel of a world point inside the view volume; outputs untouched on false.
  bool WorldToScreen(const math::Vector3& point, int32_t& x, int32_t& y) const;

  /* ===== state image (quarl_model_state.cpp) ===== */
  // False when a part cannot be written (the image is then incomplete).
  bool SaveState(fileimage::CFileImageMaker& out) const;
  // Stops with false at the first missing byte or failed part; fields read before keep their
  // new values. A count that is negative or more than the rest can hold is refused before
  // anything is allocated.
  bool LoadState(fileimage::CFileImageAnalyser& in);

  C2DDetection* GetDetection() const { return m_detection.get(); }
  CLightParamList* GetLightParams() const { return m_lightParams; }

  // Settings the script library and the view read and write in place. A value named after a
  // function number is kept, saved and handed on without further meaning here.
  thread::CWorkerThreadManager* m_worker;
  CResourceManager* m_resources = nullptr;
  CGameTextureManager* m_gameTextures = nullptr;

 private:
  std::unique_ptr<C2DDetection> m_detection;  // destroyed after the instances

 public:
  CInstanceList m_instances;
  CCamera m_camera;
  bool m_dofEnabled = false;
  std::array<float, 3> m_dofValues{0, 0, 0};
  int32_t m_shadowMode = 0;
  int32_t m_value196 = 0;
  std::array<float, 3> m_vector197{0, 0, 0};
  std::array<float, 3> m_shadowLightDirection{0, -1, 0};
  std::array<float, 6> m_vectorPair199{0, 0, 0, 1, 1, 1};
  float m_value201 = 0.0f;
  float m_shadowValue202 = 0.007f;
  int32_t m_splitCount = 2;
  std::vector<float> m_splitValuesA = std::vector<float>(4, 0.0f);
  std::vector<float> m_splitValuesB = std::vector<float>(4, 0.0f);
  std::vector<float> m_splitPositions{0.0f, 0.965f, 0.975f, 1.0f};
  float m_value190 = 0.5f;
  int32_t m_value206 = 0;
  float m_value207 = 1.0f, m_value208 = 10.0f;
  std::array<float, 4> m_colour209{1, 1, 1, 1};
  float m_value214 = 1.0f, m_value216 = 0.02f, m_value218 = 0.0f;
  std::array<float, 4> m_value220{0, 0, 0, 0};
  CProjection m_projection;
  std::array<int32_t, 4> m_viewport{0, 0, 0, 0};  // x, y, width, height
  int32_t m_drawMode = 0;
  std::map<int32_t, int32_t> m_featureSwitches{{0, 0}, {1, 1}, {2, 0}};
  int32_t m_switch233 = 0, m_switch234 = 0, m_switch263 = 0, m_switch265 = 0;
  int32_t m_switch235 = 0;
  int32_t m_value236 = 0, m_value237 = 0, m_value238 = 0;
  int32_t m_ssaoSwitch = 0;
  int32_t m_value241 = 0;
  CDebugMode m_debugMode;
  int32_t m_textureReduction = 0;
  int32_t m_value257 = 1;
  std::vector<float> m_ssaoValues = std::vector<float>(9, 0.0f);
  CBackCGModel m_backCG;
  std::vector<float> m_value288 = std::vector<float>(4, 0.0f);

 private:
  bool LoadProjection(fileimage::CFileImageAnalyser& in);
  bool LoadFeatureSwitches(fileimage::CFileImageAnalyser& in);

  CLightParamList* m_lightParams;  // one reference, owned
};

}  // namespace murlengine
