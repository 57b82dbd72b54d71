// The main system's services and lookups: the objects it owns for the whole process, its GUID
// lookup table, the creation and destruction of a run's components, the VM holder and the
// engine start-up callback. The start-up, run loop and shutdown build on this class.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/component_manager.h"
#include "app/component_supplier.h"
#include "app/components.h"
#include "app/debug_plugin.h"
#include "app/halmx_path.h"
#include "app/ini_file.h"
#include "app/main_window.h"
#include "app/small_services.h"
#include "data/debug_file.h"
#include "iface/main_system.h"
#include "vm/vm_interface.h"

namespace halm0 {

// Holds the current run's VM reference, or none.
class CVM {
 public:
  CVM() = default;
  ~CVM() { Release(); }
  CVM(const CVM&) = delete;
  CVM& operator=(const CVM&) = delete;

  // Holds the VM with a reference of its own (the previous one is released).
  void Hold(IVM* vm);
  void Release();
  IVM* Get() const { return m_vm; }

 private:
  IVM* m_vm = nullptr;
};

class CMainSystemCore : public IMainSystem, public IInitMainSystem {
 public:
  // The standard component list; tests may hand in their own (it must outlive the object).
  explicit CMainSystemCore(std::span<const ComponentDescriptor> components = StandardComponents());
  ~CMainSystemCore() override;
  CMainSystemCore(const CMainSystemCore&) = delete;
  CMainSystemCore& operator=(const CMainSystemCore&) = delete;

  // IMainSystem: the main system's own rows, then the components' rows; each row follows the
  // reference rule of its interface's LookupRow.
  void* GetInterface(const GUID& guid) override;
  // IInitMainSystem: runs the components' start steps once the program is loaded; each failure
  // shows its message and answers false.
  bool InitEngines() override;

  // Tears down what exists, creates every component (the manager makes the run's supplier),
  // then loads the plug-in modules. False shows nothing: the caller reports it.
  bool CreateComponents();
  // Frees the plug-in modules, then the manager's teardown (nothing when no run exists).
  void DestroyComponents();

  // The end of a run: every finalizer released once, the debug plug-ins released.
  void EndRun();

  bool IsDebugMode() { return m_debugFile.IsDebugMode(); }
  bool IsResetPending() const { return m_resetPending; }
  void ClearResetPending() { m_resetPending = false; }

  void* GetInstance() const { return m_instance; }
  void SetInstance(void* instance) { m_instance = instance; }
  startup::CIniFile& Ini() { return m_ini; }
  debugfile::CDebugFile& DebugFile() { return m_debugFile; }
  CMainWindow& MainWindow() { return m_mainWindow; }
  LTimer& Timer() { return m_timer; }
  LOpenWeb& OpenWeb() { return m_openWeb; }
  CHalmxPath& Path() { return m_path; }
  CIDEWnd& IDEWnd() { return m_ideWnd; }
  std::string& PluginFolder() { return m_pluginFolder; }
  // The run's supplier, no reference added; null outside a run.
  IComponentSupplier* GetSupplier() const { return m_componentManager.GetSupplier(); }
  CVM& VM() { return m_vm; }
  CSetCallback& Finalizers() { return m_setCallback; }
  CGameVersion& GameVersion() { return m_gameVersion; }
  CDebugPlugin& DebugPlugin() { return m_debugPlugin; }
  std::span<const ComponentDescriptor> Components() const {
    return m_componentManager.Components();
  }

 protected:
  // Plug-in modules are loaded after every component exists and freed before any is destroyed.
  // Without a loader there is nothing to load.
  virtual bool LoadPlugins(IComponentSupplier* supplier);
  virtual void FreePlugins();

 private:
  void* m_instance = nullptr;
  startup::CIniFile m_ini;
  debugfile::CDebugFile m_debugFile;
  CMainWindow m_mainWindow;
  LTimer m_timer;
  LOpenWeb m_openWeb;
  CHalmxPath m_path;
  CIDEWnd m_ideWnd;
  std::string m_pluginFolder;
  CEXFile m_exFile;
  CComponentManager m_componentManager;
  CVM m_vm;
  CSetCallback m_setCallback;
  CGameVersion m_gameVersion;
  CDebugPlugin m_debugPlugin;
  bool m_resetPending = false;
};

}  // namespace halm0
