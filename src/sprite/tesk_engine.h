// CTeskEngine: the sprite engine component: the sprite model, the text style and text sprites,
// the draw-plug-in manager, the frame counter and the frame skip and pacing state. One global
// object, made by the component step and started once the program is loaded.
//
// This folder: text sprites (characters drawn from a system font through FreeType or from the font
// pack "<CodeName>Font.fnl" at four times their size, thickened and outlined, reduced to
// anti-aliased 32-bit surfaces and cached by style: text_sprite_*.h) and dash lines; the numbered
// sprites (dx_sprite.h), the scene renderer that batches them through the graph engine
// (scene_renderer.h), draw plug-ins, the TarvolinSpriteEngine library with frame skip and pacing,
// and the screen transitions with their effects (view_transition.h, transition_*).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "iface/component.h"
#include "iface/draw_plugin.h"
#include "iface/encode_cg.h"
#include "iface/lookup.h"
#include "iface/main_window.h"
#include "iface/services.h"
#include "sprite/dash_text_sprite_creater.h"
#include "sprite/frame_counter.h"
#include "sprite/scene_renderer.h"
#include "sprite/tesk_sprite.h"
#include "sprite/text_sprite_manager.h"
#include "sprite/text_sprite_property.h"

namespace tarvolin {

class CTeskEngine;

// The engine's IDrawD3DPluginManager: a member of the engine, so Release never deletes.
class CDrawD3DPluginManager : public IDrawD3DPluginManager {
 public:
  explicit CDrawD3DPluginManager(CTeskEngine* engine) : m_engine(engine) {}
  int AddRef() override { return ++m_refCount; }
  int Release() override;
  bool SetPlugin(int32_t number, IDrawD3DPlugin* plugin) override;
  bool RemovePlugin(int32_t number) override;
  bool DetachEverywhere(IDrawD3DPlugin* plugin) override;
  bool HasPlugin(int32_t number) override;

 private:
  int m_refCount = 1;
  CTeskEngine* m_engine;
};

// The sprite-surface lookup published to plug-in modules.
class CGetSurface : public IInterface, public IChangeNumToISurface2 {
 public:
  explicit CGetSurface(CTeskEngine* engine) : m_engine(engine) {}
  int AddRef() override { return ++m_refCount; }
  int Release() override;
  ISurface* GetSurface(int32_t number) override;
  ISurface* GetSurfaceNoCopy(int32_t number) override;

 private:
  int m_refCount = 1;
  CTeskEngine* m_engine;
};

// Registered with the run's finalizers; see CTeskEngine::Finalize. Lives as long as the process,
// so a list released after the engine is gone never reaches a dead engine.
class CFinalizer : public IInterface {
 public:
  int AddRef() override { return 1; }
  int Release() override;
  void SetTarget(CTeskEngine* target) { m_target = target; }
  CTeskEngine* Target() const { return m_target; }

 private:
  CTeskEngine* m_target = nullptr;
};

class CTeskEngine {
 public:
  // Keeps the supplier with a reference.
  explicit CTeskEngine(IComponentSupplier* supplier = nullptr);
  virtual ~CTeskEngine();
  CTeskEngine(const CTeskEngine&) = delete;
  CTeskEngine& operator=(const CTeskEngine&) = delete;

  // Start-up; false (the engine unstarted) when a required service is missing.
  bool Init();
  // The manager with a reference added for its GUID; null otherwise.
  void* QueryInterface(const GUID& guid);
  // The finalizer's work: plug-ins released, the engine forgotten by its finalizer.
  void Finalize();
  // The teardown's first phase: the surface lookup leaves the plug-in registry (the draw-plug-in
  // manager component's), which the engine then gives back. Plug-in modules find no lookup
  // from then on.
  void LetGo();

  /* ===== frames (script functions) ===== */
  bool BuildScene();
  bool UpdateFrame();
  bool UpdateTransition(float progress);
  bool BeginTransition(int32_t type);
  bool EndTransition();
  void WaitFrame();
  void PaceFrame();
  void SetFramePacing(bool on);
  bool SetRenderMode(int32_t mode);
  bool SetSnapshotEnabled(bool on);
  bool TakeSnapshot();

  CTeskModel& Model() { return m_model; }
  CTextSpriteProperty& TextProperty() { return m_textProperty; }
  CTextSpriteManager& TextSprites() { return m_textSprites; }
  CDashTextSpriteCreater& DashCreater() { return m_dashCreater; }
  CFPS& FrameCounter() { return m_fps; }
  IGraph* Graph() const { return m_graph; }
  IEncodeCG* Encoder() const { return m_encoder; }
  IDrawD3DPluginManager* PluginManager() { return &m_pluginManager; }
  CSceneRendererD3D9* Renderer() const { return m_renderer.get(); }
  CDXPlugin* Listener() const { return m_listener; }
  bool IsStarted() const { return m_started; }
  // The sleeper the waits go through (not owned); null restores the system sleeper.
  void SetSleeper(ISleeper* sleeper) { m_sleeper = sleeper ? sleeper : &SystemSleeper(); }

  int32_t m_renderMode = 0;  // 0 none, 1 the Direct3D scene
  bool m_snapshotEnabled = true;
  bool m_debugMode = false;
  // Frame pacing.
  int32_t m_paceCount = 0;
  uint32_t m_paceStart = 0;
  bool m_pacing = true;
  int32_t m_sleepPerFrame = 0;
  bool m_idleSleep = false;
  // Frame skip: one frame in m_skipInterval is drawn while switches A and B are both set.
  bool m_skipA = false;
  bool m_skipB = true;
  bool m_skipAll = false;
  bool m_neverSkip = false;
  int32_t m_skipCounter = 0;
  static constexpr int32_t m_skipInterval = 10;
  int32_t m_workingSet = 0, m_workingSetPeak = 0;

 private:
  uint32_t Now();
  // In debug mode, the working set after a drawn frame and its peak.
  void RecordWorkingSet();
  bool IsWindowActive();
  void ReleaseServices();
  void ReleaseListener();
  // The current view: the screen offset and the window's view size.
  CViewPlacement Placement();

  IComponentSupplier* m_supplier;        // one reference
  IWindow* m_window = nullptr;           // not counted
  IMainWindow2* m_mainWindow = nullptr;  // the same object: active flag and view size
  IGraph* m_graph = nullptr;             // not counted
  ISurfaceFactory* m_factory = nullptr;
  IEncodeCG* m_encoder = nullptr;
  ITimer* m_clock = nullptr;
  IDrawPluginManager* m_pluginRegistry = nullptr;
  CTextSpriteManager m_textSprites;
  CTextSpriteProperty m_textProperty;
  CDashTextSpriteCreater m_dashCreater;
  CTeskModel m_model;
  CDrawD3DPluginManager m_pluginManager{this};
  CFPS m_fps;
  CGetSurface* m_surfaceLookup = nullptr;
  std::unique_ptr<CSceneRendererD3D9> m_renderer;
  CDXPlugin* m_listener = nullptr;  // one reference while render mode is 1
  CFailureBox m_buildBox;
  ISleeper* m_sleeper = &SystemSleeper();
  bool m_started = false;
};

/* ===== the global engine ===== */

// Deletes any previous engine and makes a new one; true.
bool CreateTeskEngine(IComponentSupplier* supplier = nullptr);
// CTeskEngine::LetGo on the engine, when there is one.
void LetGoTeskEngine();
void DeleteTeskEngine();
bool InitTeskEngine();
// No reference is added; null before creation.
CTeskEngine* GetTeskEngine();
// The engine's plug-in manager for its GUID, a reference added; null otherwise or without engine.
void* QueryInterface(const GUID& guid);

/* ===== the frame functions of the script library, on the global engine ===== */

// False without an engine.
bool UpdateFrame();
bool UpdateTransition(float progress);
bool EndTransition();
bool SetRenderMode(int32_t mode);
// Nothing without an engine.
void WaitFrame();
void SetFramePacing(bool on);

/* ===== sprite functions (the parts engine calls these directly) ===== */

bool SetSpriteCG(int32_t number, const std::string& name);
bool SetSpriteCGRect(int32_t number, const std::string& name, int32_t x, int32_t y, int32_t width,
                     int32_t height);
bool SetSpriteCGFile(int32_t number, const std::string& path);
bool SaveSpriteCG(int32_t number, const std::string& fileName);
bool SetSpriteText(int32_t number, const std::string& text);
bool MeasureTextWidth(const std::string& text, int32_t* width);
bool CreateDashTextSprite(int32_t number, int32_t width, int32_t height);
bool CreateSpriteFilled(int32_t number, int32_t width, int32_t height, int32_t r, int32_t g,
                        int32_t b, int32_t a);
bool CreateSpritePixelOnly(int32_t number, int32_t width, int32_t height);
bool DeleteSprite(int32_t number);
bool CaptureScreenToSprite(int32_t number);
// Every number of the current list, ascending, in one static vector; (null, 0) when empty.
void GetSpriteNumberList(const int32_t** numbers, int32_t* count);

/* ===== the component ===== */

const ComponentDescriptor& TeskEngineComponent();
const hll::LibraryTable& TarvolinSpriteEngineLibrary();
// Runs function 0..34 of the library; false for any other index.
bool TarvolinSpriteEngineDispatch(int function, intptr_t* arguments, intptr_t* result);

}  // namespace tarvolin

// The engine is its component's: it may go before the asker.
template <>
struct LookupRow<tarvolin::CTeskEngine> : BorrowedGlobalRow<tarvolin::GetTeskEngine> {};
