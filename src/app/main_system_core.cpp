// The main system's lookup table, component lifetime and engine start-up.
#include "app/main_system_core.h"

#include "iface/debug.h"
#include "iface/graph_engine_maker.h"
#include "iface/halm0_ini.h"

namespace halm0 {

void CVM::Hold(IVM* vm) {
  if (vm) vm->AddRef();
  Release();
  m_vm = vm;
}

void CVM::Release() {
  if (m_vm) m_vm->Release();
  m_vm = nullptr;
}

// The teardown is the manager's and runs once: after an orderly shutdown this finds nothing.
CMainSystemCore::~CMainSystemCore() {
  m_debugPlugin.ReleaseAll();
  m_vm.Release();
  m_componentManager.DestroyAll();
}

CMainSystemCore::CMainSystemCore(std::span<const ComponentDescriptor> components)
    : m_componentManager(components) {
  m_mainWindow.Attach(this, &m_resetPending, &m_setCallback);
  // The browser's question and the browser itself are not shown over a full screen.
  m_openWeb.SetLeaveFullScreen([this] { m_mainWindow.LeaveFullScreen(); });
}

// The main system's own rows, in the order the lookup compares them; the components' rows
// follow. Rows of objects that come with later engines (wheel, cursor, joystick, full screen,
// volume, graph engine, text input) belong to those engines' descriptors.
void* CMainSystemCore::GetInterface(const GUID& guid) {
  struct OwnRow {
    GUID guid;
    void* (*answer)(CMainSystemCore& core);
  };
  static constexpr OwnRow kRows[] = {
      {kGuidMainWindow3,
       [](CMainSystemCore& c) -> void* {
         return static_cast<IMainWindow3*>(&c.m_mainWindow.Proxy());
       }},
      {kGuidMainWindow2,
       [](CMainSystemCore& c) -> void* {
         return static_cast<IMainWindow2*>(&c.m_mainWindow.Proxy());
       }},
      {kGuidMainWindow,
       [](CMainSystemCore& c) -> void* {
         return static_cast<IMainWindow*>(&c.m_mainWindow.Proxy());
       }},
      {kGuidWindow,
       [](CMainSystemCore& c) -> void* { return static_cast<IWindow*>(&c.m_mainWindow.Proxy()); }},
      {kGuidWinMsg,
       [](CMainSystemCore& c) -> void* { return static_cast<IWinMsg*>(&c.m_mainWindow.WinMsg()); }},
      {kGuidInputDevice,
       [](CMainSystemCore& c) -> void* {
         return static_cast<IInputDevice*>(&c.m_mainWindow.InputDevice());
       }},
      {kGuidTimer, [](CMainSystemCore& c) -> void* { return static_cast<ITimer*>(&c.m_timer); }},
      {kGuidHalm0Ini2,
       [](CMainSystemCore& c) -> void* { return static_cast<IHalm0Ini2*>(&c.m_ini); }},
      {kGuidHalm0Ini,
       [](CMainSystemCore& c) -> void* { return static_cast<IHalm0Ini*>(&c.m_ini); }},
      {kGuidSetCallback,
       [](CMainSystemCore& c) -> void* { return static_cast<ISetCallback*>(&c.m_setCallback); }},
      {kGuidGameVersion,
       [](CMainSystemCore& c) -> void* { return static_cast<IGameVersion*>(&c.m_gameVersion); }},
      {kGuidShutdown,
       [](CMainSystemCore& c) -> void* { return static_cast<IShutdown*>(&c.m_mainWindow); }},
      {kGuidReset,
       [](CMainSystemCore& c) -> void* { return static_cast<IReset*>(&c.m_mainWindow.Reset()); }},
      {kGuidReset2,
       [](CMainSystemCore& c) -> void* { return static_cast<IReset2*>(&c.m_mainWindow.Reset()); }},
      {kGuidOpenWeb,
       [](CMainSystemCore& c) -> void* { return static_cast<IOpenWeb*>(&c.m_openWeb); }},
      {kGuidHalmxPath,
       [](CMainSystemCore& c) -> void* { return static_cast<IHalmxPath*>(&c.m_path); }},
      {kGuidVM, [](CMainSystemCore& c) -> void* { return c.m_vm.Get(); }},
      {kGuidIDEWnd, [](CMainSystemCore& c) -> void* { return static_cast<IIDEWnd*>(&c.m_ideWnd); }},
      {kGuidFullScreen,
       [](CMainSystemCore& c) -> void* {
         return static_cast<IFullScreen*>(&c.m_mainWindow.FullScreen());
       }},
      {kGuidDXOption,
       [](CMainSystemCore& c) -> void* {
         return static_cast<IDXOption*>(&c.m_mainWindow.DXOption());
       }},
      {kGuidDebugMode,
       [](CMainSystemCore& c) -> void* { return static_cast<IDebugMode*>(&c.m_debugFile); }},
      {kGuidWindowSetting,
       [](CMainSystemCore& c) -> void* {
         return static_cast<IWindowSetting*>(&c.m_mainWindow.SettingProxy());
       }},
      {kGuidHideMouseCursorByGame,
       [](CMainSystemCore& c) -> void* {
         return static_cast<IHideMouseCursorByGame*>(&c.m_mainWindow.HideCursor());
       }},
      {kGuidDisableScreensaver,
       [](CMainSystemCore& c) -> void* {
         return static_cast<IDisableScreensaver*>(&c.m_mainWindow.Screensaver());
       }},
      {kGuidWindowActiveState,
       [](CMainSystemCore& c) -> void* {
         return static_cast<IWindowActiveState*>(&c.m_mainWindow.ActiveState());
       }},
      // The text-input object itself: it has no interface of its own.
      {kGuidInputString, [](CMainSystemCore& c) -> void* { return &c.m_mainWindow.InputString(); }},
      // The engine that exists, with a reference for the caller: a lookup never makes one.
      {kGuidGraphEngine,
       [](CMainSystemCore& c) -> void* { return c.m_mainWindow.FindGraphEngine(); }},
      // Code about to draw has the engine made through this.
      {kGuidGraphEngineMaker,
       [](CMainSystemCore& c) -> void* {
         return static_cast<IGraphEngineMaker*>(&c.m_mainWindow);
       }},
      {kGuidDebugFile,
       [](CMainSystemCore& c) -> void* { return static_cast<IDebugFile*>(&c.m_debugFile); }},
  };
  for (const OwnRow& row : kRows)
    if (row.guid == guid) return row.answer(*this);
  return m_componentManager.AnswerMainSystemRow(guid);
}

bool CMainSystemCore::CreateComponents() {
  DestroyComponents();
  if (!m_componentManager.CreateAll(m_instance, this)) return false;
  return LoadPlugins(m_componentManager.GetSupplier());
}

void CMainSystemCore::DestroyComponents() {
  FreePlugins();
  m_componentManager.DestroyAll();
}

bool CMainSystemCore::LoadPlugins(IComponentSupplier*) { return true; }

void CMainSystemCore::FreePlugins() {}

void CMainSystemCore::EndRun() {
  m_setCallback.ReleaseAll();
  m_debugPlugin.ReleaseAll();
}

// The engines start in their start order (main EX file, sound, CG manager, sprites, read-message
// flags, random generators, parts); each shows its own message when it fails.
bool CMainSystemCore::InitEngines() { return m_componentManager.StartAll(this); }

}  // namespace halm0
