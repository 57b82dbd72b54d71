// The engine of one 3-D plug-in: its scene model for life and a view while the scene is drawn,
// the clamped frame time, the per-frame update, build and draw, suspend and resume, and the
// outermost level of the plug-in's scene state image.
#pragma once

#include <cstdint>
#include <memory>

#include "engine3d/core/quarl_model.h"
#include "engine3d/core/quarl_view.h"
#include "iface/graph_engine.h"
#include "iface/main_system.h"
#include "iface/services.h"
#include "platform/file_image.h"
#include "platform/thread.h"

namespace murlengine {

class CGameTextureManager;
class CResourceManager;

/* Engine level of the scene state image, little-endian:

     int32  version, 0
     ...    the scene (CQuarlModel::SaveState)
     byte   asynchronous load, 1 when the flag is set
     byte   suspended, 1 when suspended

   The view exists exactly while the draw mode is 1 or more, the engine is not suspended, it
   holds a graph engine and the view's creation was asked for. Reports raised inside the update,
   build and draw wait in the error queue: they are shown after every update, and after a build
   or draw only when it failed. Everything here runs on the main thread. */
class CQuarlEngine {
 public:
  // The delta of the first frame after a set-up, resume or state load, and the clamp's bounds.
  static constexpr uint32_t kMinDeltaMs = 1;
  static constexpr uint32_t kMaxDeltaMs = 100;

  explicit CQuarlEngine(thread::CWorkerThreadManager* worker);
  virtual ~CQuarlEngine();
  CQuarlEngine(const CQuarlEngine&) = delete;
  CQuarlEngine& operator=(const CQuarlEngine&) = delete;

  // Drops any earlier state, keeps the graph engine (one reference) and the resource manager
  // (making its game-texture manager when it has none), resets the scene and takes the main
  // system's clock; false without a main system or clock.
  bool Init(IComponentSupplier* supplier, IGraphEngine* graph, CResourceManager* resources);
  // Advances the scene by the clamped time since the last frame; the queued reports are shown.
  bool UpdateModel();
  bool BuildView();
  // A failed draw turns drawing off for good.
  bool DrawView();
  // While suspended only the mode is kept; otherwise 1 or more makes the view, less deletes it.
  bool SetDrawMode(int32_t mode);
  // The view's set-up result; a view whose set-up failed stays. Without a graph engine no view
  // is made: false.
  bool CreateView();
  bool IsLoading() const;
  // Both refuse while a load is pending.
  bool Suspend();
  bool Resume();
  bool SaveState(fileimage::CFileImageMaker& out) const;
  // A failed load leaves the engine as far as it got.
  bool LoadState(fileimage::CFileImageAnalyser& in);

  // The graph engine detached its listeners: the view drops its device objects and the engine
  // its graph engine, so nothing more is made, built or drawn until a new set-up.
  void DetachGraphEngine();
  // The library object that owns the worker and the resource manager is going: the scene is
  // cleared and the engine keeps nothing of the library, building and drawing nothing more.
  void Abandon();

  int32_t GetDrawMode() const { return m_model.m_drawMode; }
  uint32_t GetDelta() const { return m_delta; }
  CQuarlModel& Model() { return m_model; }
  CQuarlView* View() const { return m_view.get(); }
  IGraphEngine* GraphEngine() const { return m_graph; }
  bool IsDrawEnabled() const { return m_drawEnabled; }

  // Read and written in place by the script library.
  int32_t m_speedFactor = 1;
  bool m_asyncLoad = true;
  bool m_suspended = false;
  CResourceManager* m_resources = nullptr;

 private:
  void Teardown();
  void ReleaseGraphEngine();

  CQuarlModel m_model;
  IGraphEngine* m_graph = nullptr;  // one reference
  std::unique_ptr<CQuarlView> m_view;
  bool m_drawEnabled = true;
  bool m_abandoned = false;
  CGameTextureManager* m_gameTextures = nullptr;  // owned by the resource manager
  ITimer* m_clock = nullptr;
  uint32_t m_lastTime = 0;  // 0: no frame measured yet
  uint32_t m_delta = 0;
  thread::CWorkerThreadManager* m_worker;
};

}  // namespace murlengine
