// The main window's core: creation, the message pump, closing, shutdown and reset preparation.
#include "app/main_window.h"

#include <algorithm>

#include "app/screenshot.h"
#include "data/common_system_data.h"
#include "data/msg_skip.h"
#include "graphics/graphics_components.h"
#include "iface/debug.h"
#include "iface/graph_engine.h"
#include "iface/halm0_ini.h"
#include "iface/halmx_path.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_util.h"
#include "platform/headless.h"
#include "platform/host/cursor.h"
#include "platform/host/dialog_window.h"
#include "platform/host/display.h"
#include "platform/host/tool_frame.h"
#include "platform/message_box.h"
#include "platform/termination_request.h"
#include "platform/win32only/timers.h"
#include "sound/nemb_sound_engine.h"

namespace halm0 {

using namespace platform;

namespace {

// The key-state entry a key or button message moves, as Windows keeps it while dispatching.
void UpdateKeyState(InputService& input, const WindowMessage& message) {
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      input.SetKeyState(int(message.wParam), KeyTransition::kDown);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      input.SetKeyState(int(message.wParam), KeyTransition::kUp);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      input.SetKeyState(VK_LBUTTON, message.message == WM_LBUTTONDOWN ? KeyTransition::kDown
                                                                      : KeyTransition::kUp);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      input.SetKeyState(VK_RBUTTON, message.message == WM_RBUTTONDOWN ? KeyTransition::kDown
                                                                      : KeyTransition::kUp);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      input.SetKeyState(VK_MBUTTON, message.message == WM_MBUTTONDOWN ? KeyTransition::kDown
                                                                      : KeyTransition::kUp);
      break;
    default:
      break;
  }
}

}  // namespace

// ===== interface objects =====

void* CMainWindowProxy::GetHandle() { return m_window.GetPlatformWindow(); }

bool CMainWindowProxy::IsWindowActive() {
  if (m_window.ActiveState().IsActive()) return true;
  platform::Window* window = m_window.GetPlatformWindow();
  return window && window->ProcessHasFocus();
}

void CMainWindowProxy::Present() { m_window.Present(); }
int32_t CMainWindowProxy::GetInitialViewWidth() { return m_window.GetInitialViewWidth(); }
int32_t CMainWindowProxy::GetInitialViewHeight() { return m_window.GetInitialViewHeight(); }
int32_t CMainWindowProxy::GetViewWidth() { return m_window.GetViewWidth(); }
int32_t CMainWindowProxy::GetViewHeight() { return m_window.GetViewHeight(); }
void CMainWindowProxy::SetFreeResize(bool on) { m_window.SetFreeResize(on); }
bool CMainWindowProxy::RestoreWindow() {
  m_window.RestoreWindow();
  return true;
}
bool CMainWindowProxy::GetFreeResize() { return m_window.GetFreeResize(); }

bool CWinMsg::PumpMessages() {
  if (!m_open || !m_window.IsCreated()) return false;
  return m_window.PumpMessages(0);
}

bool CWinMsg::PumpMessagesIdle(uint32_t maxWaitMs) {
  if (IsHeadless()) m_window.SetScriptStopped(true);
  if (!m_open || !m_window.IsCreated()) return false;
  return m_window.PumpMessages(maxWaitMs);
}

bool CWindowSettingProxy::Set(int32_t number, int32_t value) {
  CWindowSetting& s = m_window.Settings();
  switch (number) {
    case 0:
      s.m_setting0 = value != 0;
      return m_window.FullScreen().SetDesktopResolution(s.m_setting0);
    case 1:
      if (value != s.m_setting1) {
        s.m_setting1 = value;
        m_window.Present();
      }
      return true;
    case 2:
      if ((value != 0) != s.m_setting2) {
        if (!m_window.DXOption().Set(1, value != 0)) return false;
        s.m_setting2 = value != 0;
        m_window.Present();
      }
      return true;
    case 3:
      s.m_setting3 = value != 0;
      return true;
    case 4:
      s.m_setting4 = value != 0;
      return true;
    case 5:
      s.m_setting5 = value != 0;
      return true;
    case 6:
      s.m_setting6 = value != 0;
      return true;
    default:
      return false;
  }
}

bool CWindowSettingProxy::Get(int32_t number, int32_t* value) {
  if (!value) return false;
  const CWindowSetting& s = m_window.Settings();
  switch (number) {
    case 0:
      *value = s.m_setting0;
      return true;
    case 1:
      *value = s.m_setting1;
      return true;
    case 2:
      *value = s.m_setting2;
      return true;
    case 3:
      *value = s.m_setting3;
      return true;
    case 4:
      *value = s.m_setting4;
      return true;
    case 5:
      *value = s.m_setting5;
      return true;
    case 6:
      *value = s.m_setting6;
      return true;
    default:
      return false;
  }
}

bool CInputDevice::GetMousePos(int32_t* x, int32_t* y) {
  if (!x || !y || !m_window.IsCreated()) return false;
  return m_window.GetCursorViewPos(x, y);
}

void CReset::Request() {
  if (!m_resetPending || *m_resetPending) return;
  *m_resetPending = true;
  m_requested = true;
}

// ===== the window =====

// The factory's engine unless a test gives the presentation a maker of its own.
CMainWindow::CMainWindow() {
  m_surface.SetEngineMaker(
      [this](const GraphEngineRequest& request) { return MakeGraphEngine(request); });
}

CMainWindow::~CMainWindow() {
  ReleaseGraphEngine();  // the engine's device goes before the window it draws on
  if (m_window) SetDialogOwnerDispatch(m_window.get(), nullptr);
  if (m_window && m_window->IsCreated()) {
    if (MessageBoxOwner() == m_window.get()) SetMessageBoxOwner(nullptr);
    m_window->Destroy();
  }
}

void CMainWindow::Attach(IMainSystem* mainSystem, bool* resetPending, CSetCallback* finalizers) {
  m_mainSystem = mainSystem;
  m_resetPending = resetPending;
  m_finalizers = finalizers;
  m_reset.SetTarget(resetPending);
}

bool CMainWindow::Create(void* instance, int32_t viewWidth, int32_t viewHeight,
                         std::string_view title, std::string_view settingsFolder) {
  m_instance = instance;
  m_quit = false;
  m_title = title;
  m_settingsFolder = settingsFolder;
  platform::NoteWindowOpened();
  if (!m_settingsFolder.empty()) {
    // Written again only by an orderly shutdown: a crashed run starts next time with defaults.
    m_settings.Load(m_settingsFolder);
    CWindowSetting::TakeAside(m_settingsFolder);
  }
  m_initialViewWidth = m_viewWidth = viewWidth;
  m_initialViewHeight = m_viewHeight = viewHeight;

  if (!m_host) {
    DebugPrintLine("%s", "main window: no host services");
    return false;
  }
  if (!m_window) m_window = m_host->windows->CreateMainWindow();
  // The client has the view's size at (0, 0) before the fit places it; the strip is the host's.
  WindowParams params;
  params.title = m_title;
  params.clientWidth = viewWidth;
  params.clientHeight = viewHeight;
  params.placed = true;
  if (!m_window->Create(params)) {
    // The settings were taken out for the run; a run that never began gives them back.
    if (!m_settingsFolder.empty()) CWindowSetting::PutBack(m_settingsFolder);
    return false;
  }
  OnCreate();
  m_window->GetClientSize(&m_clientWidth, &m_clientHeight);
  m_surface.SetViewSize({viewWidth, viewHeight});
  m_surface.SetClientSize({m_clientWidth, m_clientHeight});
  m_surface.SetOptions(&m_dxOption);
  m_dxOption.SetRebuild([this] { return m_surface.RebuildDevice(); });
  m_input.CursorPos().SetPlace([this](int32_t x, int32_t y) { return SetCursorViewPos(x, y); });
  m_displayModes.SetWindow(m_window.get());
  m_frame.SetWindow(m_window.get());
  m_frame.SetWindowedSize({viewWidth, viewHeight});
  m_frame.SetPlacement([this] { SaveWindowPlacement(); }, [this] { FitWindow(false); });
  m_fullScreen.SetFrame(&m_frame);
  m_fullScreen.SetPresent([this] { Present(); });
  m_fullScreen.SetLastModeFlag(&m_settings.m_lastFullScreen);
  m_fullScreen.SetDesktopResolution(m_settings.m_setting0);
  m_fullScreenMenu.SetPost([this](uint32_t message, uint64_t wParam) {
    if (m_window) m_window->PostMessage({message, wParam, 0});
  });
  SetMessageBoxOwner(m_window.get());
  if (tuvo::CJoystick* joystick = m_input.Joystick()) joystick->Init(&m_screensaver);
  // A dialog over the window keeps it painting and ticking.
  SetDialogOwnerDispatch(m_window.get(),
                         [this](const WindowMessage& message) { Dispatch(message); });
  m_inputString.SetTextInput(m_host->textInput.get());
  m_inputString.SetWindow(m_window.get());
  m_timer.Start(m_window.get(), kTimerIntervalMs);
  m_acceleratorsLoaded = true;
  FitWindow(true);
  m_host->input.ClearKeyboardState();
  m_winMsg.SetOpen(true);
  m_window->Show(WindowVisibility::kShown);
  m_presentationEnabled = true;
  m_dxOption.Set(1, m_settings.m_setting2 ? 1 : 0);
  return true;
}

void CMainWindow::SetTitle(std::string_view title) {
  m_title = title;
  if (m_window) m_window->SetTitle(title);
}

bool CMainWindow::PumpMessages(uint32_t idleWaitMs) {
  if (m_quit || (m_resetPending && *m_resetPending)) return false;
  if (!m_window) return false;
  if (idleWaitMs > 0) m_window->WaitMessage(idleWaitMs);
  win32only::PostDueTimers(win32only::TimerClockMs());
  // The tool windows beside the game take their messages and show their panes here, also while
  // the VM's debug loop pumps.
  PumpToolFrames();
  WindowMessage message;
  while (m_window->PeekMessage(&message)) {
    if (message.message == WM_QUIT) {
      m_quit = true;
      m_exitCode = int32_t(uint32_t(message.wParam));
      return false;
    }
    uint32_t command = 0;
    if (m_acceleratorsLoaded && m_host) {
      UpdateKeyState(m_host->input, message);
      command = TranslateAccelerator(message, (m_host->input.GetKeyState(VK_SHIFT) & 0x80) != 0,
                                     (m_host->input.GetKeyState(VK_CONTROL) & 0x80) != 0);
    }
    // The characters of a key an accelerator took are not typed, as no translation makes them.
    if (message.message != WM_CHAR) m_acceleratorKeyText = command != 0;
    if (command != 0)
      OnMessage({WM_COMMAND, uint64_t(command | (kFromAccelerator << 16)), 0});
    else if (message.message == WM_CHAR && m_acceleratorKeyText)
      continue;
    else if (m_acceleratorsLoaded && m_host)
      OnMessage(message);
    else
      Dispatch(message);
    switch (message.message) {
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
        // One key or button transition per call: the script sees each in its own frame.
        CheckMenuLeave();
        KeepStripAnswering(idleWaitMs > 0);
        return true;
      default:
        break;
    }
  }
  CheckMenuLeave();
  KeepStripAnswering(idleWaitMs > 0);
  return true;
}

namespace {
// A frame at the display's rate at most.
constexpr uint64_t kStripFrameIntervalMs = 16;
// A running script presents frames of its own, which draw the strip; only when none has come
// for this long does the pump present one.
constexpr uint64_t kStripWaitForScriptMs = 50;
}  // namespace

// The strip answers the mouse only in drawn frames, and the script's frames draw it. While none
// come (the VM paused by the debugger or by "Break.Inf", the script stopped, or a script that
// pumps without drawing), the pump presents the view's last picture with the strip whenever
// the strip has input it has not drawn: at once in an idle pump, otherwise after the script had
// its chance; never above the display's rate.
void CMainWindow::KeepStripAnswering(bool idle) {
  if (!m_window || !m_window->StripHasUndrawnInput()) {
    m_stripWaitingSinceMs = 0;
    return;
  }
  const uint64_t now = std::max<uint64_t>(win32only::TimerClockMs(), 1);
  if (m_stripWaitingSinceMs == 0) m_stripWaitingSinceMs = now;
  if (!idle && now - m_stripWaitingSinceMs < kStripWaitForScriptMs) return;
  if (m_stripPaintedMs != 0 && now - m_stripPaintedMs < kStripFrameIntervalMs) return;
  m_stripPaintedMs = now;
  OnPaint();
}

void CMainWindow::Dispatch(const WindowMessage& message) {
  if (m_host) UpdateKeyState(m_host->input, message);
  OnMessage(message);
}

void CMainWindow::OnMessage(const WindowMessage& message) {
  if (message.lParam == kFromTopEdgeMenu && ChooseFromTopEdgeMenu(message)) return;
  switch (message.message) {
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_SIZE:
      if (LowWord(message.lParam) != 0 && HighWord(message.lParam) != 0)
        OnSize(LowWord(message.lParam), HighWord(message.lParam));
      break;
    case WM_SIZING:
      OnSizing(message);
      break;
    case WM_PAINT:
      OnPaint();
      break;
    case WM_COMMAND: {
      uint32_t id = uint32_t(message.wParam & 0xFFFF);
      uint32_t notification = uint32_t((message.wParam >> 16) & 0xFFFF);
      if (notification == kFromMenu)
        OnCommand(id);
      else if (notification == kFromAccelerator && id >= kAccFullScreen && id <= kAccFullScreenF11)
        OnAccelerator(id);
      break;
    }
    case WM_SYSCOMMAND:
      OnSysCommand(uint32_t(message.wParam));
      break;
    case WM_MENUSELECT:
      m_menuOpen = !(((message.wParam >> 16) & 0xFFFF) == 0xFFFF && message.lParam == 0);
      m_hooks->SetMenuOpen(m_menuOpen);
      break;
    case WM_ACTIVATE:
      OnActivate(message);
      break;
    case WM_CLOSE:
      // A signal ends the run as the close command does; only a person's close asks first.
      if (message.lParam == kFromHostQuit) {
        platform::NoteWindowClosed();
        Shutdown();
      } else {
        OnClose();
      }
      break;
    case WM_KEYDOWN:
      m_input.OnKeyDown(int32_t(message.wParam), *m_window);
      break;
    case WM_MOUSEMOVE:
      m_input.OnCursor(*m_window);
      CheckTopEdge(int32_t(int16_t(HighWord(message.lParam))));
      break;
    case WM_SYSKEYDOWN:
      // The system's own Alt+F4.
      if (message.wParam == 0x73) OnClose();
      break;
    case WM_KEYUP:
      if (message.wParam == uint64_t(VK_SHIFT) || message.wParam == uint64_t(VK_NUMLOCK) ||
          message.wParam == uint64_t(VK_LSHIFT) || message.wParam == uint64_t(VK_RSHIFT))
        ClearNavigationKeys();
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      OnButton(true);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      OnButton(false);
      break;
    case WM_MOUSEWHEEL:
      OnWheel(message);
      break;
    case WM_CHAR:
      OnChar(message);
      break;
    case WM_TIMER:
      OnTimer();
      break;
    case WM_IME_STARTCOMPOSITION:
      m_inputString.SetComposing(true);
      break;
    case WM_IME_ENDCOMPOSITION:
      m_inputString.SetComposing(false);
      break;
    case kShutdownMessage:
      OnShutdown();
      break;
    default:
      break;
  }
}

// The mouse stays with the window while any button is held, also outside it.
void CMainWindow::OnButton(bool down) {
  if (down) {
    if (m_captureCount == 0 && m_window) m_window->SetCapture(true);
    ++m_captureCount;
  } else if (m_captureCount > 0) {
    if (--m_captureCount == 0 && m_window) m_window->SetCapture(false);
  }
}

void CMainWindow::OnTimer() {
  if (m_window) {
    m_input.OnCursor(*m_window);
    int32_t cursorX = 0, cursorY = 0;
    if (m_window->GetCursorPos(&cursorX, &cursorY)) CheckTopEdge(cursorY);
  }
  // The composition window follows the scaled picture.
  int32_t left = 0, top = 0;
  float scaleX = 1.0f, scaleY = 1.0f;
  GetViewPlacement(&left, &top, &scaleX, &scaleY);
  m_inputString.SetTransform(left, top, scaleX, scaleY);
  // Sound goes quiet while no window of ours is active (unless it plays in the background).
  if (!m_activeState.IsActive() && !(m_window && m_window->ProcessHasFocus()) && m_soundActive) {
    m_soundActive = false;
    if (auto sound = Lookup<CNembSoundEngine>()) sound->SetWindowActive(false);
  }
  platform::AllowScreenSaver(!m_screensaver.IsDisabled());
}

void CMainWindow::OnCreate() {
  m_menu = LoadMainMenu();
  PrepareMenu(m_menu);
  m_window->SetMenuBar(m_menu);
  m_window->SetSystemMenu(LoadSystemMenu());
}

void CMainWindow::OnPaint() {
  if (!m_window) return;
  IGraphEngine* engine = m_surface.PeekGraphEngine();
  if (!m_surface.IsSuspended() && !m_surface.HasFailed() && engine && engine->IsInitialized())
    Present();
  else
    m_window->PresentFrame(ClientContent::kBlack);  // nothing drawn yet: black under the strip
}

// The presentation draws the view into the client; the host then adds the strip and shows the
// frame. Until the presentation has drawn, the client is black.
void CMainWindow::Present() {
  if (!m_window || !m_window->IsCreated()) return;
  PlaceTopEdgeMenu();
  m_surface.Present(m_window.get(), m_instance, m_settings.m_setting1, IsDebugRun());
  // A drawn frame was shown by the engine's present, which has the host draw the strip and the
  // top-edge menu and swap; without one the client shows black.
  if (!m_surface.HasDrawn()) m_window->PresentFrame(ClientContent::kBlack);
}

// Typed bytes reach the text-input object while it accepts text: every byte of a double-byte
// character (each arrives as its own WM_CHAR), printable ASCII, but no control character.
void CMainWindow::OnChar(const WindowMessage& message) {
  if (!m_inputString.IsAccepting()) return;
  unsigned char byte = uint8_t(message.wParam & 0xFF);
  if (byte >= 0x80 || (byte > 0x1F && byte != 0x7F))
    m_inputString.ResultText().push_back(char(byte));
}

void CMainWindow::OnActivate(const WindowMessage& message) {
  bool active = LowWord(int64_t(message.wParam)) != 0 && HighWord(int64_t(message.wParam)) == 0;
  m_activeState.SetActive(active);
  if (m_input.Joystick()) m_input.Joystick()->Acquire(active);
  if (active) {
    // Raised on its activation, unless the keyboard has gone elsewhere since (an activation read
    // late, as after a dialog that brought the windows back): raising then would take the
    // keyboard from the window that has it now.
    if (m_window && m_window->HasFocus()) m_window->Raise();
    OnPaint();
    // The volume changer applies every channel's volume again; muting waits for the timer.
    m_soundActive = true;
    if (auto sound = Lookup<CNembSoundEngine>()) sound->SetWindowActive(true);
    return;
  }
  // Another program took over from full screen: back to the desktop, minimised. The host names
  // no window that takes the activation; a box or dialog of the runtime's own that is up, or
  // another of its windows with the keyboard, is no other program.
  if (m_settings.m_setting4 && IsFullScreen() && LowWord(int64_t(message.wParam)) == WA_INACTIVE &&
      !ModalDialogRunning() && !(m_window && m_window->ProcessHasFocus())) {
    m_hooks->RestoreDisplayMode();
    if (m_window) m_window->Minimize();
  }
  if (m_captureCount > 0) {
    if (m_window) m_window->SetCapture(false);
    m_captureCount = 0;
  }
}

void CMainWindow::OnWheel(const WindowMessage& message) {
  m_input.Wheel().AddDelta(HighWord(int64_t(message.wParam)));
}

void CMainWindow::ClearNavigationKeys() {
  if (!m_host) return;
  uint8_t keys[256];
  m_host->input.GetKeyboardState(keys);
  for (int vk : {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})
    keys[vk] = 0;
  for (int n : {1, 2, 3, 4, 6, 7, 8, 9}) keys[VK_NUMPAD0 + n] = 0;
  m_host->input.SetKeyboardState(keys);
}

void CMainWindow::OnClose() {
  if (m_settings.m_setting6) {
    int answer = ShowMessageBox(MessageBoxKind::kYesNo, m_title,
                                Sys("想结束游戏么？\n\n※没有保存的数据将会丢失"));
    if (answer != IDYES) return;
  }
  platform::NoteWindowClosed();
  Shutdown();
}

void CMainWindow::Shutdown() {
  m_winMsg.SetOpen(false);
  if (m_window) m_window->PostMessage({kShutdownMessage, 0, 0});
}

void CMainWindow::SetScriptStopped(bool stopped) {
  m_scriptStopped = stopped;
  // Headless: nobody will close the window, so the stopped script closes it, without asking;
  // not when a reset stopped it, as the script runs again.
  const bool resetting = m_resetPending && *m_resetPending;
  if (stopped && IsHeadless() && m_winMsg.IsOpen() && !resetting) Shutdown();
}

void CMainWindow::SaveStores() {
  if (Lookup<commonsystemdata::CCommonSystemData>()) SaveCommonSystemData();
  if (Lookup<msgskip::CMsgSkip>()) SaveMsgSkip();
}

void CMainWindow::OnShutdown() {
  SaveWindowPlacement();
  if (m_finalizers) m_finalizers->ReleaseAll();
  if (!m_settingsFolder.empty()) {
    // A write that fails keeps the file this run started from.
    if (m_settings.Save(m_settingsFolder))
      CWindowSetting::DropAside(m_settingsFolder);
    else
      CWindowSetting::PutBack(m_settingsFolder);
  }
  m_input.SaveCursor(m_settingsFolder);
  SaveStores();
  m_input.ForgetCursor(&m_hideCursor);
  m_hooks->RestoreDisplayMode();
  if (m_window && m_window->IsCreated()) {
    m_window->Show(WindowVisibility::kHidden);
    if (MessageBoxOwner() == m_window.get()) SetMessageBoxOwner(nullptr);
    ReleaseGraphEngine();
    m_window->Destroy();
    OnDestroy();
  }
}

void CMainWindow::OnDestroy() {
  m_timer.Kill();
  m_input.ReleaseJoystick();
  m_winMsg.SetOpen(false);
  if (m_captureCount > 0 && m_window) m_window->SetCapture(false);
  m_captureCount = 0;
  if (m_window) m_window->PostQuitMessage(0);
}

void CMainWindow::PrepareReset() {
  if (m_freeResize) SetFreeResize(false);
  if (IGraphEngine* engine = Engine()) {
    engine->DetachListeners();
    engine->ClearListeners();
  }
  m_hooks->ShowCursorForGood();
  m_input.SaveCursor(m_settingsFolder);
  m_input.ForgetCursor(&m_hideCursor);
  SaveStores();
}

bool CMainWindow::GetCursorViewPos(int32_t* x, int32_t* y) {
  if (!x || !y || !m_window || !m_activeState.IsActive()) return false;
  int32_t cx = 0, cy = 0, cw = 0, ch = 0;
  if (!m_window->GetCursorPos(&cx, &cy) || !m_window->GetClientSize(&cw, &ch)) return false;
  if (m_captureCount > 0 && cw > 0 && ch > 0) {
    cx = std::clamp(cx, 0, cw - 1);
    cy = std::clamp(cy, 0, ch - 1);
  }
  return m_surface.ClientToView(cx, cy, x, y);
}

bool CMainWindow::SetCursorViewPos(int32_t x, int32_t y) {
  if (!m_window || !m_activeState.IsActive() || platform::IsWindowMinimised(*m_window))
    return false;
  int32_t cx = 0, cy = 0;
  if (!m_surface.ViewToClient(x, y, &cx, &cy)) return false;
  return platform::WarpCursorInWindow(*m_window, cx, cy);
}

void CMainWindow::ToggleFullScreen() {
  if (m_hooks->IsFullScreenMenuOpen()) return;
  if (m_hooks->IsFullScreen())
    m_hooks->LeaveFullScreen();
  else
    m_hooks->EnterFullScreen();
}

void CMainWindow::CheckTopEdge(int32_t clientY) {
  if (!IsFullScreen() || !m_window || !m_window->HasFocus()) return;
  const Size client = m_surface.GetClientSize();
  m_fullScreenMenu.CheckTop(clientY, GetMonotonicTime(), client.width,
                            CFullScreenMenu::kDefaultHeight);
}

// While one of its menus is open the cursor may go below the row: the menu stays.
void CMainWindow::CheckMenuLeave() {
  int32_t x = 0, y = 0;
  if (m_fullScreenMenu.IsOpen() && !m_menuOpen && m_window && m_window->GetCursorPos(&x, &y))
    m_fullScreenMenu.CheckLeave(y);
}

// The top-edge menu slides with each present; the host is told only when it moved.
void CMainWindow::PlaceTopEdgeMenu() {
  int32_t top = kTopEdgeMenuHidden;
  if (m_fullScreenMenu.IsOpen() && IsFullScreen()) {
    int32_t x = 0, y = 0;
    if (m_menuOpen || !m_window->GetCursorPos(&x, &y)) y = 0;
    top = m_fullScreenMenu.Position(GetMonotonicTime(), y);
    if (!m_fullScreenMenu.IsOpen()) top = kTopEdgeMenuHidden;
  }
  if (top == m_topEdgeMenuTop) return;
  m_topEdgeMenuTop = top;
  m_window->SetTopEdgeMenu(top == kTopEdgeMenuHidden ? -m_fullScreenMenu.GetHeight() : top,
                           m_fullScreenMenu.GetHeight());
}

// A choice in the top-edge menu closes it and reaches the window as an ordinary message.
bool CMainWindow::ChooseFromTopEdgeMenu(const WindowMessage& message) {
  switch (message.message) {
    case WM_COMMAND:
      m_fullScreenMenu.Choose(uint32_t(message.wParam & 0xFFFF));
      break;
    case WM_SYSCOMMAND:
      m_fullScreenMenu.ChooseSystemCommand(uint32_t(message.wParam));
      break;
    case WM_CLOSE:
      m_fullScreenMenu.ChooseClose();
      break;
    default:
      return false;
  }
  if (m_window && m_topEdgeMenuTop != kTopEdgeMenuHidden) {
    m_topEdgeMenuTop = kTopEdgeMenuHidden;
    m_window->SetTopEdgeMenu(-m_fullScreenMenu.GetHeight(), m_fullScreenMenu.GetHeight());
  }
  return true;
}

bool CMainWindow::IsDebugRun() {
  auto* mode = Lookup<IDebugMode>(m_mainSystem);
  return mode && mode->IsDebugMode();
}

IGraphEngine* CMainWindow::MakeGraphEngine(const GraphEngineRequest& request) {
  if (m_presentationReleased || !IsCreated() || !m_host || !m_host->gpu) return nullptr;
  CGraphEngineFactory::Params params;
  params.window = m_window.get();
  params.gpu = m_host->gpu.get();
  params.viewWidth = request.view.width;
  params.viewHeight = request.view.height;
  params.clientWidth = request.client.width > 0 ? request.client.width : request.view.width;
  params.clientHeight = request.client.height > 0 ? request.client.height : request.view.height;
  params.option = request.options;
  params.debug = request.debug;
  return m_graphEngineFactory.GetGraphEngine(params);
}

void CMainWindow::ReleaseGraphEngine() {
  m_graphEngine = nullptr;
  m_surface.ReleaseEngine();
  m_graphEngineFactory.Reset();
}

IGraphEngine* CMainWindow::GetGraphEngine() {
  return m_surface.GetGraphEngine(m_window.get(), m_instance, IsDebugRun());
}

IGraphEngine* CMainWindow::FindGraphEngine() {
  IGraphEngine* engine = m_surface.PeekGraphEngine();
  if (engine) engine->AddRef();
  return engine;
}

bool CMainWindow::SaveScreenshot() {
  auto* path = Lookup<IHalmxPath>(m_mainSystem);
  auto* ini = Lookup<IHalm0Ini>(m_mainSystem);
  ScreenshotCommand command;
  command.saveRoot = path && path->GetSaveFolder() ? path->GetSaveFolder() : "";
  command.settingsFolder = m_settingsFolder;
  command.gameName = ini && ini->GetGameName() ? ini->GetGameName() : "";
  command.updater = &m_surface;
  command.factory = surfacefactory::GetSurfaceFactory();
  const bool saved = halm0::SaveScreenshot(command);
  if (command.factory) command.factory->Release();
  return saved;
}

// ===== the runtime's hooks =====

bool CMainWindowHooks::IsFullScreen() { return m_window.m_fullScreen.IsFullScreen(); }
bool CMainWindowHooks::IsFullScreenMenuOpen() { return m_window.m_fullScreenMenu.IsOpen(); }
bool CMainWindowHooks::EnterFullScreen() { return m_window.m_fullScreen.Enter(); }
bool CMainWindowHooks::LeaveFullScreen() { return m_window.m_fullScreen.Leave(); }

void CMainWindowHooks::OnSizeCommand(uint32_t command) {
  switch (command) {
    case SC_MINIMIZE:
      m_window.m_fullScreen.OnMinimise();
      break;
    case SC_MAXIMIZE:
      m_window.m_fullScreen.OnMaximise();
      break;
    case SC_RESTORE:
      m_window.m_fullScreen.OnRestore();
      break;
    default:
      break;
  }
}

void CMainWindowHooks::RestoreDisplayMode() { m_window.m_displaySetting.Restore(); }
bool CMainWindowHooks::SaveScreenshot() { return m_window.SaveScreenshot(); }

void CMainWindowHooks::ShowCursorForGood() {
  if (tuvo::CMouseCursor* cursor = m_window.m_input.Cursor()) cursor->ShowForGood();
}

void CMainWindowHooks::SetMenuOpen(bool open) { m_window.m_input.SetMenuOpen(open); }

}  // namespace halm0
