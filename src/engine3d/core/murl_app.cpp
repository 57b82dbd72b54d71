// The 3-D library object and its plug-ins: creation with the shared services, binding to
// sprites, draw modes, the per-frame update, the graph engine's detach and the teardown.
#include "engine3d/core/murl_app.h"

#include <new>

#include "engine3d/core/error_queue.h"
#include "iface/debug.h"
#include "iface/decode_cg.h"
#include "iface/graph.h"
#include "iface/graph_engine_maker.h"
#include "iface/sound_channel_sets.h"
#include "iface/surface.h"
#include "platform/codepage.h"
#include "platform/file_path.h"

namespace murlengine {

namespace {

CApp* g_app = nullptr;

}  // namespace

/* ===== CPlugin ===== */

int CPlugin::Release() {
  const int n = --m_refCount;
  if (n <= 0) {
    delete this;
    return 0;
  }
  return n;
}

bool CPlugin::Build() { return m_engine.GetDrawMode() > 0 ? m_engine.BuildView() : true; }

bool CPlugin::Draw() { return m_engine.DrawView(); }

/* ===== CApp: IDXPlugin and IQuinthModel ===== */

CApp::CApp(IComponentSupplier* supplier) : m_supplier(supplier) {
  if (m_supplier) m_supplier->AddRef();
}

CApp::~CApp() {
  Clear();
  if (m_supplier) m_supplier->Release();
}

int CApp::Release() {
  if (m_refCount > 0) --m_refCount;
  return m_refCount;
}

bool CApp::OnDetach() {
  for (CPlugin* plugin : m_plugins)
    if (plugin) plugin->Engine().DetachGraphEngine();
  if (m_graph) {
    // Leaving the list now: without the engine the library could not leave it later.
    m_graph->RemoveListener(this);
    m_graph->Release();
  }
  m_graph = nullptr;
  return true;
}

bool CApp::Update() {
  for (CPlugin* plugin : m_plugins)
    if (plugin && !plugin->Engine().UpdateModel()) return false;
  if (m_resources) {
    m_resources->GetPolyCache().Purge();
    m_resources->GetMotionCache().Purge();
    m_resources->GetPictureCache().Purge();
  }
  return true;
}

/* ===== set-up and plug-ins ===== */

bool CApp::Init() {
  if (m_resources) return true;
  IMainSystem* mainSystem = m_supplier ? m_supplier->GetMainSystem() : nullptr;
  if (!mainSystem) return false;
  auto* debugMode = Lookup<IDebugMode>(mainSystem);
  RefPtr<ISurfaceFactory> factory = Lookup<ISurfaceFactory>(m_supplier);
  if (!factory) return false;
  RefPtr<IDecodeCG2> decoder = Lookup<IDecodeCG2>(m_supplier);
  auto graph = Lookup<IGraph>(m_supplier);
  const bool modelEngine = bool(Lookup<IQuinthModelEngine>(m_supplier));
  if (!decoder || !graph || !modelEngine) return false;
  const std::string base = filesystem::GetProcessBaseFolder();
  const std::string looseFolder = base + "\\DebugData\\01_First\\3D";
  // The resources add their own reference to the factory and take over the decoder's.
  m_resources =
      std::make_unique<CResourceManager>(factory.get(), graph.get(), decoder.Detach(), debugMode);
  m_resources->SetSoundChannelSets(Lookup<ISoundChannelSets>(mainSystem).get());
  const bool ok = m_resources->Init(base, looseFolder);
  if (!ok) m_resources.reset();
  return ok;
}

bool CApp::FetchServices() {
  if (!m_supplier) return false;
  if (!m_graph) {
    // Plug-ins draw: the engine is made when needed. The answer carries the library's reference.
    m_graph = RequestGraphEngine(m_supplier->GetMainSystem());
    if (!m_graph) return false;
  }
  if (!Init()) return false;
  if (!m_worker.IsRunning() && !m_worker.Start()) return false;
  if (!m_modelEngine.m_engine) {
    auto engine = Lookup<IQuinthModelEngine>(m_supplier);
    if (!engine || !engine->Register(this)) return false;
    // Its registration is given back when the library lets go, before the engine goes.
    m_modelEngine.m_engine = engine.get();
  }
  if (!m_pluginManager) {
    m_pluginManager = Lookup<IDrawD3DPluginManager>(m_supplier).Detach();
    if (!m_pluginManager) return false;
  }
  return true;
}

int32_t CApp::CreatePlugin() {
  if (!FetchServices()) return -1;
  auto* plugin = new (std::nothrow) CPlugin(&m_worker);
  if (!plugin) return -1;
  if (!plugin->Engine().Init(m_supplier, m_graph, m_resources.get())) {
    plugin->Release();
    return -1;
  }
  for (size_t i = 0; i < m_plugins.size(); ++i) {
    if (!m_plugins[i]) {
      m_plugins[i] = plugin;
      return int32_t(i);
    }
  }
  m_plugins.push_back(plugin);
  return int32_t(m_plugins.size() - 1);
}

CPlugin* CApp::GetPlugin(int32_t number) const {
  if (number < 0 || size_t(number) >= m_plugins.size()) return nullptr;
  return m_plugins[size_t(number)];
}

void CApp::DetachFromSprites(CPlugin* plugin) {
  if (!m_pluginManager) return;
  m_pluginManager->RemovePlugin(plugin->m_sprite);
  m_pluginManager->DetachEverywhere(plugin);
}

bool CApp::ReleasePlugin(int32_t number) {
  if (number < 0 || size_t(number) >= m_plugins.size()) return false;
  CPlugin*& slot = m_plugins[size_t(number)];
  if (!slot) return true;
  DetachFromSprites(slot);
  slot->Release();
  slot = nullptr;
  return true;
}

bool CApp::AttachPluginToSprite(int32_t number, int32_t sprite) {
  CPlugin* plugin = GetPlugin(number);
  if (!plugin) return false;
  if (m_pluginManager) {
    m_pluginManager->RemovePlugin(plugin->m_sprite);
    // A sprite number without a sprite binds nothing; the number is kept all the same.
    (void)m_pluginManager->SetPlugin(sprite, plugin);
  }
  plugin->m_sprite = sprite;
  return true;
}

bool CApp::DetachPluginFromSprite(int32_t number) {
  CPlugin* plugin = GetPlugin(number);
  if (!plugin) return false;
  if (m_pluginManager) m_pluginManager->RemovePlugin(plugin->m_sprite);
  return true;
}

bool CApp::SetDrawMode(int32_t number, int32_t mode) {
  CPlugin* plugin = GetPlugin(number);
  if (!plugin) return false;
  const int32_t previous = plugin->Engine().GetDrawMode();
  if (mode >= 1) {
    if (m_graph && m_graph->Initialize()) {
      m_graph->AddListener(this);
      plugin->Engine().SetDrawMode(mode);
      if (previous < 1) AttachAllPlugins();
    } else {
      ReportError("%s", platform::Sys("描画モードの切り替えに失敗しました"));
    }
    return true;
  }
  plugin->Engine().SetDrawMode(mode);
  // Drawing off takes every plug-in off its sprite, not only this one.
  if (m_pluginManager)
    for (CPlugin* other : m_plugins)
      if (other) m_pluginManager->RemovePlugin(other->m_sprite);
  return true;
}

void CApp::AttachAllPlugins() {
  if (!m_pluginManager) return;
  for (CPlugin* plugin : m_plugins)
    if (plugin) (void)m_pluginManager->SetPlugin(plugin->m_sprite, plugin);
}

/* A plug-in still held by the sprite engine would point at the worker and the resource manager
   that go with this object: every plug-in first leaves the sprite engine, and one that lives on
   anyway keeps nothing of the library. The graph engine would call a deleted listener: the
   library leaves its list before dropping it. */
void CApp::Clear() {
  for (CPlugin* plugin : m_plugins)
    if (plugin) DetachFromSprites(plugin);
  m_worker.Clear();
  for (CPlugin* plugin : m_plugins) {
    if (!plugin) continue;
    plugin->Engine().Abandon();
    plugin->Release();
  }
  m_plugins.clear();
  if (m_modelEngine.m_engine) m_modelEngine.m_engine->Unregister(this);
  m_modelEngine.m_engine = nullptr;
  m_resources.reset();
  if (m_graph) {
    m_graph->RemoveListener(this);
    m_graph->Release();
  }
  m_graph = nullptr;
  if (m_pluginManager) m_pluginManager->Release();
  m_pluginManager = nullptr;
}

/* ===== entry points ===== */

bool InitLibrary(IComponentSupplier* supplier) {
  DeleteLibrary();
  // Without memory the step still succeeds: every entry point then answers as for no plug-in.
  g_app = new (std::nothrow) CApp(supplier);
  return true;
}

void LetGoLibrary() {
  if (g_app) g_app->Clear();
}

void DeleteLibrary() {
  delete g_app;
  g_app = nullptr;
}

CApp* GetApp() { return g_app; }

int32_t CreatePlugin() { return g_app ? g_app->CreatePlugin() : -1; }

bool ReleasePlugin(int32_t number) { return g_app && g_app->ReleasePlugin(number); }

bool AttachPluginToSprite(int32_t number, int32_t sprite) {
  return g_app && g_app->AttachPluginToSprite(number, sprite);
}

bool SetDrawMode(int32_t number, int32_t mode) { return g_app && g_app->SetDrawMode(number, mode); }

bool SavePluginState(int32_t number, fileimage::CFileImageMaker& out) {
  CPlugin* plugin = g_app ? g_app->GetPlugin(number) : nullptr;
  return plugin && plugin->Engine().SaveState(out);
}

bool LoadPluginState(int32_t number, fileimage::CFileImageAnalyser& in) {
  CPlugin* plugin = g_app ? g_app->GetPlugin(number) : nullptr;
  return plugin && plugin->Engine().LoadState(in);
}

}  // namespace murlengine
