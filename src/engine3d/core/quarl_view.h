// The scene view of one 3-D plug-in: the GPU side of its scene (renderer, instance views, shadow
// maps, post-effect targets, background pictures, debug lines and surface textures), made while
// the scene is to be drawn and deleted with every GPU object it holds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine3d/core/instance_view.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/render/back_cg.h"
#include "engine3d/render/dof_frame.h"
#include "engine3d/render/draw_instance.h"
#include "engine3d/render/line_list_view.h"
#include "engine3d/render/render_target.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/split_shadow_map.h"
#include "engine3d/render/ssao_frame.h"
#include "engine3d/render/surface_texture.h"
#include "iface/graph_engine.h"
#include "platform/thread.h"

namespace murlengine {

class CGameTextureManager;
class CQuarlModel;
class CResourceManager;

/* Made only through CObjectMakers; the engine calls every operation virtually, so tests put a
   recording view in its place. Main thread only; drawables the instance views load on the worker
   are drawn once their load has finished.

   Each build brings the view in line with the scene: the draw level is the scene's draw mode
   lowered to what the graph engine can draw (2 needs render level 2, 3 needs render level 3 and
   otherwise falls back like 2), and shadow maps, the depth-of-field target and frame, the scene
   (Z-map) target and the ambient-occlusion frame exist exactly while the scene asks for them, the
   draw level is above 1 and the graph engine can draw them; they are made again when the
   viewport's size (or the multisample level) changes. A failing step reports its own message
   through the error queue and answers false. */
class CQuarlView {
 public:
  explicit CQuarlView(thread::CWorkerThreadManager* worker);
  // ReleaseDeviceObjects.
  virtual ~CQuarlView();
  CQuarlView(const CQuarlView&) = delete;
  CQuarlView& operator=(const CQuarlView&) = delete;

  // Whether instance views load as jobs on the worker: the view, its list and every view.
  virtual void SetAsyncLoad(bool async);
  virtual void SetManagers(CResourceManager* resources, CGameTextureManager* textures);
  // Drops what the view held, keeps the graph engine (one reference), reads its capabilities
  // and sets up the renderer for the scene.
  virtual bool Init(CQuarlModel* model, IGraphEngine* graph);
  // Brings the view in line with the scene for this frame. True, doing nothing, without a scene
  // or an initialised graph engine.
  virtual bool Build(int32_t deltaMs);
  // Shadow maps, Z-map, ambient occlusion, the passes and depth of field, into the viewport.
  virtual bool Draw();
  // Builds with no time passing and draws into a target of the viewport's size, then adds one
  // count to table[b] for each of the first three bytes b of every pixel. The table is not
  // cleared first.
  virtual bool GetColourHistogram(std::array<int32_t, 256>& table);
  // A view load pending, a surface texture without its device texture, or instance views that
  // do not match the scene's instances yet.
  virtual bool IsLoading() const;
  // Drops every device object (also when the graph engine detaches its listeners): the next
  // build makes the instance views and targets again.
  virtual void ReleaseDeviceObjects();
  // From now on the view makes its surface textures at once (it was built by a state load),
  // until its device objects are released.
  virtual void SetLoadedFromState() { m_loadedFromState = true; }

  /* ===== what the view holds, for tests ===== */
  int32_t GetDrawLevel() const { return m_drawLevel; }
  bool ShadowsOn() const { return m_shadowsOn; }
  const CSplitShadowMap& GetSplitShadowMap() const { return m_splitShadowMap; }
  const CRenderTarget& GetDofTarget() const { return m_dofTarget; }
  const CRenderTarget& GetSceneTarget() const { return m_sceneTarget; }
  bool HasDofFrame() const { return m_dofFrameMade; }
  bool HasSsaoFrame() const { return m_ssaoMade; }
  CRenderer& GetRenderer() { return m_renderer; }

 protected:
  thread::CWorkerThreadManager* m_worker;
  bool m_asyncLoad = true;
  bool m_loadedFromState = false;
  CResourceManager* m_resources = nullptr;
  CGameTextureManager* m_textures = nullptr;

 private:
  // What the graph engine can draw, read once at Init.
  struct Capabilities {
    bool renderLevel2 = false;
    bool renderLevel3 = false;
    bool sceneTarget = false;  // feature 2
    bool shadowMaps = false;   // feature 3 and shadow maps
    bool blur = false;
    bool depthOfField = false;  // feature 4 and depth of field
    bool ssao = false;
  };

  void MakeViewList();
  int32_t DrawLevelFor(int32_t drawMode) const;
  void BuildCamera();
  bool BuildShadowMaps();
  bool BuildTargets();
  bool BuildDofTarget(bool wanted, int32_t width, int32_t height);
  bool BuildDofFrame(bool wanted, int32_t width, int32_t height);
  bool BuildSceneTarget(bool wanted, int32_t width, int32_t height);
  bool BuildSsaoFrame(bool wanted, int32_t width, int32_t height);
  bool BuildDebugLines();
  void ReleaseShadowMaps();

  // quarl_view_draw.cpp
  void FillRenderParams();
  bool DrawShadowMaps();
  bool DrawZMap();
  bool DrawPasses();
  bool DrawScene();
  bool DrawTranslucent();
  bool HasBackPictures() const;
  bool BeginViewport();
  bool DrawDepthOfField();
  bool WantsDepthOfField() const;

  CQuarlModel* m_model = nullptr;
  IGraphEngine* m_graph = nullptr;  // one reference
  CRenderer m_renderer;
  int32_t m_drawLevel = 1;
  Capabilities m_caps;
  std::unique_ptr<CInstanceViewList> m_views;
  bool m_shadowsOn = false;
  int32_t m_shadowMode = -1;  // the mode the maps were made for; -1 none
  CSplitShadowMap m_splitShadowMap;
  CSphereVolumeList m_shadowSpheres;
  CViewCamera m_camera;
  math::Vector3 m_cameraForward{0, 0, 1};
  IViewport* m_viewport = nullptr;  // one reference, made on first use
  bool m_viewportBegun = false;
  CRenderTarget m_dofTarget;
  CDOFFrame m_dofFrame;
  bool m_dofFrameMade = false;
  CRenderTarget m_sceneTarget;
  CSSAOFrame m_ssao;
  bool m_ssaoMade = false;
  CBackCGView m_backCG;
  CLineListView m_debugLines;
  CSurfaceTextureManager m_surfaces;
  // Reused every frame so that a frame allocates nothing once they have grown.
  CDrawInstanceList m_drawList;
  std::vector<CLine> m_floorLines;
};

}  // namespace murlengine
