// The process-wide 3-D library object: the numbered 3-D draw plug-ins that the sprite engine
// draws inside sprites, the one 3-D worker thread and the resource manager they share, and the
// per-frame model update the QuinthModelEngine library drives.
//
// The 3-D engine is one library, namespace murlengine, in four folders. core/: the scene projection
// and math helpers, the process-wide error queue (a report shows on the main thread outside the
// frame's work, joined into one box), light parameter sets ("LITP"), the 3-D archive reader
// ("Data\3DData.qzr"), the texture atlas packer, the scene's instances (loaded at once or on the
// 3-D worker) with their views, each plug-in's engine (quarl_engine.h: view by draw mode, suspend
// and resume, scene state) and scene view (quarl_view.h: the GPU side of a scene and its passes).
// The parts engine reaches the plug-ins through iface/layer_plugins.h. model/, render/ and library/
// open with poly_data.h, renderer.h and murl_table.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine3d/core/quarl_engine.h"
#include "engine3d/core/resource_manager.h"
#include "iface/graph_engine.h"
#include "iface/main_system.h"
#include "iface/model_engine.h"
#include "platform/file_image.h"
#include "platform/thread.h"
#include "sprite/draw_d3d_plugin.h"

namespace murlengine {

// One 3-D plug-in: its engine, drawn by the sprite engine at the place of the sprite it is bound
// to. The library holds one reference and the sprite engine another while it is bound.
class CPlugin : public IDrawD3DPlugin {
 public:
  explicit CPlugin(thread::CWorkerThreadManager* worker) : m_engine(worker) {}
  int AddRef() override { return ++m_refCount; }
  // Deletes the plug-in at 0.
  int Release() override;
  // Builds the view while the draw mode is above 0.
  bool Build() override;
  bool Draw() override;

  CQuarlEngine& Engine() { return m_engine; }
  int32_t m_sprite = -1;  // -1: unbound

 private:
  int m_refCount = 1;
  CQuarlEngine m_engine;
};

// The model-update engine the library registered with (null until then). Forgetting it is all
// its destruction does.
class CQuinthModelEngine {
 public:
  virtual ~CQuinthModelEngine() = default;
  IQuinthModelEngine* m_engine = nullptr;
};

/* The library object. Its reference count is the graph-engine listener's and never deletes it:
   the component that made it deletes it.

   Everything runs on the main thread. The shared services (graph engine, resource manager,
   worker, registration with the model-update engine, the sprite engine's draw-plug-in manager)
   are fetched by the first successful CreatePlugin and reused; plug-in numbers are slots, a
   released one is reused lowest first and the list never shrinks. */
class CApp : public IDXPlugin, public IQuinthModel {
 public:
  // Keeps the supplier with a reference.
  explicit CApp(IComponentSupplier* supplier);
  // Clear, then the supplier's reference.
  ~CApp() override;
  CApp(const CApp&) = delete;
  CApp& operator=(const CApp&) = delete;

  // IDXPlugin: the count never drops below 0 and never deletes.
  int AddRef() override { return ++m_refCount; }
  int Release() override;
  bool OnBeginFrame() override { return true; }
  bool OnDraw() override { return true; }
  // Every plug-in's view drops its device objects and every engine its graph engine; the
  // library drops its own and leaves the listener list. The next CreatePlugin fetches it again.
  bool OnDetach() override;
  bool IsDrawing() override { return false; }

  // IQuinthModel: every plug-in's update in order (the first false ends the frame), then the
  // resource caches are purged.
  bool Update() override;

  // The shared set-up: the resource manager over the base folder and its 3-D folder.
  bool Init();
  // The new plug-in's number; -1 with the list unchanged.
  int32_t CreatePlugin();
  bool ReleasePlugin(int32_t number);
  bool AttachPluginToSprite(int32_t number, int32_t sprite);
  // The plug-in leaves its sprite but keeps the number, so attaching or drawing binds it again.
  bool DetachPluginFromSprite(int32_t number);
  // Mode 1 or more needs the graph engine: when it cannot start, the switch is reported and
  // nothing changes (still true). Below 1 every plug-in leaves its sprite.
  bool SetDrawMode(int32_t number, int32_t mode);
  // Hands every plug-in to the sprite engine for its sprite number.
  void AttachAllPlugins();
  // Every plug-in leaves the sprite engine, the worker stops, the plug-ins are released, the
  // registration is withdrawn and the shared services dropped.
  void Clear();

  // The plug-in of a number; null for a free number or one outside the list.
  CPlugin* GetPlugin(int32_t number) const;
  // The plug-in list: its size (free numbers included) is the plug-in count.
  const std::vector<CPlugin*>& Plugins() const { return m_plugins; }
  IComponentSupplier* GetSupplier() const { return m_supplier; }
  CResourceManager* GetResourceManager() const { return m_resources.get(); }
  IGraphEngine* GetGraphEngine() const { return m_graph; }
  thread::CWorkerThreadManager& Worker() { return m_worker; }

 private:
  bool FetchServices();
  // The plug-in leaves its sprite and every draw list of the sprite engine.
  void DetachFromSprites(CPlugin* plugin);

  int m_refCount = 1;
  IComponentSupplier* m_supplier;   // one reference
  IGraphEngine* m_graph = nullptr;  // one reference
  std::unique_ptr<CResourceManager> m_resources;
  thread::CWorkerThreadManager m_worker;
  CQuinthModelEngine m_modelEngine;
  std::vector<CPlugin*> m_plugins;                   // one reference each; null: a free number
  IDrawD3DPluginManager* m_pluginManager = nullptr;  // one reference
};

/* ===== the library's entry points (main thread); each answers as for a missing plug-in while
   no library object exists ===== */

// The component's creation step: deletes any earlier library object and makes a new one that
// keeps the supplier (with a reference). Always true.
bool InitLibrary(IComponentSupplier* supplier);
// The teardown's first phase: the library object clears (see CApp::Clear) and stays.
void LetGoLibrary();
// Deletes the library object.
void DeleteLibrary();
CApp* GetApp();

int32_t CreatePlugin();
bool ReleasePlugin(int32_t number);
bool AttachPluginToSprite(int32_t number, int32_t sprite);
bool SetDrawMode(int32_t number, int32_t mode);
bool SavePluginState(int32_t number, fileimage::CFileImageMaker& out);
bool LoadPluginState(int32_t number, fileimage::CFileImageAnalyser& in);

}  // namespace murlengine
