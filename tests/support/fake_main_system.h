// A stand-in main system for VM tests and benchmarks: answers the interfaces the VM asks for,
// with a scripted message pump and counters of what the VM asked.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/ex_reader_interface.h"
#include "iface/debug.h"
#include "iface/halm0_ini.h"
#include "iface/halmx_path.h"
#include "iface/main_system.h"
#include "iface/services.h"

class IVM;

namespace omrtest {

// Every interface is a member; none is reference counted. A GUID put into m_missing is answered
// with null, to test the VM's refusals.
class FakeMainSystem : public IMainSystem,
                       public IInitMainSystem,
                       public IWinMsg,
                       public IShutdown,
                       public IReset,
                       public ITimer,
                       public IDebugMode,
                       public IDebugFile,
                       public IGameVersion,
                       public ISetCallback,
                       public IWindowActiveState {
 public:
  FakeMainSystem();
  // Releases the main EX reader and any finalizer still listed, without running them.
  ~FakeMainSystem() override;

  // IMainSystem
  void* GetInterface(const GUID& id) override;
  // IInitMainSystem
  bool InitEngines() override;
  // IWinMsg: each pump call asks m_pump (true when unset) after counting itself.
  bool PumpMessages() override;
  bool PumpMessagesIdle(uint32_t maxWaitMs) override;
  // IShutdown, IReset
  void Shutdown() override { ++m_shutdownCount; }
  void Request() override { ++m_resetCount; }
  bool IsRequested() override { return m_resetCount > 0; }
  // ITimer, IDebugMode, IDebugFile, IGameVersion
  uint32_t GetTime() override { return m_time; }
  bool IsDebugMode() override { return m_debugMode; }
  // The debug information: m_debugFunctionCount functions, the records of m_debugFunctions and
  // m_debugConsts by name, nothing else.
  void FindLine(int* source, int* line, uint32_t) override { *source = *line = -1; }
  bool GetAddress(int, int, uint32_t*) override { return false; }
  int GetStructCount() override { return 0; }
  IDebugFileStruct* FindStruct(const char*) override { return nullptr; }
  IDebugFileStruct* GetStruct(int) override { return nullptr; }
  int GetFunctionCount() override { return m_debugFunctionCount; }
  IDebugFileFunction* FindFunction(const char* name) override {
    auto it = m_debugFunctions.find(name);
    return it == m_debugFunctions.end() ? nullptr : it->second;
  }
  IDebugFileFunction* GetFunction(int) override { return nullptr; }
  int GetSourceCount() override { return 0; }
  const char* GetSourceName(int) override { return nullptr; }
  IMemory* GetSourceText(int) override { return nullptr; }
  int GetVarSourceGroupCount() override { return 0; }
  int GetVarSourceCount(int) override { return 0; }
  IDebugFileVarSource* GetVarSource(int, int) override { return nullptr; }
  int GetConstCount() override { return 0; }
  IDebugFileConstVariable* FindConst(const char* name) override {
    auto it = m_debugConsts.find(name);
    return it == m_debugConsts.end() ? nullptr : it->second;
  }
  IDebugFileConstVariable* GetConst(int) override { return nullptr; }
  void SetVersion(int32_t version) override { m_gameVersion = version; }
  int32_t GetVersion() override { return m_gameVersion; }
  // ISetCallback: the list takes over the caller's reference.
  void AddFinalizer(IInterface* finalizer) override { m_finalizers.push_back(finalizer); }
  // Releases every listed finalizer once, as the end of a run does.
  void RunFinalizers();
  // IWindowActiveState
  bool IsActive() override { return m_windowActive; }

  // Settings.
  std::set<std::string> m_missing;       // GUID texts "{...}" answered with null
  std::function<bool(int call)> m_pump;  // the answer to pump call number call (from 1)
  bool m_initEnginesResult = true;
  bool m_debugMode = false;
  int m_debugFunctionCount = 0;
  // Debug records by name (not owned).
  std::map<std::string, IDebugFileFunction*> m_debugFunctions;
  std::map<std::string, IDebugFileConstVariable*> m_debugConsts;
  std::atomic<uint32_t> m_time{0};
  bool m_windowActive = true;
  IVM* m_vm = nullptr;  // answered for the VM's GUID (not owned)

  // The paths service: game and save folders end in a backslash.
  struct Path : IHalmxPath {
    const char* GetGameFolder() override { return m_gameFolder.c_str(); }
    const char* GetGameFolderCopy() override { return m_gameFolder.c_str(); }
    const char* GetSaveFolder() override { return m_saveFolder.c_str(); }
    std::string m_gameFolder;
    std::string m_saveFolder;
  } m_path;
  // The main EX file (answered with a reference added; null: none). Owns one reference.
  void SetMainEX(IEXReader* reader);
  IEXReader* m_mainEx = nullptr;
  std::vector<IInterface*> m_finalizers;

  // The start-up ini: the program file's name, the save-folder name and the volume groups.
  struct Ini : IHalm0Ini2 {
    int32_t GetIniFileVersion() override { return 1; }
    const char* GetGameName() override { return m_gameName.c_str(); }
    const char* GetRegName() override { return m_gameName.c_str(); }
    const char* GetCodeName() override { return m_codeName.c_str(); }
    const char* GetDLLFolder() override { return ""; }
    const char* GetLoadDLL(int32_t) override { return nullptr; }
    const char* GetSaveFolder() override { return m_saveFolderName.c_str(); }
    std::string m_gameName = "TestGame";
    std::string m_codeName = "code.zub";
    int32_t GetNumofVolumeGroup() override { return int32_t(m_volumeGroups.size()); }
    const char* GetVolumeGroupName(int32_t group) override {
      return InRange(group) ? m_volumeGroups[size_t(group)].first.c_str() : nullptr;
    }
    int32_t GetVolumeGroupValue(int32_t group) override {
      return InRange(group) ? m_volumeGroups[size_t(group)].second : -1;
    }
    int32_t GetDefaultVolumeRate() override { return m_defaultVolumeRate; }
    bool InRange(int32_t group) const {
      return group >= 0 && size_t(group) < m_volumeGroups.size();
    }
    std::string m_saveFolderName = "Save";
    std::vector<std::pair<std::string, int32_t>> m_volumeGroups;  // name, percent or -1
    int32_t m_defaultVolumeRate = 100;
  } m_ini;

  // What the VM asked.
  int m_initEnginesCount = 0;
  int m_pumpCount = 0;
  int m_idlePumpCount = 0;
  int m_shutdownCount = 0;
  int m_resetCount = 0;
  int32_t m_gameVersion = 0;
};

// A GUID in the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string GuidText(const GUID& id);

}  // namespace omrtest
