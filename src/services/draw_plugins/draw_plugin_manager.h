// The draw plug-in manager: services stored by GUID and the plug-ins a script has activated from
// modules already loaded as plug-in modules of the run. Main thread only. This folder holds the
// manager and its DrawPluginManager library; the main system's component list adds its descriptor.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "iface/draw_plugin.h"
#include "iface/library_table.h"

namespace drawpluginmanager {

// Services by GUID in the order of the GUID's fields.
class CGUIDManager {
 public:
  using Map = std::map<GUID, IInterface*, GuidLess>;
  Map& Entries() { return m_entries; }

 private:
  Map m_entries;
};

// One activated plug-in: the module it came from (not loaded or freed here), the name the script
// gave, and the module's plug-in object (one reference, released on deactivation).
class CPlugin {
 public:
  virtual ~CPlugin();
  // Finds the loaded module and its "CreateInterface" and asks it for the plug-in object; false
  // when any step fails (a missing export shows its message).
  bool Load(std::string_view name);
  const std::string& Name() const { return m_name; }
  IDrawPlugin* Interface() { return m_interface; }

 private:
  void* m_module = nullptr;
  std::string m_name;
  IDrawPlugin* m_interface = nullptr;
};

class CFinalizer;

class CApp : public IDrawPluginManager {
 public:
  CApp();
  ~CApp() override;
  CApp(const CApp&) = delete;
  CApp& operator=(const CApp&) = delete;

  int AddRef() override;
  // Deactivates every plug-in at zero; the component owns the object, so it is never deleted.
  int Release() override;
  void RegisterInterface(const GUID* guid, IInterface* service) override;
  IInterface* GetInterface(const GUID* guid) override;

  bool LoadDrawPlugin(std::string_view name);
  bool IsDrawPluginLoaded(std::string_view name) const;
  void DeactivateAll();
  // Called by the finalizer when it runs: it no longer reaches the manager after that.
  void ForgetFinalizer() { m_finalizer = nullptr; }

 private:
  bool RegisterFinalizer();

  int m_refCount = 1;
  CGUIDManager m_services;
  std::vector<std::unique_ptr<CPlugin>> m_plugins;
  CFinalizer* m_finalizer = nullptr;  // owned until handed to the main system
  bool m_registered = false;
};

// The creation step: deletes an old manager (deactivating its plug-ins) and makes a new one.
bool CreateDrawPluginManager();
void DestroyDrawPluginManager();
// The manager, null before creation.
CApp* GetDrawPluginManager();
bool LoadDrawPlugin(std::string_view name);
bool IsDrawPluginLoaded(std::string_view name);

const hll::LibraryTable& DrawPluginManagerLibrary();

}  // namespace drawpluginmanager
