// The main system: start-up from the command line and the start-up ini, the run loop with its
// resets, and shutdown. The services, lookups and component lifetime it builds on are in
// CMainSystemCore.
//
// The app folder is the top layer: command line and start-up ini, the main system and main window,
// the component list (components.cpp: every component in its fixed creation order) and the
// component manager, the development tools' table (development_tools.cpp) and their slot table, the
// adapters that join the parts engine to the sprite engine, plug-in modules, settings files, and
// the app's own libraries (libraries/). docs/architecture.md describes the run's lifetime.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/dual_boot.h"
#include "app/hll_binder.h"
#include "app/load_dll.h"
#include "app/main_system_core.h"
#include "app/plugin_modules.h"

namespace halm0 {

class CMainSystem : public CMainSystemCore {
 public:
  // The view size the main window opens with when the ini does not name both of its keys.
  static constexpr int32_t kDefaultViewWidth = 1024;
  static constexpr int32_t kDefaultViewHeight = 768;

  CMainSystem();
  ~CMainSystem() override;

  // Reads the command line and the start-up ini, takes the single-instance lock, opens the main
  // window and starts the first run. False after the failing step's message (if it has one).
  bool Init(void* instance, std::string_view commandLine);
  // Runs the program, resetting as the script asks, until the window's quit message; then
  // shuts down and answers the quit code. A reset that cannot start the next run answers
  // kStartFailedStatus after its message.
  int Run();
  // Lets the main window close (waiting for its quit message) and destroys the components.
  void Shutdown();

  // Debug-mode window title: "Version.txt" of the game folder (1 to 255 bytes), else the game
  // version as "%d.%02d".
  std::string GetVersionString();
  // The view size: the ini's ViewWidth x ViewHeight when it sets both keys to positive values,
  // else the default.
  void GetViewSize(int32_t* width, int32_t* height);

  bool IsInitialized() const { return m_initialized; }
  // The process status of a start-up that failed, and of a reset that could not start the next
  // run: kStartFailedStatus after the failing step has told the user why, 0 for the two ends
  // that stay quiet successes (no start-up ini in the folder, a second instance).
  int StartFailureStatus() const { return m_quietStartEnd ? 0 : kStartFailedStatus; }
  static constexpr int kStartFailedStatus = 3;
  CLoadDLL& LoadDLL() { return m_loadDLL; }
  // The core's answers, and the loaded plug-in modules (IPluginModules).
  void* GetInterface(const GUID& guid) override;
  CDualBoot& DualBoot() { return m_dualBoot; }

 protected:
  bool LoadPlugins(IComponentSupplier* supplier) override;
  void FreePlugins() override;

 private:
  void ParseCommandLine(std::string_view commandLine);
  bool ReadStartIni();
  // Loads the debug-information file beside the program; false, after a box naming the file and
  // the fault, when it is there but cannot be used.
  bool OpenDebugFile();
  bool StartSession();
  // Makes the run's VM and holds it; false after its message.
  bool CreateVM();
  // Cursor, timer base and VM of a new run; false when the VM cannot be made or started.
  bool BeginRun();
  std::string ReadVersionText();
  std::string SettingsFolder();

  CDualBoot m_dualBoot;
  bool m_initialized = false;
  bool m_windowCreated = false;
  bool m_quietStartEnd = false;
  CLoadDLL m_loadDLL;
  CPluginModules m_pluginModules{m_loadDLL};
  hllbinder::CLibraryBinder m_binder{Components(), &m_loadDLL};
};

// The process entry after the host's own: fixes the base folder (the current folder, or the
// program's folder when only that holds the start-up ini), hands the run to the patch module
// when the base folder holds one, else runs the main system on the given host services (which
// outlive the call). Answers the exit code.
int RunRuntime(void* instance, std::string_view commandLine, std::string_view programPath,
               platform::HostServices& host);

// The patch module's entry: (instance, previous instance, command line, show command, start-up
// constant) -> exit code.
using RunPatchProc = int (*)(void* instance, void* previousInstance, const char* commandLine,
                             int showCommand, const char* startupConstant);

}  // namespace halm0

namespace win32only {

// The patch module of the base folder: "OmrelRunPatch.dll", which the host names
// "OmrelRunPatch.so".
class COmrelRunPatch {
 public:
  static constexpr char kFileName[] = "OmrelRunPatch.dll";
  explicit COmrelRunPatch(std::string baseFolder);
  // The module's game path (base folder, backslash, the host name of the module).
  const std::string& GetPath() const { return m_path; }
  bool Exists() const;
  // Loads the module and calls its "RunPatch"; 0 when it cannot be loaded or lacks the export.
  int Run(void* instance, const char* commandLine, int showCommand) const;

 private:
  std::string m_baseFolder;
  std::string m_path;
};

}  // namespace win32only
