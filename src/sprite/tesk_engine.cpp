// CTeskEngine: creation, start-up, the finalizer, the plug-in manager and the surface lookup.
#include "sprite/tesk_engine.h"

#include <new>

#include "graphics/encode_cg.h"
#include "graphics/graphics_components.h"
#include "iface/component_registry.h"
#include "iface/debug.h"
#include "iface/graph.h"
#include "iface/halm0_ini.h"
#include "iface/halmx_path.h"

namespace tarvolin {

namespace {

// Owned here: CreateTeskEngine makes it and DeleteTeskEngine destroys it, while GetTeskEngine only
// lends the pointer.
CTeskEngine* g_engine = nullptr;

// A function-local static, so the object handed to AddFinalizer outlives any one engine. Engines
// come and go by changing its target.
CFinalizer& Finalizer() {
  static CFinalizer s_finalizer;
  return s_finalizer;
}

// The code name without its extension: "code.zub" -> "code".
std::string StemOf(const char* codeName) {
  std::string name = codeName ? codeName : "";
  size_t dot = name.rfind('.');
  size_t slash = name.find_last_of("\\/");
  // A dot counts only after the last slash, so "a.b/code" stays whole while "a.b/code.zub" becomes
  // "a.b/code".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
  return name;
}

}  // namespace

/* ===== CDrawD3DPluginManager ===== */

int CDrawD3DPluginManager::Release() {
  // Never deletes, because the manager is a member of the engine; the count stops at 0.
  if (m_refCount > 0) --m_refCount;
  return m_refCount;
}

bool CDrawD3DPluginManager::SetPlugin(int32_t number, IDrawD3DPlugin* plugin) {
  CSprite* sprite = m_engine->Model().Current().Find(number);
  // A null plug-in is refused here; taking one off a sprite goes through RemovePlugin.
  if (!sprite || !plugin) return false;
  sprite->SetPlugin(plugin);
  return true;
}

bool CDrawD3DPluginManager::RemovePlugin(int32_t number) {
  CSprite* sprite = m_engine->Model().Current().Find(number);
  if (!sprite) return false;
  // Touches the current list only; a snapshot sprite keeps its plug-in until DetachEverywhere or
  // Finalize.
  sprite->SetPlugin(nullptr);
  return true;
}

// Clears the plug-in from the sprites of both model lists, then from both lists of the renderer,
// which were built earlier and hold plug-ins apart from the model. Entries may hold a null sprite,
// hence the check.
bool CDrawD3DPluginManager::DetachEverywhere(IDrawD3DPlugin* plugin) {
  for (CSpriteList* list : {&m_engine->Model().Current(), &m_engine->Model().Snapshot()}) {
    for (auto& [number, sprite] : list->Entries())
      if (sprite && sprite->GetPlugin() == plugin) sprite->SetPlugin(nullptr);
  }
  if (CSceneRendererD3D9* renderer = m_engine->Renderer()) renderer->RemovePlugin(plugin);
  return true;
}

bool CDrawD3DPluginManager::HasPlugin(int32_t number) {
  CSprite* sprite = m_engine->Model().Current().Find(number);
  return sprite && sprite->GetPlugin();
}

/* ===== CGetSurface ===== */

int CGetSurface::Release() {
  int count = --m_refCount;
  if (count == 0) delete this;
  return count;
}

ISurface* CGetSurface::GetSurface(int32_t number) {
  // An unknown number is answered with null before the model is asked for a writable surface.
  if (!m_engine->Model().Current().Find(number)) return nullptr;
  return m_engine->Model().GetWritableSurface(number);
}

ISurface* CGetSurface::GetSurfaceNoCopy(int32_t number) {
  CSprite* sprite = m_engine->Model().Current().Find(number);
  return sprite ? sprite->GetSurface() : nullptr;
}

/* ===== CFinalizer ===== */

int CFinalizer::Release() {
  if (CTeskEngine* target = m_target) {
    // Cleared before the call, so a repeated Release does not finalize the engine twice.
    m_target = nullptr;
    target->Finalize();
  }
  return 0;
}

/* ===== CTeskEngine ===== */

CTeskEngine::CTeskEngine(IComponentSupplier* supplier) : m_supplier(supplier) {
  if (m_supplier) m_supplier->AddRef();
}

CTeskEngine::~CTeskEngine() {
  // The finalizer outlives the engine, so a late Release must not find a deleted target. The check
  // leaves the target alone if it belongs to another engine.
  if (Finalizer().Target() == this) Finalizer().SetTarget(nullptr);
  LetGo();
  ReleaseListener();
  m_renderer.reset();
  m_model.Reset();
  m_dashCreater.Clear();
  m_textSprites.Clear();
  ReleaseServices();
  if (m_supplier) m_supplier->Release();
}

// The registry holds no reference on the lookup: take it back out before it goes, so no plug-in
// reaches a deleted object.
void CTeskEngine::LetGo() {
  if (m_pluginRegistry && m_surfaceLookup) {
    // Only an entry that still holds this lookup is cleared; an object registered later under the
    // same GUID stays.
    for (const GUID* guid : {&kGuidChangeNumToISurface, &kGuidChangeNumToISurface2})
      if (m_pluginRegistry->GetInterface(guid) == m_surfaceLookup)
        m_pluginRegistry->RegisterInterface(guid, nullptr);
  }
  if (m_surfaceLookup) m_surfaceLookup->Release();
  m_surfaceLookup = nullptr;
  // Released last because the loop above still needs the registry. With both pointers null, the
  // destructor's second LetGo does nothing.
  if (m_pluginRegistry) m_pluginRegistry->Release();
  m_pluginRegistry = nullptr;
}

void CTeskEngine::ReleaseServices() {
  if (m_encoder) m_encoder->Release();
  m_encoder = nullptr;
  // The graph and the two windows are borrowed, so they are only forgotten; the encoder and the
  // factory each carry a reference to give back.
  m_graph = nullptr;
  if (m_factory) m_factory->Release();
  m_factory = nullptr;
  m_window = nullptr;
  m_mainWindow = nullptr;
}

// A false return can leave some services held; the next Init or the destructor releases them.
// m_started is set only once every step has passed.
bool CTeskEngine::Init() {
  IMainSystem* system = GetMainSystem();
  if (!system || !m_supplier) return false;
  // Step 1: the services; a second start begins from nothing.
  ReleaseServices();
  m_window = Lookup<IWindow>(system);
  m_mainWindow = Lookup<IMainWindow2>(system);
  // ReleaseServices leaves the registry to LetGo, so a second start has to drop the old reference
  // here.
  if (m_pluginRegistry) m_pluginRegistry->Release();
  // Detach hands the reference over to the raw pointer, and LetGo releases it later.
  m_pluginRegistry = Lookup<IDrawPluginManager>(m_supplier).Detach();
  m_clock = Lookup<ITimer>(system);
  auto* ini = Lookup<IHalm0Ini>(system);
  m_factory = Lookup<ISurfaceFactory>(m_supplier).Detach();
  // The graph object's component is made before the engine and destroyed after it.
  m_graph = Lookup<IGraph>(m_supplier).get();
  m_encoder = CreateEncodeCG(kGuidEncodeCG);
  if (!m_window || !m_pluginRegistry || !m_clock || !ini || !m_factory || !m_graph || !m_encoder)
    return false;
  // Step 2: the font pack beside the program.
  auto* paths = Lookup<IHalmxPath>(system);
  if (!paths) return false;
  const char* folder = paths->GetGameFolder();
  // The parts are joined without a separator: folder "game/" and code name "code.zub" give
  // "game/codeFont.fnl".
  m_textSprites.Creater().SetFontPackPath(std::string(folder ? folder : "") +
                                          StemOf(ini->GetCodeName()) + "Font.fnl");
  // Step 3: the services into the text sprites and the model, the frame counter's window.
  m_textSprites.Creater().SetServices(m_factory, m_graph);
  m_dashCreater.SetServices(m_factory, m_graph);
  m_model.SetServices(m_factory, m_graph);
  m_model.m_offsetX = m_model.m_offsetY = 0;
  m_fps.SetClock(m_clock);
  m_fps.Restart();
  // Step 4.
  auto* debug = Lookup<IDebugMode>(system);
  // A missing debug interface means debug mode is off and does not stop the start.
  m_debugMode = debug && debug->IsDebugMode();
  // Step 5: the surface lookup for plug-in modules.
  if (m_surfaceLookup) m_surfaceLookup->Release();
  // The new object's count of 1 is the engine's own reference, given back in LetGo.
  m_surfaceLookup = new (std::nothrow) CGetSurface(this);
  if (!m_surfaceLookup) return false;
  // One object serves both GUIDs, which is why LetGo has to check both entries.
  m_pluginRegistry->RegisterInterface(&kGuidChangeNumToISurface, m_surfaceLookup);
  m_pluginRegistry->RegisterInterface(&kGuidChangeNumToISurface2, m_surfaceLookup);
  // Step 6.
  m_paceCount = 0;
  // Needs m_clock from step 1, since Now reads it.
  m_paceStart = Now();
  // Step 7.
  auto* callbacks = Lookup<ISetCallback>(system);
  if (!callbacks) return false;
  // The target is set before registering, so the finalizer already has its engine when the
  // callback list first holds it.
  Finalizer().SetTarget(this);
  callbacks->AddFinalizer(&Finalizer());
  m_started = true;
  return true;
}

void* CTeskEngine::QueryInterface(const GUID& guid) {
  // One GUID is served and every other gets null. The manager is part of the engine, so the
  // reference added below does not keep it alive once the engine is deleted.
  if (!(guid == kGuidDrawD3DPluginManager)) return nullptr;
  m_pluginManager.AddRef();
  return static_cast<IDrawD3DPluginManager*>(&m_pluginManager);
}

void CTeskEngine::Finalize() {
  // The listener goes first, which empties the renderer's lists and lets go of the graph engine;
  // only then do the model's sprites lose their plug-ins. The listener object itself remains until
  // the destructor.
  if (m_listener) m_listener->OnDetach();
  for (CSpriteList* list : {&m_model.Current(), &m_model.Snapshot()}) {
    for (auto& [number, sprite] : list->Entries())
      if (sprite) sprite->SetPlugin(nullptr);
  }
  // Already null when the call came through CFinalizer::Release; the check serves a direct call.
  if (Finalizer().Target() == this) Finalizer().SetTarget(nullptr);
}

// Falls back to the frame counter's time while no clock has been found.
uint32_t CTeskEngine::Now() { return m_clock ? m_clock->GetTime() : m_fps.GetTime(); }

// Without a main window the program counts as active.
bool CTeskEngine::IsWindowActive() { return !m_mainWindow || m_mainWindow->IsWindowActive(); }

/* ===== the global engine ===== */

bool CreateTeskEngine(IComponentSupplier* supplier) {
  // The old engine is destroyed before the new one is made, so two never share the finalizer.
  DeleteTeskEngine();
  g_engine = new (std::nothrow) CTeskEngine(supplier);
  return true;
}

void LetGoTeskEngine() {
  // The engine stays alive, so pointers from GetTeskEngine remain valid until DeleteTeskEngine.
  if (g_engine) g_engine->LetGo();
}

void DeleteTeskEngine() {
  delete g_engine;
  g_engine = nullptr;
}

bool InitTeskEngine() { return g_engine && g_engine->Init(); }

CTeskEngine* GetTeskEngine() { return g_engine; }

void* QueryInterface(const GUID& guid) {
  // The free function answers null without an engine, so callers need no check of their own
  // beforehand.
  return g_engine ? g_engine->QueryInterface(guid) : nullptr;
}

}  // namespace tarvolin
