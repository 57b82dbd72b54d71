// The main-system services SystemService binds, as plain fakes, and a component supplier over the
// real surface factory and graph object; for the SystemService tests and the capture benchmark.
#pragma once

#include <string>
#include <vector>

#include "graphics/graphics_components.h"
#include "iface/full_screen.h"
#include "iface/graph.h"
#include "iface/halm0_ini.h"
#include "iface/halmx_path.h"
#include "iface/input.h"
#include "iface/main_window.h"
#include "iface/services.h"
#include "iface/surface.h"
#include "iface/volume_valancer.h"
#include "support/library_fakes.h"
#include "support/recording_graph_engine.h"

namespace omrtest {

// The supplier's graph object and surface factory, as the component supplier answers them.
class FakeSupplier : public IComponentSupplier {
 public:
  // The surface factory and the graph object sit behind free functions, not in members, so this
  // object's lifetime brackets theirs: both exist from here until the destructor.
  FakeSupplier() {
    surfacefactory::CreateSurfaceFactory();
    graph::CreateGraph();
  }
  // Tears down in the opposite order of the constructor, so the factory is still there while the
  // graph object is deleted.
  ~FakeSupplier() override {
    graph::DeleteGraph();
    surfacefactory::ReleaseSurfaceFactory();
  }
  // No count is kept, so a holder's Release does not destroy the supplier; its lifetime is that of
  // the C++ object, which must outlast its holders.
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  IMainSystem* GetMainSystem() override { return nullptr; }
  // Looks both objects up on each call instead of caching them, and adds no reference itself. A
  // GUID other than these two gets null.
  void* GetInterface(const GUID& guid) override {
    if (guid == kGuidGraph) return graph::GetGraph();
    if (guid == kGuidSurfaceFactory) return surfacefactory::GetSurfaceFactory();
    return nullptr;
  }
};

// One object of each service, answered by a FakeSystem.
struct FakeSystemServices {
  // The current view size starts equal to the initial one but is a separate pair of fields. With
  // m_width set to 1280, GetViewWidth answers 1280 while GetInitialViewWidth still answers 1024.
  struct Window : IMainWindow3 {
    void* GetHandle() override { return nullptr; }
    bool RestoreWindow() override { return true; }
    bool IsWindowActive() override { return true; }
    void Present() override { ++m_presents; }
    int32_t GetInitialViewWidth() override { return 1024; }
    int32_t GetInitialViewHeight() override { return 768; }
    int32_t GetViewWidth() override { return m_width; }
    int32_t GetViewHeight() override { return m_height; }
    void SetFreeResize(bool on) override { m_freeResize = on; }
    bool GetFreeResize() override { return m_freeResize; }
    int32_t m_width = 1024;
    int32_t m_height = 768;
    bool m_freeResize = false;
    int m_presents = 0;
  };
  struct Version : IGameVersion {
    void SetVersion(int32_t) override {}
    int32_t GetVersion() override { return 123; }
  };
  struct FullScreen : IFullScreen {
    bool IsFullScreen() override { return m_on; }
    // The value of the assignment is the result, so this stores true and reports success in one
    // expression.
    bool Enter() override { return m_on = true; }
    // Stores false and negates it, so leaving reports success too, even when the screen was not
    // full.
    bool Leave() override { return !(m_on = false); }
    bool m_on = false;
  };
  struct Options : IDXOption {
    // Only option 0 exists. The && stops before the assignment for other numbers, and the comma
    // makes the result true whatever v is: Set(0, 0) stores 0 and returns true, while Set(1, 5)
    // returns false and leaves the value at 7.
    bool Set(int32_t n, int32_t v) override { return n == 0 && (m_value = v, true); }
    // On false *v is not written, so the caller's variable keeps what it held.
    bool Get(int32_t n, int32_t* v) override { return n == 0 && (*v = m_value, true); }
    int32_t m_value = 7;
  };
  struct Ini : IHalm0Ini2 {
    int32_t GetIniFileVersion() override { return 1; }
    const char* GetGameName() override { return "Game"; }
    const char* GetRegName() override { return "Reg"; }
    const char* GetCodeName() override { return "code.zub"; }
    const char* GetDLLFolder() override { return ""; }
    const char* GetLoadDLL(int32_t) override { return nullptr; }
    const char* GetSaveFolder() override { return "Save"; }
    // No volume groups, in step with the null name and the -1 value given below for whatever index
    // is asked.
    int32_t GetNumofVolumeGroup() override { return 0; }
    const char* GetVolumeGroupName(int32_t) override { return nullptr; }
    int32_t GetVolumeGroupValue(int32_t) override { return -1; }
    int32_t GetDefaultVolumeRate() override { return 100; }
  };
  struct Path : IHalmxPath {
    // The three folder answers point into m_folder itself, so they hold only until that string is
    // changed or destroyed, and the caller must not free them.
    const char* GetGameFolder() override { return m_folder.c_str(); }
    const char* GetGameFolderCopy() override { return m_folder.c_str(); }
    const char* GetSaveFolder() override { return m_folder.c_str(); }
    std::string m_folder;
  };
  struct Settings : IWindowSetting {
    // Same pattern as Options with 3 as the one accepted number, so Set(0, 1) is refused and
    // m_value stays as it was.
    bool Set(int32_t n, int32_t v) override { return n == 3 && (m_value = v, true); }
    bool Get(int32_t n, int32_t* v) override { return n == 3 && (*v = m_value, true); }
    int32_t m_value = 0;
  };
  struct Cursor : IMouseCursorConfig {
    // Here 1 is the one accepted number; the result tells whether the number was known, not
    // whether the setting is on.
    bool Set(int32_t o, bool on) override { return o == 1 && (m_on = on, true); }
    bool Get(int32_t o, bool* on) override { return o == 1 && (*on = m_on, true); }
    bool m_on = false;
  };
  struct Screensaver : IDisableScreensaver {
    void SetDisabled(bool disabled) override { m_disabled = disabled; }
    bool IsDisabled() override { return m_disabled; }
    bool m_disabled = false;
  };
  struct Web : IOpenWeb {
    void OpenURL(const char*) override {}
    // Stores a copy of the text in call order, so the caller's buffer may go away afterwards. The
    // path must not be null, since a std::string is built from it.
    void OpenHTML(const char* path) override { m_opened.push_back(path); }
    std::vector<std::string> m_opened;
  };
  struct Reset : IReset {
    // Nothing here clears the flag again; a test that reuses the object resets m_requested itself.
    void Request() override { m_requested = true; }
    bool IsRequested() override { return m_requested; }
    bool m_requested = false;
  };
  struct Volumes : IVolumeValancer {
    void SetNumof(int32_t) override {}
    void SetName(int32_t, const char*) override {}
    // The index goes straight into m_volume, so it must be 0 or 1, the range GetNumof gives.
    void SetVolume(int32_t i, int32_t v) override { m_volume[i] = v; }
    void SetMute(int32_t, bool) override {}
    int32_t GetNumof() override { return 2; }
    // Group 1 is counted but has no name, so callers meet a null name inside the valid range.
    const char* GetName(int32_t i) override { return i == 0 ? "BGM" : nullptr; }
    int32_t GetVolume(int32_t i) override { return m_volume[i]; }
    // Differs from both starting volumes, 50 and 60, so a return to the default shows up in
    // m_volume.
    int32_t GetDefaultVolume(int32_t) override { return 80; }
    // Fixed by index: group 1 reads as muted and group 0 does not, whatever SetMute was told.
    bool IsMute(int32_t i) override { return i == 1; }
    void AddListener(IChangeVolumeCallback*) override {}
    int32_t m_volume[2] = {50, 60};
  };

  // Answers every service but the one named; the graph engine's answer adds a reference as the
  // main system's does.
  void AnswerAll(FakeSystem& system, const GUID* leaveOut = nullptr) {
    // Compares GUIDs by value, so leaveOut may point to any equal copy. A skipped service is
    // simply not registered with the system.
    auto answer = [&](const GUID& guid, void* pointer) {
      if (!leaveOut || !(*leaveOut == guid)) system.Answer(guid, pointer);
    };
    // Each pointer is cast to its interface before it becomes a void pointer, because it can only
    // be turned back correctly as that same type. The system receives addresses inside this
    // struct, so the struct must stay in place while they are in use.
    answer(kGuidGameVersion, static_cast<IGameVersion*>(&m_version));
    answer(kGuidFullScreen, static_cast<IFullScreen*>(&m_fullScreen));
    answer(kGuidDXOption, static_cast<IDXOption*>(&m_options));
    answer(kGuidHalm0Ini2, static_cast<IHalm0Ini2*>(&m_ini));
    answer(kGuidHalmxPath, static_cast<IHalmxPath*>(&m_path));
    answer(kGuidWindowSetting, static_cast<IWindowSetting*>(&m_settings));
    answer(kGuidMouseCursorConfig, static_cast<IMouseCursorConfig*>(&m_cursor));
    answer(kGuidDisableScreensaver, static_cast<IDisableScreensaver*>(&m_screensaver));
    answer(kGuidMainWindow3, static_cast<IMainWindow3*>(&m_window));
    answer(kGuidOpenWeb, static_cast<IOpenWeb*>(&m_web));
    answer(kGuidReset, static_cast<IReset*>(&m_reset));
    answer(kGuidVolumeValancer, static_cast<IVolumeValancer*>(&m_volumes));
    // Registered as a function so that AddRef runs when the engine is asked for, not once during
    // setup; each reference taken is then the asker's to release. The function captures this,
    // which must still exist when it runs.
    system.AnswerWith(kGuidGraphEngine, [this]() -> void* {
      m_engine.AddRef();
      return static_cast<IGraphEngine*>(&m_engine);
    });
  }

  Window m_window;
  Version m_version;
  FullScreen m_fullScreen;
  Options m_options;
  Ini m_ini;
  Path m_path;
  Settings m_settings;
  Cursor m_cursor;
  Screensaver m_screensaver;
  Web m_web;
  Reset m_reset;
  Volumes m_volumes;
  RecordingGraphEngine m_engine;
};

}  // namespace omrtest
