// The main window's core: creation with the view size, title and settings folder, the message
// pump with its accelerators, quit code and reset check, the close and shutdown path, reset
// preparation, and the interface objects the window carries (window proxy, pump, active state,
// settings, input device, reset, screen-saver blocker, cursor hiding, presentation options).
// Menus and commands: main_window_commands.cpp; size and placement: main_window_sizing.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/display_setting.h"
#include "app/full_screen.h"
#include "app/full_screen_menu.h"
#include "app/input_string.h"
#include "app/main_menu.h"
#include "app/main_window_hooks.h"
#include "app/settings_files.h"
#include "app/small_services.h"
#include "app/surface_updater.h"
#include "app/window_frame.h"
#include "app/window_sizing.h"
#include "graphics/graph_engine_factory.h"
#include "iface/graph_engine_maker.h"
#include "iface/main_system.h"
#include "iface/main_window.h"
#include "iface/services.h"
#include "input/input_services.h"
#include "platform/host/host_services.h"
#include "platform/win32only/timers.h"

class IGraphEngine;

namespace halm0 {

class CMainWindow;
class CDebugPlugin;

// The private message that runs the shutdown handler.
inline constexpr uint32_t kShutdownMessage = 0x7FFF;
// How long an idle pump (the script has stopped, or the shutdown drain) waits for a message.
inline constexpr uint32_t kIdlePumpWaitMs = 10;
// The window timer's period.
inline constexpr uint32_t kTimerIntervalMs = 200;

class CMainWindowProxy : public IMainWindow3 {
 public:
  explicit CMainWindowProxy(CMainWindow& window) : m_window(window) {}
  void* GetHandle() override;
  bool RestoreWindow() override;
  bool IsWindowActive() override;
  void Present() override;
  int32_t GetInitialViewWidth() override;
  int32_t GetInitialViewHeight() override;
  int32_t GetViewWidth() override;
  int32_t GetViewHeight() override;
  void SetFreeResize(bool on) override;
  bool GetFreeResize() override;

 private:
  CMainWindow& m_window;
};

// The script's pump: false once the window is closing or gone.
class CWinMsg : public IWinMsg {
 public:
  explicit CWinMsg(CMainWindow& window) : m_window(window) {}
  bool PumpMessages() override;
  // Headless runs take an idle pump as the script having stopped: nobody is there to go on.
  bool PumpMessagesIdle(uint32_t maxWaitMs) override;
  void SetOpen(bool open) { m_open = open; }
  bool IsOpen() const { return m_open; }

 private:
  CMainWindow& m_window;
  bool m_open = true;
};

class CWindowSettingProxy : public IWindowSetting {
 public:
  explicit CWindowSettingProxy(CMainWindow& window) : m_window(window) {}
  bool Set(int32_t number, int32_t value) override;
  bool Get(int32_t number, int32_t* value) override;

 private:
  CMainWindow& m_window;
};

class CInputDevice : public IInputDevice {
 public:
  explicit CInputDevice(CMainWindow& window) : m_window(window) {}
  bool GetMousePos(int32_t* x, int32_t* y) override;

 private:
  CMainWindow& m_window;
};

class CReset : public IReset2 {
 public:
  // Sets the main system's reset-pending flag (and this object's own flag) unless a reset is
  // already pending.
  void Request() override;
  bool IsRequested() override { return m_requested; }
  void SetTarget(bool* resetPending) { m_resetPending = resetPending; }

 private:
  bool* m_resetPending = nullptr;
  bool m_requested = false;
};

// The runtime's hooks: the window's own full-screen switch, top-edge menu, display setting,
// screenshot command and the input engine's cursor.
class CMainWindowHooks : public IMainWindowHooks {
 public:
  explicit CMainWindowHooks(CMainWindow& window) : m_window(window) {}
  bool IsFullScreen() override;
  bool IsFullScreenMenuOpen() override;
  bool EnterFullScreen() override;
  bool LeaveFullScreen() override;
  void OnSizeCommand(uint32_t command) override;
  void RestoreDisplayMode() override;
  bool SaveScreenshot() override;
  void ShowCursorForGood() override;
  void SetMenuOpen(bool open) override;

 private:
  CMainWindow& m_window;
};

class CMainWindow : public IShutdown, public IGraphEngineMaker {
 public:
  CMainWindow();
  ~CMainWindow() override;
  CMainWindow(const CMainWindow&) = delete;
  CMainWindow& operator=(const CMainWindow&) = delete;

  // The main system (for lookups), its reset-pending flag and its finalizer list.
  void Attach(IMainSystem* mainSystem, bool* resetPending, CSetCallback* finalizers);
  // A test's stand-in for the full-screen switch, screenshot and cursor (not owned); null puts
  // the window's own back.
  void UseHooks(IMainWindowHooks* hooks) { m_hooks = hooks ? hooks : &m_defaultHooks; }
  // A test's graph engine in place of the presentation's (not owned; null when it goes).
  void SetGraphEngine(IGraphEngine* engine) { m_graphEngine = engine; }
  // The registered debug plug-ins the menu commands open (not owned).
  void UseDebugPlugins(CDebugPlugin* plugins) { m_debugPlugins = plugins; }
  // The main system's version text, for the version box.
  void SetVersionText(std::function<std::string()> versionText) {
    m_versionText = std::move(versionText);
  }
  // The host services the window is made with and whose key-state table it keeps (not owned;
  // they outlive the window). Set before Create.
  void UseHost(platform::HostServices* host) { m_host = host; }

  // Loads (then deletes) the window-settings file of the settings folder and opens the window
  // with a client area of the view size; false when the host cannot make the window or no host
  // services were given.
  bool Create(void* instance, int32_t viewWidth, int32_t viewHeight, std::string_view title,
              std::string_view settingsFolder);
  bool IsCreated() const { return m_window && m_window->IsCreated(); }

  // Handles waiting messages up to and including the first key or button message. False when
  // the quit message has arrived (its code is kept) or a reset is pending. With idleWaitMs, an
  // empty queue is waited on for up to that long first, so idle loops do not spin.
  bool PumpMessages(uint32_t idleWaitMs = 0);
  // Before the components are destroyed for a reset.
  void PrepareReset();
  // IShutdown: the script's pump answers false from now on; the shutdown handler follows.
  void Shutdown() override;

  // The script has stopped (an error or the end of its main function). Headless runs then close
  // the window without the question: nobody is there to close it.
  void SetScriptStopped(bool stopped);
  bool IsScriptStopped() const { return m_scriptStopped; }

  void SetTitle(std::string_view title);
  bool IsQuit() const { return m_quit; }
  int32_t GetExitCode() const { return m_exitCode; }
  // The frame through the presentation object (scaling filter: setting 1), then the host's
  // strip over it; a black client until the presentation has drawn.
  void Present();
  bool GetCursorViewPos(int32_t* x, int32_t* y);
  // Places the cursor at a view point; false when inactive or outside the client area.
  bool SetCursorViewPos(int32_t x, int32_t y);
  // The graph engine with a reference for the caller, made on the first request; null when none
  // can be made, and from the shutdown's release of the presentation on.
  IGraphEngine* GetGraphEngine();
  // IGraphEngineMaker: GetGraphEngine.
  IGraphEngine* MakeGraphEngine() override { return GetGraphEngine(); }
  // The engine that exists, with a reference for the caller; never makes one.
  IGraphEngine* FindGraphEngine();
  // The presentation's engine maker: the factory's engine, made with the request's sizes.
  IGraphEngine* MakeGraphEngine(const GraphEngineRequest& request);
  // The presentation's and the factory's references dropped, the device first.
  void ReleaseGraphEngine();
  // The screenshot command (menu and Alt+S); false when none was written.
  bool SaveScreenshot();
  CSurfaceUpdater& Surface() { return m_surface; }
  // Through the hooks: the real switch unless a test installed its own.
  bool EnterFullScreen() { return m_hooks->EnterFullScreen(); }
  bool LeaveFullScreen() { return m_hooks->LeaveFullScreen(); }
  // Alt+Enter and F11: nothing while the top-edge menu is open.
  void ToggleFullScreen();
  CFullScreen& FullScreen() { return m_fullScreen; }
  CFullScreenMenu& FullScreenMenu() { return m_fullScreenMenu; }
  // Shutdown: the presentation's objects released and the graph engine detached and dropped;
  // no engine is made after it.
  void ReleasePresentation() {
    m_presentationReleased = true;
    m_surface.ReleaseEngine();
  }
  void SetActive(bool active) { m_activeState.SetActive(active); }
  // The start of every run: the input engine's cursor object with its settings and the clock.
  void SetUpCursor(ITimer* clock) { m_input.SetUpCursor(clock, m_settingsFolder, &m_hideCursor); }

  // The interface objects.
  CMainWindowProxy& Proxy() { return m_proxy; }
  CWinMsg& WinMsg() { return m_winMsg; }
  CWindowActiveState& ActiveState() { return m_activeState; }
  CWindowSettingProxy& SettingProxy() { return m_settingProxy; }
  CInputDevice& InputDevice() { return m_inputDevice; }
  CReset& Reset() { return m_reset; }
  CDisableScreensaver& Screensaver() { return m_screensaver; }
  tuvo::CHideMouseCursorByGameProxy& HideCursor() { return m_hideCursor; }
  CDXOption& DXOption() { return m_dxOption; }
  CWindowSetting& Settings() { return m_settings; }
  CInputString& InputString() { return m_inputString; }
  tuvo::CWindowInput& Input() { return m_input; }
  platform::Window* GetPlatformWindow() { return m_window.get(); }
  // The key-state table the dispatched messages keep; null without host services.
  platform::InputService* KeyStates() { return m_host ? &m_host->input : nullptr; }

  int32_t GetInitialViewWidth() const { return m_initialViewWidth; }
  int32_t GetInitialViewHeight() const { return m_initialViewHeight; }
  int32_t GetViewWidth() const { return m_viewWidth; }
  int32_t GetViewHeight() const { return m_viewHeight; }
  int32_t GetClientWidth() const { return m_clientWidth; }
  int32_t GetClientHeight() const { return m_clientHeight; }
  bool GetFreeResize() const { return m_freeResize; }

  // ===== menus and commands (main_window_commands.cpp) =====
  // Greys the manual's item when it is missing, then builds and inserts the debug plug-in pop-up.
  void PrepareMenu(platform::MenuBar& menu);
  // The debug plug-ins' menu names (kept across resets: the first list makes the pop-up).
  bool BuildDebugPluginMenu(const std::vector<std::string>& names);
  const platform::MenuBar& GetMenuBar() const { return m_menu; }
  void OnCommand(uint32_t command);
  void OnAccelerator(uint32_t command);
  // Answers what WM_SYSCOMMAND answers: 0 handled, 1 refused, 2 left to the system.
  int OnSysCommand(uint32_t command);
  void ConfirmReset();
  // "Manual\index.html" of the game folder; empty without the path service.
  std::string GetManualPath();
  bool ManualExists();
  void OpenManual();

  // ===== size and placement (main_window_sizing.cpp) =====
  // Places and sizes the window for its target client size; centred, or at the saved place.
  void FitWindow(bool centre);
  bool RestoreWindow();
  void SaveWindowPlacement();
  void SetFreeResize(bool on);
  SizingMetrics GetSizingMetrics();
  // Where the view is drawn in the client area: its origin and scale (centred, ratio kept).
  void GetViewPlacement(int32_t* left, int32_t* top, float* scaleX, float* scaleY) const;
  int32_t GetCaptureCount() const { return m_captureCount; }

  // One message through the window's handling (also the key-state table).
  void Dispatch(const platform::WindowMessage& message);

 private:
  friend class CMainWindowHooks;

  void OnMessage(const platform::WindowMessage& message);
  void OnClose();
  void OnDestroy();
  void OnShutdown();
  void OnActivate(const platform::WindowMessage& message);
  void OnWheel(const platform::WindowMessage& message);
  void OnChar(const platform::WindowMessage& message);
  void OnTimer();
  void OnCreate();
  void OnPaint();
  void OnSize(int32_t width, int32_t height);
  void OnSizing(const platform::WindowMessage& message);
  void OnButton(bool down);
  void RebuildDevice();
  void ClearNavigationKeys();
  void SaveStores();
  bool IsFullScreen() { return m_hooks->IsFullScreen(); }
  void CheckTopEdge(int32_t clientY);
  void CheckMenuLeave();
  // The pump's part in keeping the strip answering while no frame is presented; idle: the pump
  // waits for messages (the VM paused or the script stopped).
  void KeepStripAnswering(bool idle);
  void PlaceTopEdgeMenu();
  bool ChooseFromTopEdgeMenu(const platform::WindowMessage& message);
  bool IsDebugRun();
  // The engine a test set, else the presentation's (null before the first request).
  IGraphEngine* Engine() const {
    return m_graphEngine ? m_graphEngine : m_surface.PeekGraphEngine();
  }

  platform::HostServices* m_host = nullptr;
  bool m_presentationReleased = false;
  std::unique_ptr<platform::Window> m_window;
  void* m_instance = nullptr;
  IMainSystem* m_mainSystem = nullptr;
  bool* m_resetPending = nullptr;
  CSetCallback* m_finalizers = nullptr;

  CMainWindowProxy m_proxy{*this};
  CWinMsg m_winMsg{*this};
  CWindowActiveState m_activeState;
  CWindowSettingProxy m_settingProxy{*this};
  CInputDevice m_inputDevice{*this};
  CReset m_reset;
  CDisableScreensaver m_screensaver;
  tuvo::CHideMouseCursorByGameProxy m_hideCursor;
  CDXOption m_dxOption;
  CSurfaceUpdater m_surface;
  platform::HostDisplayModes m_displayModes;
  CDisplaySetting m_displaySetting{m_displayModes};
  CFullScreen m_fullScreen{m_surface, m_displaySetting};
  CFullScreenMenu m_fullScreenMenu;
  CWindowFrame m_frame;
  CWindowSetting m_settings;
  CInputString m_inputString;
  tuvo::CWindowInput m_input;
  win32only::CTimer m_timer;
  CMainWindowHooks m_defaultHooks{*this};
  IMainWindowHooks* m_hooks = &m_defaultHooks;
  IGraphEngine* m_graphEngine = nullptr;
  CDebugPlugin* m_debugPlugins = nullptr;
  std::function<std::string()> m_versionText;
  platform::MenuBar m_menu;
  platform::MenuItem m_debugMenu;  // made from the first non-empty list of names
  bool m_acceleratorsLoaded = false;
  bool m_acceleratorKeyText = false;  // the last key message was an accelerator's
  bool m_presentationEnabled = false;
  bool m_soundActive = false;
  bool m_menuOpen = false;  // one of the host's menus is open (WM_MENUSELECT)
  // The top-edge menu's top as the host was last told (kTopEdgeMenuHidden: not shown).
  static constexpr int32_t kTopEdgeMenuHidden = INT32_MIN;
  int32_t m_topEdgeMenuTop = kTopEdgeMenuHidden;

  halm0::CGraphEngineFactory m_graphEngineFactory;

  std::string m_title;
  std::string m_settingsFolder;
  bool m_quit = false;
  // When the strip's undrawn input was first seen by a pump (0: none waits), and when a pump
  // last presented for it (timer clock, ms).
  uint64_t m_stripWaitingSinceMs = 0;
  uint64_t m_stripPaintedMs = 0;
  int32_t m_exitCode = 0;
  bool m_scriptStopped = false;
  bool m_freeResize = false;
  int32_t m_initialViewWidth = 0;
  int32_t m_initialViewHeight = 0;
  int32_t m_viewWidth = 0;
  int32_t m_viewHeight = 0;
  int32_t m_clientWidth = 0;
  int32_t m_clientHeight = 0;
  int32_t m_captureCount = 0;
};

}  // namespace halm0
