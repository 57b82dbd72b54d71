// The draw plug-in manager, its finalizer and its plug-ins.
#include "services/draw_plugins/draw_plugin_manager.h"

#include "iface/component_registry.h"
#include "iface/plugin_modules.h"
#include "iface/services.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace drawpluginmanager {

/*
 * The finalizer ends the run's plug-ins when the main system releases it at the end of the run.
 * It is handed over once per manager and released once by the main system's list, which may
 * happen after the manager is gone (components destroyed first): so it lives on the heap, the
 * manager detaches it when it dies, and its release frees it.
 */
class CFinalizer : public IInterface {
 public:
  explicit CFinalizer(CApp* app) : m_app(app) {}
  int AddRef() override { return 1; }
  int Release() override {
    if (m_app) {
      m_app->DeactivateAll();
      m_app->ForgetFinalizer();
    }
    delete this;
    return 0;
  }
  void Detach() { m_app = nullptr; }

 private:
  CApp* m_app;
};

namespace {

std::unique_ptr<CApp>& AppSlot() {
  static std::unique_ptr<CApp> s_app;
  return s_app;
}

}  // namespace

CPlugin::~CPlugin() {
  if (m_interface) m_interface->Release();
  m_interface = nullptr;
  m_module = nullptr;
}

bool CPlugin::Load(std::string_view name) {
  IMainSystem* system = GetMainSystem();
  auto* modules = Lookup<IPluginModules>(system);
  std::string text(name);
  m_module = modules ? modules->FindModule(text.c_str()) : nullptr;
  if (!m_module) return false;
  auto create =
      reinterpret_cast<CreateDrawPluginProc>(modules->FindProcedure(m_module, "CreateInterface"));
  if (!create) {
    ErrorBox(platform::Sys("DrawPluginDLL【 %s 】\nにCreateInterface関数は存在しません"),
             text.c_str());
    return false;
  }
  m_interface = create(&kGuidDrawPlugin);
  if (!m_interface) return false;
  m_name = std::move(text);
  return true;
}

CApp::CApp() = default;

CApp::~CApp() {
  DeactivateAll();
  if (m_finalizer) {
    // Handed over: the main system's list frees it; else it is still ours.
    if (m_registered)
      m_finalizer->Detach();
    else
      delete m_finalizer;
  }
}

int CApp::AddRef() { return ++m_refCount; }

int CApp::Release() {
  if (m_refCount <= 0) return m_refCount;
  if (--m_refCount == 0) DeactivateAll();
  return m_refCount;
}

void CApp::RegisterInterface(const GUID* guid, IInterface* service) {
  if (!guid) return;
  m_services.Entries()[*guid] = service;
  for (const std::unique_ptr<CPlugin>& plugin : m_plugins)
    plugin->Interface()->SetInterface(guid, service);
}

IInterface* CApp::GetInterface(const GUID* guid) {
  if (!guid) return nullptr;
  auto it = m_services.Entries().find(*guid);
  return it == m_services.Entries().end() ? nullptr : it->second;
}

bool CApp::RegisterFinalizer() {
  if (m_registered) return true;
  IMainSystem* system = GetMainSystem();
  auto* callbacks = Lookup<ISetCallback>(system);
  if (!callbacks) return false;
  m_finalizer = new CFinalizer(this);
  callbacks->AddFinalizer(m_finalizer);
  m_registered = true;
  return true;
}

bool CApp::LoadDrawPlugin(std::string_view name) {
  if (!RegisterFinalizer()) return false;
  if (IsDrawPluginLoaded(name)) return false;
  auto plugin = std::make_unique<CPlugin>();
  if (!plugin->Load(name)) return false;
  for (auto& [guid, service] : m_services.Entries())
    plugin->Interface()->SetInterface(&guid, service);
  m_plugins.push_back(std::move(plugin));
  return true;
}

bool CApp::IsDrawPluginLoaded(std::string_view name) const {
  for (const std::unique_ptr<CPlugin>& plugin : m_plugins)
    if (plugin->Name() == name) return true;
  return false;
}

void CApp::DeactivateAll() {
  // The list is emptied first, so that a plug-in whose release reaches back into the manager
  // finds no half-released plug-in; they are then released in activation order.
  std::vector<std::unique_ptr<CPlugin>> plugins = std::move(m_plugins);
  m_plugins.clear();
  for (std::unique_ptr<CPlugin>& plugin : plugins) plugin.reset();
}

bool CreateDrawPluginManager() {
  AppSlot().reset();
  AppSlot() = std::make_unique<CApp>();
  return true;
}

void DestroyDrawPluginManager() { AppSlot().reset(); }

CApp* GetDrawPluginManager() { return AppSlot().get(); }

bool LoadDrawPlugin(std::string_view name) {
  CApp* app = GetDrawPluginManager();
  return app && app->LoadDrawPlugin(name);
}

bool IsDrawPluginLoaded(std::string_view name) {
  CApp* app = GetDrawPluginManager();
  return app && app->IsDrawPluginLoaded(name);
}

}  // namespace drawpluginmanager
