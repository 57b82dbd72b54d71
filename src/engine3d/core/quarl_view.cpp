// The scene view's life and its build: set-up, release, the camera, and the shadow maps and
// post-effect targets that follow the scene's settings.
#include "engine3d/core/quarl_view.h"

#include "engine3d/core/error_queue.h"
#include "engine3d/core/game_texture_manager.h"
#include "engine3d/core/math3d.h"
#include "engine3d/core/quarl_model.h"
#include "engine3d/model/collision/detection_2d.h"
#include "platform/codepage.h"

namespace murlengine {

namespace {

constexpr int32_t kSceneFormat = 1;  // four 8-bit channels
constexpr int32_t kZMapFormat = 2;   // four 16-bit float channels

// The message goes in as an argument to "%s", so a percent sign in it is printed as it stands. The
// result of ReportError is handed on so that a caller can report and leave in one statement.
bool Fail(const char* message) { return ReportError("%s", platform::Sys(message)); }

// A key that the scene has not set counts as 0. The lookup uses find because the model is const
// and reading a switch must not add an entry.
int32_t FeatureSwitch(const CQuarlModel& model, int32_t key) {
  const auto it = model.m_featureSwitches.find(key);
  return it == model.m_featureSwitches.end() ? 0 : it->second;
}

}  // namespace

// The list is made in the constructor's body, when every member is already constructed, because
// MakeViewList hands out m_worker and the address of m_surfaces.
CQuarlView::CQuarlView(thread::CWorkerThreadManager* worker) : m_worker(worker) { MakeViewList(); }

// A virtual call made during destruction stays in this class, so an override in a derived class
// does not run here.
CQuarlView::~CQuarlView() { ReleaseDeviceObjects(); }

// The context takes the manager pointers as they are at this moment, so the list must be made
// again whenever they change. Replacing it also discards the instance views of the old list, and
// the async flag has to be passed on because a new list has not been told of it.
void CQuarlView::MakeViewList() {
  CInstanceViewContext context;
  context.m_worker = m_worker;
  context.m_resources = m_resources;
  context.m_gameTextures = m_textures;
  context.m_surfaces = &m_surfaces;
  m_views = std::make_unique<CInstanceViewList>(context);
  m_views->SetAsyncLoad(m_asyncLoad);
}

void CQuarlView::SetAsyncLoad(bool async) {
  m_asyncLoad = async;
  m_views->SetAsyncLoad(async);
}

// Call this before Init. The instance views get the new managers at once through the new list, but
// the background pictures are given the texture manager only in Init.
void CQuarlView::SetManagers(CResourceManager* resources, CGameTextureManager* textures) {
  m_resources = resources;
  m_textures = textures;
  MakeViewList();
}

// The old state goes first, while m_graph still points to the engine it was made with. That
// release also resets m_caps, so the capabilities have to be read after it. If CreateShader fails,
// the new engine's reference stays held until the next ReleaseDeviceObjects.
bool CQuarlView::Init(CQuarlModel* model, IGraphEngine* graph) {
  ReleaseDeviceObjects();
  m_graph = graph;
  if (!m_graph) return false;
  m_graph->AddRef();
  m_caps.renderLevel2 = m_graph->SupportsRenderLevel2();
  m_caps.renderLevel3 = m_graph->SupportsRenderLevel3();
  m_caps.sceneTarget = m_graph->SupportsFeature(2);
  m_caps.shadowMaps = m_graph->SupportsFeature(3) && m_graph->SupportsShadowMaps();
  m_caps.blur = m_graph->SupportsBlur();
  m_caps.depthOfField = m_graph->SupportsFeature(4) && m_graph->SupportsDepthOfField();
  m_caps.ssao = m_graph->SupportsSSAO();
  if (!m_renderer.CreateShader(m_graph)) return Fail("レンダラの初期化に失敗しました");
  m_backCG.SetTextureManager(m_textures);
  m_model = model;
  return true;
}

// The graph engine's reference is given up last, after the objects made with it. Because Init, the
// destructor and a detaching engine can all come here, repeated calls must work: pointers are
// nulled and flags reset as their objects go.
void CQuarlView::ReleaseDeviceObjects() {
  m_surfaces.Clear();
  m_loadedFromState = false;
  if (m_viewport) {
    // An open viewport is ended before its reference is dropped. The flag is set only between a
    // successful Begin in BeginViewport and the End in DrawPasses.
    if (m_viewportBegun) m_viewport->End();
    m_viewport->Release();
  }
  m_viewport = nullptr;
  m_viewportBegun = false;
  m_ssao.Release();
  m_ssaoMade = false;
  m_sceneTarget.Release();
  m_dofFrame.Release();
  m_dofFrameMade = false;
  m_dofTarget.Release();
  ReleaseShadowMaps();
  m_backCG.Clear();
  // Instance views wait for their pending loads as they go.
  MakeViewList();
  m_renderer.DeleteShader();
  m_drawLevel = 1;
  m_caps = Capabilities();
  if (m_graph) m_graph->Release();
  m_graph = nullptr;
}

// Mode and switch are reset together with the maps, since m_shadowsOn is what makes Draw render
// into them and -1 stands for no maps.
void CQuarlView::ReleaseShadowMaps() {
  m_splitShadowMap.Release();
  m_shadowMode = -1;
  m_shadowsOn = false;
}

// The cheap question about pending loads comes first. The second test catches a scene whose
// instances, or debug switch 0, changed since the last build, when nothing is queued yet but the
// next Build will start work.
bool CQuarlView::IsLoading() const {
  if (m_views->IsLoading()) return true;
  if (m_model && !m_views->Matches(m_model->m_instances, m_model->m_debugMode.Get(0))) return true;
  return !const_cast<CSurfaceTextureManager&>(m_surfaces).IsReady();
}

// With mode 3 and no render level 3, the answer is 2 if level 2 is there, otherwise 1. Modes 0 and
// 1 pass through unchanged, and both keep shadow maps and post-effect targets off, because those
// need a level above 1.
int32_t CQuarlView::DrawLevelFor(int32_t drawMode) const {
  if (drawMode == 3 && m_caps.renderLevel3) return 3;
  if (drawMode == 2 || drawMode == 3) return m_caps.renderLevel2 ? 2 : 1;
  return drawMode;
}

/* ===== build ===== */

bool CQuarlView::Build(int32_t deltaMs) {
  if (!m_model || !m_graph || !m_graph->IsInitialized()) return true;
  CQuarlModel& scene = *m_model;
  // The level is settled before anything else because BuildShadowMaps and BuildTargets decide by
  // it later in the same build.
  m_drawLevel = DrawLevelFor(scene.m_drawMode);
  // A refused level has no message of its own: the engine's build message follows.
  if (m_textures && !m_textures->SetMipLevel(scene.m_textureReduction)) return false;
  const DebugSwitches& switches = scene.m_debugMode.GetSwitches();
  if (!m_views->Prepare(scene.m_instances, switches, &m_surfaces, m_graph))
    return Fail("インスタンスビューリストの生成に失敗しました");
  // This is a copy of the camera's pose for the particle cameras alone; BuildCamera reads the
  // scene's camera itself. A non-zero debug switch 3 skips the particle cameras.
  CSQT pose = scene.m_camera.GetSQT();
  if (scene.m_debugMode.Get(3) == 0 && !m_views->BuildParticleCameras(scene.m_instances, pose))
    return Fail("インスタンスビューリストのカメラビルドに失敗しました");
  // m_camera must be filled before the views are built, as they receive it in the next call.
  BuildCamera();
  if (!m_views->Build(scene.m_instances, m_camera, switches, deltaMs, m_graph, m_shadowMode))
    return Fail("インスタンスビューリストのビルドに失敗しました");
  m_surfaces.Purge();
  // In async mode textures are made one per call, which spreads the cost over several frames, and
  // IsLoading stays true meanwhile. After a state load they are made together, so the picture is
  // complete at once.
  const bool onePerCall = m_asyncLoad && !m_loadedFromState;
  if (!m_surfaces.CreateTextures(m_graph, onePerCall))
    return Fail("サーフェステクスチャの作成に失敗しました");
  // The list is refilled in every build, and DrawShadowMaps later fits the light matrices with it.
  // Without the clear, spheres of earlier frames would stay in it.
  m_shadowSpheres.m_spheres.clear();
  m_views->CollectShadowSpheres(m_shadowSpheres);
  if (!BuildShadowMaps() || !BuildTargets()) return false;
  const math::Vector3 noOffset{0, 0, 0};
  if (!m_backCG.Build(scene.m_backCG, scene.m_viewport[0], scene.m_viewport[1], noOffset, m_graph))
    return Fail("背景ＣＧのビルドに失敗しました");
  return BuildDebugLines();
}

// R = RotY (yaw) × RotX (pitch); the axes are the unit axes turned back by R's inverse (its
// transpose), and the view matrix is T (−position) × R.
void CQuarlView::BuildCamera() {
  const CCamera& camera = m_model->m_camera;
  math::Matrix4 rotation, pitch;
  math::MatrixRotationY(rotation, camera.GetYaw());
  math::MatrixRotationX(pitch, camera.GetPitch());
  math::MatrixMultiplyInPlace(rotation, pitch);
  // Vectors are rows here, so turning unit axis i by the transpose of R gives column i of R, which
  // is why the row index stands second. With yaw and pitch 0, R is the identity and the forward
  // axis is (0, 0, 1).
  const auto axis = [&rotation](int row) {
    return math::Vector3{rotation.m[0][row], rotation.m[1][row], rotation.m[2][row]};
  };
  m_camera.m_position = camera.GetPosition();
  m_camera.m_right = axis(0);
  m_camera.m_up = axis(1);
  m_cameraForward = axis(2);
  // The view matrix comes from the camera, not from the rotation above, so both must keep the same
  // order of yaw and pitch or the axes would disagree with the picture.
  m_camera.m_view = camera.GetViewMatrix();
  m_camera.m_projection = m_model->m_projection.GetMatrix();
}

bool CQuarlView::BuildShadowMaps() {
  const CQuarlModel& scene = *m_model;
  if (scene.m_shadowMode > 0 && m_drawLevel > 1 && m_caps.shadowMaps) {
    // The scene's split count is the maps' size level.
    if (m_splitShadowMap.GetMapCount() == 0 ||
        m_splitShadowMap.GetSizeLevel() != scene.m_splitCount) {
      // Only a missing map or another size level leads here. A change of shadow mode from 1 to 2
      // keeps the maps and just updates m_shadowMode below.
      if (!m_splitShadowMap.Create(0, scene.m_splitCount, m_graph))
        return Fail("シャドウマップの作成に失敗しました");
    }
    for (int32_t i = 0; i < m_splitShadowMap.GetMapCount(); ++i)
      if (!m_splitShadowMap.GetMap(i)->Restore(m_graph))
        return Fail("シャドウマップの作成に失敗しました");
    m_shadowMode = scene.m_shadowMode;
    m_shadowsOn = true;
  } else if (m_shadowsOn) {
    // This runs once, on the build where shadows stop being possible or wanted, since the release
    // clears m_shadowsOn.
    ReleaseShadowMaps();
  }
  return true;
}

bool CQuarlView::BuildTargets() {
  const CQuarlModel& scene = *m_model;
  const int32_t width = scene.m_viewport[2];
  const int32_t height = scene.m_viewport[3];
  const bool deep = m_drawLevel > 1;
  const bool dof = deep && FeatureSwitch(scene, 2) > 0 && m_caps.depthOfField;
  const bool ssao = deep && scene.m_ssaoSwitch > 0 && m_caps.ssao;
  // Soft edges, depth of field and ambient occlusion share this one target, so any of them is
  // enough to ask for it. The sceneTarget capability is tested only here: an occlusion frame can
  // exist without a Z-map, and the drawing code therefore checks for both.
  const bool zMap =
      deep && m_caps.sceneTarget && ((scene.m_value238 > 0 && m_caps.blur) || dof || ssao);
  return BuildDofTarget(dof, width, height) && BuildDofFrame(dof, width, height) &&
         BuildSceneTarget(zMap, width, height) && BuildSsaoFrame(ssao, width, height);
}

bool CQuarlView::BuildDofTarget(bool wanted, int32_t width, int32_t height) {
  if (!wanted) {
    m_dofTarget.Release();
    return true;
  }
  // A level the engine does not support becomes 0 before the comparison. The target is thus
  // compared with what it was really created with, and an unsupported level does not cause a new
  // target in every frame.
  const int32_t level = m_graph->GetMultisampleLevel();
  const int32_t multisample = level > 0 && m_graph->SupportsMultisampleLevel(level) ? level : 0;
  if (m_dofTarget.IsCreated() && m_dofTarget.GetWidth() == width &&
      m_dofTarget.GetHeight() == height && m_dofTarget.GetMultisample() == multisample)
    return true;
  return m_dofTarget.Create(width, height, kSceneFormat, multisample, true, m_graph);
}

bool CQuarlView::BuildDofFrame(bool wanted, int32_t width, int32_t height) {
  if (!wanted) {
    m_dofFrame.Release();
    m_dofFrameMade = false;
    return true;
  }
  if (!m_dofFrameMade || m_dofFrame.GetWidth() != width || m_dofFrame.GetHeight() != height) {
    m_dofFrame.Release();
    // The flag records the outcome, so a failed creation is tried again on the next build. Restore
    // runs on every build, also when the size has not changed.
    m_dofFrameMade = m_dofFrame.Create(width, height, m_graph);
    if (!m_dofFrameMade) return false;
  }
  return m_dofFrame.Restore(m_graph);
}

bool CQuarlView::BuildSceneTarget(bool wanted, int32_t width, int32_t height) {
  if (!wanted) {
    m_sceneTarget.Release();
    return true;
  }
  // Multisampling is not compared, because this target is created with 0 whatever the engine's
  // level is.
  if (m_sceneTarget.IsCreated() && m_sceneTarget.GetWidth() == width &&
      m_sceneTarget.GetHeight() == height)
    return true;
  return m_sceneTarget.Create(width, height, kZMapFormat, 0, true, m_graph);
}

bool CQuarlView::BuildSsaoFrame(bool wanted, int32_t width, int32_t height) {
  if (!wanted) {
    m_ssao.Release();
    m_ssaoMade = false;
    return true;
  }
  // The flag is tested first, so the sizes are read only from a frame that was made. A new
  // viewport size creates the frame again.
  if (!m_ssaoMade || m_ssao.GetWidth() != width || m_ssao.GetHeight() != height) {
    m_ssaoMade = m_ssao.Create(width, height, m_graph);
    if (!m_ssaoMade) return false;
  }
  return m_ssao.Restore(m_graph);
}

bool CQuarlView::BuildDebugLines() {
  if (m_model->m_debugMode.Get(1) == 0) return true;
  m_floorLines.clear();
  // Without a detection object the list stays empty and is still built, which replaces lines from
  // an earlier scene. DrawScene tests the same debug switch 1, so lines left over while it is off
  // are not drawn.
  if (C2DDetection* detection = m_model->GetDetection()) detection->GetLines(m_floorLines);
  static constexpr std::array<float, 4> kWhite{1, 1, 1, 1};
  return m_debugLines.Build(m_floorLines, kWhite, false, false, m_graph);
}

}  // namespace murlengine
