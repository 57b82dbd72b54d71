// The SDL2 window: host events reach it through the process-wide poll and become window messages
// with Windows virtual-key codes.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/host/imgui_window.h"
#include "platform/host/menu_strip.h"
#include "platform/host/sdl_event_poll.h"
#include "platform/host/sdl_keys.h"
#include "platform/host/tool_image_gl.h"
#include "platform/host/tool_window.h"
#include "platform/host/window.h"
#include "platform/host/window_events.h"
#include "platform/host/window_owner.h"

namespace platform {

namespace {

class SDLWindow;

// How long a first shown main window waits for the window manager's frame (KeepAskedPlace).
constexpr uint64_t kPlaceWaitMs = 5000;
// How often a place asked after the first show is asked again when the framed window lies
// elsewhere, and how long apart: bounded, so that a manager that keeps it elsewhere (or a person
// who drags it at once) is not fought.
constexpr int kPlaceAgainAsks = 2;
constexpr uint64_t kPlaceAgainGapMs = 250;

// The main window made last, while it exists: the tool windows ask where its menus are.
SDLWindow* g_mainWindow = nullptr;
// The tool windows made and not yet destroyed: a new one opens apart from those shown.
std::vector<SDLWindow*> g_toolWindows;

class SDLWindow : public Window, private SDLEventTarget {
 public:
  explicit SDLWindow(WindowRole role) : m_role(role) {
    m_queue.SetDoubleClicks(role == WindowRole::kTool);
  }
  ~SDLWindow() override { Destroy(); }

  bool Create(const WindowParams& params) override;
  void Destroy() override;
  bool IsCreated() const override { return m_window != nullptr; }
  WindowRole Role() const override { return m_role; }
  void Show(WindowVisibility visibility) override {
    if (!m_window) return;
    if (visibility != WindowVisibility::kShown) {
      X11Request(m_window, "a hide", [this] { SDL_HideWindow(m_window); });
      return;
    }
    const bool opens = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) == 0;
    // One decision for the opening, carried once: a tool window or dialog opens in front with
    // the keyboard, as a shown window is activated (without a window manager nobody else would
    // give it either); a box opened while another program has the keyboard is mapped without
    // asking for it, and raised quietly.
    const focus::Decision decision =
        opens ? focus::Decide(focus::Moment::kOpen, Kind(), ManagerOf(m_window), m_openHolder)
              : focus::Decision{};
    // The manager is asked to frame the first shown main window round the place asked, so that
    // it shows there at once (see KeepAskedPlace).
    const bool placeFirst = opens && !m_shownBefore && m_role == WindowRole::kMain &&
                            m_placeAsked && X11WindowManagerRuns(m_window);
    // Placed counting the frame when the manager tells it before the show; else it is asked to
    // keep the window's own corner where it was placed.
    const bool keepClientPlace =
        placeFirst && !X11PlaceFramedAhead(m_window, m_askedLeft, m_askedTop);
    if (keepClientPlace) X11KeepClientPlace(m_window, true);
    m_keyboardRefused =
        decision.stack == focus::Stack::kRaiseQuietly && X11ShowWithoutKeyboard(m_window);
    if (!m_keyboardRefused) X11Request(m_window, "a show", [this] { SDL_ShowWindow(m_window); });
    if (placeFirst) {
      m_placePending = true;
      m_placeAgain = false;
      m_clientPlaceKept = keepClientPlace;
      m_placeDeadline = SDL_GetTicks64() + kPlaceWaitMs;
      KeepAskedPlace();
    }
    m_shownBefore = true;
    if (opens) Carry(decision);
  }
  void SetTitle(std::string_view sysTitle) override {
    if (!m_window) return;
    const std::string title = ToUtf8(sysTitle);
    SDL_SetWindowTitle(m_window, title.c_str());
    SetWindowName(m_window, title);
  }
  bool GetClientSize(int32_t* width, int32_t* height) override {
    if (!m_window || !width || !height) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    *width = w;
    *height = std::max(0, h - StripHeight());
    return true;
  }
  bool GetClientPos(int32_t* x, int32_t* y) override {
    if (!m_window || !x || !y) return false;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(m_window, &wx, &wy);
    *x = wx;
    *y = wy + StripHeight();
    return true;
  }
  bool GetCursorPos(int32_t* x, int32_t* y) override {
    if (!m_window || !x || !y) return false;
    int mx = 0, my = 0;
    if (SDL_GetMouseFocus() == m_window) {
      SDL_GetMouseState(&mx, &my);
    } else {
      // Outside the window (a captured mouse): from the global position.
      if (!m_captured) return false;
      int wx = 0, wy = 0;
      SDL_GetGlobalMouseState(&mx, &my);
      SDL_GetWindowPosition(m_window, &wx, &wy);
      mx -= wx;
      my -= wy;
    }
    *x = mx;
    *y = my - StripHeight();
    return true;
  }
  bool HasFocus() override {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  }
  // Every SDL window belongs to this process.
  bool ProcessHasFocus() override { return SDL_GetKeyboardFocus() != nullptr; }

  void PostMessage(const WindowMessage& message) override { m_queue.Post(message); }
  void PostQuitMessage(int32_t exitCode) override { m_queue.PostQuit(exitCode); }
  bool PeekMessage(WindowMessage* message) override {
    if (m_window) PollSDLEvents();
    if (m_placePending) KeepAskedPlace();
    if (m_keyboardRefused) AcceptKeyboardOnceShown();
    while (m_queue.Take(message))
      if (!StaleMinimiseNotice(*message)) return true;
    return false;
  }
  bool WaitMessage(uint32_t timeoutMs) override;
  std::string CompositionText() const override { return m_queue.Composition(); }
  bool InjectEvent(const HostEvent& given) override;
  void* NativeHandle() override { return m_window; }

  bool GetDisplayMetrics(DisplayMetrics* metrics) override;
  bool GetWindowRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) override;
  void GetFrameExtents(int32_t* left, int32_t* top) override {
    int t = 0, l = 0;
    if (!m_window || SDL_GetWindowBordersSize(m_window, &t, &l, nullptr, nullptr) != 0) t = l = 0;
    *left = l;
    *top = t;
  }
  bool SetWindowRect(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void KeepAskedPlace();
  // The usual gravity back once the first shown window is framed (see KeepAskedPlace).
  void EndKeptClientPlace();
  bool IsMaximized() override {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) != 0;
  }
  bool IsMinimized() override {
    if (!m_window || (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) == 0) return false;
    int x = 0, y = 0;
    return !ShownOnScreen(&x, &y);
  }
  bool Restore() override {
    if (!m_window) return false;
    X11Request(m_window, "a restore", [this] { SDL_RestoreWindow(m_window); });
    return !IsMinimized();
  }
  void Minimize() override {
    if (m_window) X11Request(m_window, "a minimise", [this] { SDL_MinimizeWindow(m_window); });
  }
  void Raise() override {
    Meet(DialogsAbove(this) ? focus::Moment::kRaiseUnderBox : focus::Moment::kRaise);
  }
  void Meet(focus::Moment moment) override {
    if (m_window) Carry(focus::Decide(moment, Kind(), ManagerOf(m_window)));
  }
  void SetCapture(bool on) override {
    if (!m_window || on == m_captured) return;
    m_captured = on;
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
  }
  void SetMenuBar(const MenuBar& menu) override;
  void OpenPopupMenu(const MenuBar& items, int32_t x, int32_t y) override;
  void SetSystemMenu(const MenuBar& items) override {
    if (m_strip) m_strip->SetSystemMenu(items);
  }
  void* GLContext() override { return m_context; }
  bool MakeGLCurrent() override {
    return m_context && SDL_GL_MakeCurrent(m_window, m_context) == 0;
  }
  bool GetClientViewport(int32_t* x, int32_t* y, int32_t* width, int32_t* height) override;
  void PresentFrame(ClientContent content) override;
  void PresentImage(const uint8_t* bgra, int32_t width, int32_t height) override;
  bool ReadPresentedPixels(std::vector<uint8_t>* rgba, int32_t* width, int32_t* height) override;
  bool GetMenuItemRect(uint32_t command, std::string_view label, int32_t* left, int32_t* top,
                       int32_t* right, int32_t* bottom) override {
    return m_strip && m_strip->ItemRect(command, label, left, top, right, bottom);
  }
  bool StripHasUndrawnInput() override {
    // A tool window's strip also draws the panes' pop-ups while it shows no bar.
    return m_strip && m_strip->HasUndrawnInput() &&
           (m_role == WindowRole::kTool || StripHeight() > 0 || TopEdgeMenuShown());
  }
  void PresentFirstFrame() override {
    if (!m_presented) PresentFrame(ClientContent::kBlack);
  }
  bool CloseMenus() override {
    if (!m_strip || !m_strip->IsMenuOpen()) return false;
    m_strip->CloseMenus();
    return true;
  }
  void SetTopEdgeMenu(int32_t top, int32_t height) override {
    m_topEdgeTop = top;
    m_topEdgeHeight = height;
  }
  // A shown main window's menus on the screen (tool_window.h).
  bool GetMenuPlace(MainMenuPlace* place);
  // A shown window's outer rectangle, its frame included; false while hidden or minimised.
  bool GetOuterPlace(DisplayRect* place);
  // Whether the window shows on the screen, and its client's top-left there. The X server's
  // answer goes before SDL's flags, which an unmap during a window manager's reparenting can
  // leave saying hidden and minimised.
  bool ShownOnScreen(int* x, int* y);

 private:
  void DeliverHostEvent(const HostEvent& event) override;
  bool DeliverToStrip(const HostEvent& event);
  void ActivateOnClick();
  focus::Kind Kind() const {
    return m_role == WindowRole::kMain ? focus::Kind::kGame
           : m_dialog                  ? focus::Kind::kBox
                                       : focus::Kind::kTool;
  }
  /* The host's notice that the window manager minimised the window (SC_MINIMIZE, no mark) is
   * handled as a minimise of the runtime's own: taken once the window is back (a dialog brought
   * it back while the owner's messages waited), it would minimise it again, and with it the
   * windows the manager minimises along. */
  bool StaleMinimiseNotice(const WindowMessage& message) {
    return message.message == WM_SYSCOMMAND && (message.wParam & 0xFFF0) == SC_MINIMIZE &&
           message.lParam == 0 && !IsMinimized();
  }
  // A window shown without the keyboard takes it again when given, once the server shows it.
  void AcceptKeyboardOnceShown() {
    int x = 0, y = 0;
    if (!ShownOnScreen(&x, &y)) return;
    m_keyboardRefused = false;
    X11AcceptKeyboard(m_window);
  }
  // Does what the focus rules decided for this window.
  void Carry(const focus::Decision& decision);
  void RaiseOwnedThenBoxes();
  void DeliverResize(const HostEvent& event);
  void CreateStrip();
  bool TopEdgeMenuShown() const {
    return m_strip && StripHeight() == 0 && m_topEdgeHeight > 0 && m_topEdgeTop > -m_topEdgeHeight;
  }
  // Windowed main windows carry the strip; full screen shows the client alone.
  int BarredHeight(int height);
  int32_t StripHeight() const {
    if (!m_strip || !m_window || (m_role == WindowRole::kTool && !m_toolBar)) return 0;
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0 ? 0 : kMenuStripHeight;
  }

  WindowRole m_role;
  SDL_Window* m_window = nullptr;
  uint32_t m_windowId = 0;
  SDL_GLContext m_context = nullptr;
  std::unique_ptr<MenuStrip> m_strip;
  std::unique_ptr<ToolImagePresenter> m_presenter;  // a tool window's frame image
  bool m_toolBar = false;                           // a tool window shows its strip's menu bar
  bool m_captured = false;
  bool m_dialog = false;  // a box or dialog (a tool window made as one)
  // Who had the keyboard as the box or dialog was made (the focus rules' holder at its opening).
  focus::Holder m_openHolder = focus::Holder::kProcess;
  bool m_keyboardRefused = false;  // shown without the keyboard, its input hint still off
  // The top-edge menu of full screen: its top edge and height (hidden at top <= -height).
  int32_t m_topEdgeTop = 0;
  int32_t m_topEdgeHeight = 0;
  // The client size last reported with WM_SIZE, the outer size the runtime last set (the host's
  // echo of it is no user's drag), a user's size still to be bent, and the last outer rectangle.
  int32_t m_reportedWidth = 0;
  int32_t m_reportedHeight = 0;
  int32_t m_setWidth = -1;
  int32_t m_setHeight = -1;
  int32_t m_userWidth = -1;
  int32_t m_userHeight = -1;
  int32_t m_lastLeft = 0;
  int32_t m_lastTop = 0;
  // Where the runtime placed the window before it was first shown, and until when the first
  // show waits for the window manager's frame to move it there (see KeepAskedPlace).
  bool m_placeAsked = false;
  bool m_shownBefore = false;
  bool m_placePending = false;
  bool m_placeAgain = false;       // placed after the first show: a frame still missing is awaited
  bool m_clientPlaceKept = false;  // the manager is asked to keep the client's place (first show)
  uint64_t m_placeDeadline = 0;
  int m_placeAsksLeft = 0;  // placed after the first show: asks again while it lies elsewhere
  uint64_t m_placeAskAt = 0;
  int32_t m_askedLeft = 0;
  int32_t m_askedTop = 0;
  int32_t m_lastWidth = 0;
  int32_t m_lastHeight = 0;
  // The sides of the drag under way (see DeliverResize) and when its last event came.
  int m_dragHorizontal = 0;
  int m_dragVertical = 0;
  uint64_t m_lastDragTicks = 0;
  WindowEventQueue m_queue;
  bool m_presented = false;  // a frame has been shown since the window was made
  // A tool window's drawable size when its last image was shown.
  int m_imageDrawableWidth = 0;
  int m_imageDrawableHeight = 0;
};

bool SDLWindow::Create(const WindowParams& params) {
  Destroy();
  if (!StartSDLVideo()) return false;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (params.resizing == WindowResizing::kResizable) flags |= SDL_WINDOW_RESIZABLE;
  if (params.borderless) flags |= SDL_WINDOW_BORDERLESS;
  const int32_t strip = m_role == WindowRole::kMain ? kMenuStripHeight : 0;
  // The strip is added to the client's height: a height it would carry past int's range is no
  // window the host can make.
  if (params.clientHeight > INT32_MAX - strip) {
    DebugPrintLine("SDL window: a client height of %d is too large", int(params.clientHeight));
    return false;
  }
  m_window = SDL_CreateWindow(ToUtf8(params.title).c_str(),
                              params.placed ? params.x : int(SDL_WINDOWPOS_CENTERED),
                              params.placed ? params.y - strip : int(SDL_WINDOWPOS_CENTERED),
                              params.clientWidth, params.clientHeight + strip, flags);
  if (!m_window) {
    DebugPrintLine("SDL window: %s", SDL_GetError());
    return false;
  }
  X11DefendWindowsOf(m_window);
  SetWindowName(m_window, ToUtf8(params.title));
  m_windowId = SDL_GetWindowID(m_window);
  RegisterSDLWindow(m_windowId, m_role, this);
  // The main window leads the group of the runtime's windows.
  SetWindowGroup(m_window, SDL_GetWindowFromID(MainSDLWindowId()));
  m_reportedWidth = params.clientWidth;
  m_reportedHeight = params.clientHeight;
  SDL_GetWindowPosition(m_window, &m_lastLeft, &m_lastTop);
  SDL_GetWindowSize(m_window, &m_lastWidth, &m_lastHeight);
  if (m_role == WindowRole::kMain) {
    CreateStrip();
    g_mainWindow = this;
  }
  // Before it is first shown, so that the window manager maps it above its owner.
  if (m_role == WindowRole::kTool) {
    auto* owner = params.owner ? static_cast<SDL_Window*>(params.owner->NativeHandle()) : nullptr;
    SetWindowOwner(m_window, owner ? owner : SDL_GetWindowFromID(MainSDLWindowId()));
    m_dialog = params.dialog;
    m_openHolder = params.keyboardHolder;
    if (params.dialog && !params.borderless) SetWindowDialogType(m_window);
    g_toolWindows.push_back(this);
  }
  return true;
}

// The main window's own GL context (the strip draws with it; the GPU device may share it). A
// window without one still works: it shows no strip.
void SDLWindow::CreateStrip() {
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  if (!m_context) m_context = SDL_GL_CreateContext(m_window);
  if (!m_context) {
    DebugPrintLine("SDL window GL context: %s", SDL_GetError());
    return;
  }
  SDL_GL_MakeCurrent(m_window, m_context);
  m_strip = std::make_unique<MenuStrip>();
  if (!m_strip->Init()) DebugPrintLine("%s", "menu strip: no GL renderer");
  if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
}

void SDLWindow::Destroy() {
  if (g_mainWindow == this) g_mainWindow = nullptr;
  std::erase(g_toolWindows, this);
  if (!m_window) return;
  if (m_captured) SetCapture(false);
  if (m_context) {
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SDL_GL_MakeCurrent(m_window, m_context);
    m_strip.reset();
    m_presenter.reset();
    if (previousContext && previousContext != m_context)
      SDL_GL_MakeCurrent(previousWindow, previousContext);
    else
      SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(m_context);
    m_context = nullptr;
  }
  // Events still waiting for this window are dropped by the poll once it is unregistered.
  UnregisterSDLWindow(m_windowId);
  SDL_DestroyWindow(m_window);
  m_window = nullptr;
  m_windowId = 0;
}

void SDLWindow::DeliverHostEvent(const HostEvent& event) {
  if (event.kind == HostEventKind::kButtonDown) ActivateOnClick();
  HostEvent translated = event;
  switch (event.kind) {
    case HostEventKind::kMouseMove:
    case HostEventKind::kButtonDown:
    case HostEventKind::kButtonUp:
    case HostEventKind::kWheel:
      if (DeliverToStrip(event)) return;
      // Client coordinates start below the strip. A wheel turned away from the pointer has no
      // position.
      if (event.kind != HostEventKind::kWheel || SDL_GetMouseFocus() == m_window)
        translated.y -= StripHeight();
      break;
    case HostEventKind::kMouseLeft:
      // Only the tool windows' panes hear that the pointer has gone.
      if (m_role != WindowRole::kTool) return;
      break;
    case HostEventKind::kResized:
    case HostEventKind::kUserResized:
      if (m_role == WindowRole::kMain) {
        DeliverResize(event);
        return;
      }
      if (event.kind == HostEventKind::kUserResized) return;
      translated.y -= StripHeight();  // a tool window's menu bar lies above its client
      break;
    case HostEventKind::kKeyDown:
      // An open menu takes the keyboard: Escape closes it, other keys are not the game's.
      if (m_strip && m_strip->IsMenuOpen()) {
        if (event.virtualKey == VK_ESCAPE) m_strip->CloseMenus();
        return;
      }
      // No system menu: Alt+Space opens the strip's stand-in.
      if (m_strip && event.alt && event.virtualKey == VK_SPACE) m_strip->OpenSystemMenu();
      break;
    case HostEventKind::kText:
    case HostEventKind::kTextEditing:
      if (m_strip && m_strip->IsMenuOpen()) return;
      break;
    case HostEventKind::kFocusLost:
      // A dropdown closes when its window loses the keyboard: a click on another window of the
      // process gives that one the keyboard (ActivateOnClick), as a window manager does.
      CloseMenus();
      break;
    default:
      break;
  }
  m_queue.Translate(translated);
}

// Without a window manager nobody else brings a clicked window (the game, a tool, a box) forward
// with the windows it owns, or gives it the keyboard, as a click on a desktop does.
void SDLWindow::ActivateOnClick() { Meet(focus::Moment::kClick); }

void SDLWindow::Carry(const focus::Decision& decision) {
  switch (decision.stack) {
    case focus::Stack::kLeave:
      break;
    case focus::Stack::kActivate:
      X11Request(m_window, "an activation", [this] { SDL_RaiseWindow(m_window); });
      break;
    case focus::Stack::kRaiseWithOwned: {
      std::vector<SDL_Window*> others;
      for (const SDLWindow* tool : g_toolWindows)
        if (tool->m_window) others.push_back(tool->m_window);
      X11RaiseWithOwned(m_window, others);
      break;
    }
    case focus::Stack::kRaiseQuietly:
      X11RaiseInOrder(&m_window, 1);
      break;
    case focus::Stack::kUnderBoxes:
      RaiseUnderDialogs(this);
      break;
    case focus::Stack::kOwnedThenBoxes:
      RaiseOwnedThenBoxes();
      break;
  }
  if (decision.keys == focus::Keys::kTake) TakeKeyboard(m_window);
}

// The boxes are the dialog windows made and not yet destroyed, which run nested in the order they
// were made: each comes above the one before.
void SDLWindow::RaiseOwnedThenBoxes() {
  std::vector<SDL_Window*> others, boxes;
  for (const SDLWindow* tool : g_toolWindows) {
    if (!tool->m_window) continue;
    others.push_back(tool->m_window);
    if (tool->m_dialog) boxes.push_back(tool->m_window);
  }
  X11RaiseWithOwned(m_window, others);
  X11RaiseInOrder(boxes.data(), boxes.size());
}

bool SDLWindow::DeliverToStrip(const HostEvent& event) {
  if (!m_strip) return false;
  // Full screen: only the top-edge menu, while it shows, takes the mouse.
  m_strip->SetBand(StripHeight() > 0    ? StripHeight()
                   : TopEdgeMenuShown() ? m_topEdgeTop + m_topEdgeHeight
                                        : 0);
  if (StripHeight() == 0 && !TopEdgeMenuShown() && !m_strip->IsMenuOpen()) return false;
  switch (event.kind) {
    case HostEventKind::kMouseMove:
      return m_strip->FeedMouseMove(event.x, event.y);
    case HostEventKind::kButtonDown:
    case HostEventKind::kButtonUp:
      if (event.virtualKey != VK_LBUTTON) return m_strip->IsMenuOpen();
      return m_strip->FeedButton(event.x, event.y, event.kind == HostEventKind::kButtonDown);
    case HostEventKind::kWheel:
      return m_strip->IsMenuOpen();
    default:
      return false;
  }
}

namespace {

// Resize events closer together than this belong to one drag.
constexpr uint64_t kDragGapMs = 1500;

// The edge a user dragged from the sides seen moving in the drag so far: horizontal 0 none,
// 1 left, 2 right; vertical 0 none, 1 top, 2 bottom.
int32_t DraggedEdge(int horizontal, int vertical) {
  constexpr int32_t kEdges[3][3] = {
      // no vertical change, top, bottom
      {8, 3, 6},  // no horizontal change
      {1, 4, 7},  // left
      {2, 5, 8},  // right
  };
  return kEdges[horizontal][vertical];
}

}  // namespace

// SDL has no sizing message: a size the runtime did not set is a user's drag. It goes to the
// window as WM_SIZING, whose answer sets the size (SetWindowRect); its own echo is ignored.
void SDLWindow::DeliverResize(const HostEvent& event) {
  // A full screen's size is the screen's: nothing to bend, only the new size to report.
  const bool fullScreen = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (event.kind == HostEventKind::kUserResized && !fullScreen) {
    if (event.x == m_setWidth && event.y == m_setHeight) return;
    int left = 0, top = 0;
    SDL_GetWindowPosition(m_window, &left, &top);
    // The host names no edge: a side counts as dragged once its size changed from the last one
    // set, and stays so for the rest of the drag. The other side keeps the size the runtime
    // set, so a side drag stays one; a corner drag whose pointer rests (the host sending the
    // same size again) or moves along one axis for a while stays a corner drag.
    const uint64_t now = SDL_GetTicks64();
    if (now - m_lastDragTicks > kDragGapMs) m_dragHorizontal = m_dragVertical = 0;
    m_lastDragTicks = now;
    if (m_dragHorizontal == 0 && event.x != m_lastWidth)
      m_dragHorizontal = left != m_lastLeft ? 1 : 2;
    if (m_dragVertical == 0 && event.y != m_lastHeight) m_dragVertical = top != m_lastTop ? 1 : 2;
    HostEvent sizing;
    sizing.kind = HostEventKind::kUserResized;
    sizing.delta = DraggedEdge(m_dragHorizontal, m_dragVertical);
    sizing.left = left;
    sizing.top = top;
    sizing.right = left + event.x;
    sizing.bottom = top + event.y;
    m_userWidth = event.x;
    m_userHeight = event.y;
    m_lastLeft = left;
    m_lastTop = top;
    m_lastWidth = event.x;
    m_lastHeight = event.y;
    m_queue.Translate(sizing);
    return;
  }
  if (!fullScreen && event.x == m_userWidth && event.y == m_userHeight)
    return;  // waits for the bend
  int32_t width = 0, height = 0;
  if (!GetClientSize(&width, &height) || (width == m_reportedWidth && height == m_reportedHeight))
    return;
  m_reportedWidth = width;
  m_reportedHeight = height;
  HostEvent resized;
  resized.kind = HostEventKind::kResized;
  resized.x = width;
  resized.y = height;
  m_queue.Translate(resized);
}

bool SDLWindow::GetDisplayMetrics(DisplayMetrics* metrics) {
  if (!m_window || !metrics) return false;
  // An offscreen display has no screen to fit: headless runs see the null host's display.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "offscreen") == 0) {
    *metrics = NullDisplayMetrics();
    metrics->menuHeight = StripHeight();
    return true;
  }
  int index = SDL_GetWindowDisplayIndex(m_window);
  if (index < 0) index = 0;
  SDL_Rect bounds{}, usable{};
  if (SDL_GetDisplayBounds(index, &bounds) != 0) return false;
  if (SDL_GetDisplayUsableBounds(index, &usable) != 0) usable = bounds;
  SDL_Rect all = bounds;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect other{};
    if (SDL_GetDisplayBounds(i, &other) == 0) SDL_UnionRect(&all, &other, &all);
  }
  metrics->screen = {bounds.x, bounds.y, bounds.w, bounds.h};
  metrics->virtualScreen = {all.x, all.y, all.w, all.h};
  metrics->usable = {usable.x, usable.y, usable.w, usable.h};
  metrics->menuHeight = StripHeight();
  return true;
}

bool SDLWindow::ShownOnScreen(int* x, int* y) {
  if (!m_window) return false;
  bool viewable = false;
  if (X11ViewablePlace(m_window, &viewable, x, y)) return viewable;
  SDL_GetWindowPosition(m_window, x, y);
  const uint32_t flags = SDL_GetWindowFlags(m_window);
  return (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
}

bool SDLWindow::GetMenuPlace(MainMenuPlace* place) {
  const char* driver = SDL_GetCurrentVideoDriver();
  int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
  if (!m_strip || StripHeight() == 0 || !driver || std::strcmp(driver, "offscreen") == 0 ||
      !ShownOnScreen(&x, &y))
    return false;
  SDL_GetWindowSize(m_window, &w, &h);
  if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0)
    top = left = bottom = right = 0;
  place->window = {x - left, y - top, w + left + right, h + top + bottom};
  const int32_t reach = std::min(m_strip->DropDownReach(), h - StripHeight());
  place->menus = {x - left, y - top, w + left + right, top + StripHeight() + reach};
  place->frameLeft = left;
  place->frameTop = top;
  place->frameRight = right;
  place->frameBottom = bottom;
  return true;
}

bool SDLWindow::GetOuterPlace(DisplayRect* place) {
  int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
  if (!m_window || !ShownOnScreen(&x, &y)) return false;
  SDL_GetWindowSize(m_window, &w, &h);
  if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0)
    top = left = bottom = right = 0;
  *place = {x - left, y - top, w + left + right, h + top + bottom};
  return true;
}

bool SDLWindow::GetWindowRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  if (!m_window || !left || !top || !right || !bottom) return false;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(m_window, &x, &y);
  SDL_GetWindowSize(m_window, &w, &h);
  *left = x;
  *top = y;
  *right = x + w;
  *bottom = y + h;
  return true;
}

bool SDLWindow::SetWindowRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  if (!m_window) return false;
  DisplayMetrics metrics;
  if (GetDisplayMetrics(&metrics)) {
    // The largest window is the usable part of its display.
    width = std::min(width, metrics.usable.width);
    height = std::min(height, metrics.usable.height);
  }
  width = std::max(width, 1);
  height = std::max(height, StripHeight() + 1);
  m_setWidth = width;
  m_setHeight = height;
  m_userWidth = m_userHeight = -1;
  if (!m_shownBefore) {
    m_placeAsked = true;
    m_askedLeft = left;
    m_askedTop = top;
    m_placePending = false;  // placed again: the client goes where now asked
  } else {
    // A move made before the manager has framed the window again (just out of full screen) is
    // read with no frame and lands shifted by it: watched as the first show is.
    m_placePending = m_role == WindowRole::kMain && X11WindowManagerRuns(m_window);
    m_placeAgain = m_placePending;
    m_askedLeft = left;
    m_askedTop = top;
    m_placeDeadline = SDL_GetTicks64() + kPlaceWaitMs;
    m_placeAsksLeft = kPlaceAgainAsks;
    m_placeAskAt = SDL_GetTicks64() + kPlaceAgainGapMs;
  }
  SDL_SetWindowPosition(m_window, left, top);
  SDL_SetWindowSize(m_window, width, height);
  SDL_GetWindowPosition(m_window, &m_lastLeft, &m_lastTop);
  SDL_GetWindowSize(m_window, &m_lastWidth, &m_lastHeight);
  // The same size as the host had gives no event of its own: report it here.
  int32_t clientWidth = 0, clientHeight = 0;
  if (GetClientSize(&clientWidth, &clientHeight) &&
      (clientWidth != m_reportedWidth || clientHeight != m_reportedHeight)) {
    m_reportedWidth = clientWidth;
    m_reportedHeight = clientHeight;
    m_queue.Post({WM_SIZE, 0, MakeLParam(clientWidth, clientHeight)});
  }
  return true;
}

// A window manager puts a new window's frame where the window was placed (its gravity), which
// would move the client down and right by the frame; every later move places the client itself
// (SDL reckons with the frame). So the first shown window is placed counting the frame the
// manager tells of before the show; a manager that tells nothing then is asked to keep the client
// where it was placed and frame it round it (a static gravity), and once it has framed it, and
// SDL has read that frame, the usual gravity is back. A manager that put the frame's
// corner there all the same has the client moved back to the place asked, so that leaving full
// screen or a restore, which place it again, puts the window where it opened. A place asked after
// the first show is watched the same way: just out of full screen the manager has not yet framed
// the window again, SDL reads the move without a frame, and the manager then puts the frame where
// the client was asked; and a manager may give back the place it held before, after the move: a
// window framed elsewhere is asked to the place again, twice at most. Looked at after each poll,
// for a few seconds at most: a loaded manager frames late.
void SDLWindow::KeepAskedPlace() {
  if (SDL_GetTicks64() > m_placeDeadline) {
    m_placePending = false;
    EndKeptClientPlace();
    return;
  }
  int frameLeft = 0, frameTop = 0, x = 0, y = 0, top = 0, left = 0;
  bool viewable = false;
  if (!X11ViewablePlace(m_window, &viewable, &x, &y) || !viewable ||
      !X11FrameExtents(m_window, &frameLeft, &frameTop) ||
      SDL_GetWindowBordersSize(m_window, &top, &left, nullptr, nullptr) != 0 || top != frameTop ||
      left != frameLeft)
    return;
  EndKeptClientPlace();
  if (m_placeAgain) {
    // Watched to the deadline: the manager may apply the move read without a frame only after it
    // has framed the window again.
    if ((frameLeft != 0 || frameTop != 0) && x == m_askedLeft + frameLeft &&
        y == m_askedTop + frameTop) {
      m_placePending = false;
      SDL_SetWindowPosition(m_window, m_askedLeft, m_askedTop);
      SDL_GetWindowPosition(m_window, &m_lastLeft, &m_lastTop);
      return;
    }
    // Framed elsewhere (a manager that gives back the place it held before full screen, after
    // the move): asked again, a few times at most.
    const uint64_t now = SDL_GetTicks64();
    if ((x != m_askedLeft || y != m_askedTop) && m_placeAsksLeft > 0 && now >= m_placeAskAt) {
      --m_placeAsksLeft;
      m_placeAskAt = now + kPlaceAgainGapMs;
      SDL_SetWindowPosition(m_window, m_askedLeft, m_askedTop);
      SDL_GetWindowPosition(m_window, &m_lastLeft, &m_lastTop);
    }
    return;
  }
  m_placePending = false;
  // Elsewhere, the manager or a person has placed it: that place stays.
  if ((frameLeft == 0 && frameTop == 0) || x != m_askedLeft + frameLeft ||
      y != m_askedTop + frameTop)
    return;
  SDL_SetWindowPosition(m_window, m_askedLeft, m_askedTop);
  SDL_GetWindowPosition(m_window, &m_lastLeft, &m_lastTop);
}

void SDLWindow::EndKeptClientPlace() {
  if (!m_clientPlaceKept) return;
  m_clientPlaceKept = false;
  X11KeepClientPlace(m_window, false);
}

bool SDLWindow::GetClientViewport(int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  if (!m_window || !x || !y || !width || !height) return false;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_window, &w, &h);
  *x = 0;
  *y = 0;  // GL rows run upward: the client is the lower part
  *width = w;
  *height = std::max(0, h - StripHeight());
  return true;
}

namespace {
// The few GL calls the strip's frame needs, from the current context.
constexpr uint32_t kGLColorBufferBit = 0x4000;
constexpr uint32_t kGLScissorTest = 0x0C11;
constexpr uint32_t kGLViewport = 0x0BA2;
constexpr uint32_t kGLScissorBox = 0x0C10;
constexpr uint32_t kGLColorWritemask = 0x0C23;
constexpr uint32_t kGLReadFramebuffer = 0x8CA8;
constexpr uint32_t kGLDrawFramebuffer = 0x8CA9;
constexpr uint32_t kGLDrawFramebufferBinding = 0x8CA6;
constexpr uint32_t kGLReadFramebufferBinding = 0x8CAA;
struct GLCalls {
  void (*viewport)(int, int, int, int);
  void (*scissor)(int, int, int, int);
  void (*clearColor)(float, float, float, float);
  void (*clear)(uint32_t);
  void (*enable)(uint32_t);
  void (*disable)(uint32_t);
  uint8_t (*isEnabled)(uint32_t);
  void (*getIntegerv)(uint32_t, int*);
  void (*getBooleanv)(uint32_t, uint8_t*);
  void (*bindFramebuffer)(uint32_t, uint32_t);
  void (*colorMask)(uint8_t, uint8_t, uint8_t, uint8_t);
};
template <typename F>
bool Load(F*& function, const char* name) {
  function = reinterpret_cast<F*>(SDL_GL_GetProcAddress(name));
  return function != nullptr;
}
bool LoadGLCalls(GLCalls* gl) {
  bool ok = Load(gl->viewport, "glViewport") & Load(gl->scissor, "glScissor") &
            Load(gl->clearColor, "glClearColor") & Load(gl->clear, "glClear") &
            Load(gl->enable, "glEnable") & Load(gl->disable, "glDisable") &
            Load(gl->isEnabled, "glIsEnabled") & Load(gl->getIntegerv, "glGetIntegerv") &
            Load(gl->getBooleanv, "glGetBooleanv") &
            Load(gl->bindFramebuffer, "glBindFramebuffer") & Load(gl->colorMask, "glColorMask");
  return ok;
}

// The GPU device draws into framebuffers of its own and leaves one of them bound, with its
// viewport, scissor and colour mask. The window's frame goes to the window's own framebuffer;
// what the device had is put back afterwards.
class WindowFramebufferScope {
 public:
  explicit WindowFramebufferScope(const GLCalls& gl) : m_gl(gl) {
    gl.getIntegerv(kGLDrawFramebufferBinding, &m_draw);
    gl.getIntegerv(kGLReadFramebufferBinding, &m_read);
    gl.getIntegerv(kGLViewport, m_viewport);
    gl.getIntegerv(kGLScissorBox, m_scissorBox);
    gl.getBooleanv(kGLColorWritemask, m_colorMask);
    m_scissor = gl.isEnabled(kGLScissorTest) != 0;
    gl.bindFramebuffer(kGLDrawFramebuffer, 0);
    gl.bindFramebuffer(kGLReadFramebuffer, 0);
    gl.colorMask(1, 1, 1, 1);
  }
  ~WindowFramebufferScope() {
    m_gl.bindFramebuffer(kGLDrawFramebuffer, uint32_t(m_draw));
    m_gl.bindFramebuffer(kGLReadFramebuffer, uint32_t(m_read));
    m_gl.viewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    m_gl.scissor(m_scissorBox[0], m_scissorBox[1], m_scissorBox[2], m_scissorBox[3]);
    m_gl.colorMask(m_colorMask[0], m_colorMask[1], m_colorMask[2], m_colorMask[3]);
    if (m_scissor)
      m_gl.enable(kGLScissorTest);
    else
      m_gl.disable(kGLScissorTest);
  }
  WindowFramebufferScope(const WindowFramebufferScope&) = delete;
  WindowFramebufferScope& operator=(const WindowFramebufferScope&) = delete;

 private:
  const GLCalls& m_gl;
  int m_draw = 0;
  int m_read = 0;
  int m_viewport[4] = {};
  int m_scissorBox[4] = {};
  uint8_t m_colorMask[4] = {1, 1, 1, 1};
  bool m_scissor = false;
};
}  // namespace

// A tool window gets the strip with its first menu bar; the window grows by the strip so that
// the client keeps its size.
void SDLWindow::SetMenuBar(const MenuBar& menu) {
  if (!m_window) return;
  if (m_role == WindowRole::kTool && !m_toolBar) {
    if (!m_strip) CreateStrip();
    if (!m_strip) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    m_toolBar = true;
    m_strip->SetBarShown(true);
    SDL_SetWindowSize(m_window, w, BarredHeight(h));
  }
  if (m_strip) m_strip->SetMenu(menu);
}

// The window grows by the bar, keeping its client's size, as far as the screen's usable area
// allows: a window placed to fit there (its frame, like the main window's, included) keeps fitting,
// and the bar then comes out of the client's height.
int SDLWindow::BarredHeight(int height) {
  int grown = height + kMenuStripHeight, x = 0, y = 0, top = 0, left = 0, bottom = 0, right = 0;
  DisplayMetrics metrics;
  if (!GetDisplayMetrics(&metrics) || metrics.usable.height <= 0) return grown;
  if (!g_mainWindow || !g_mainWindow->m_window ||
      SDL_GetWindowBordersSize(g_mainWindow->m_window, &top, &left, &bottom, &right) != 0)
    bottom = 0;
  // Before its first show the window's place is where its frame's corner will go.
  SDL_GetWindowPosition(m_window, &x, &y);
  const int64_t room =
      int64_t(metrics.usable.y) + metrics.usable.height - bottom - y - (m_shownBefore ? 0 : top);
  if (grown > room) grown = int(std::max<int64_t>(height, room));
  return grown;
}

// A tool window's pop-up is drawn by its strip, which shows no bar while the window has none.
void SDLWindow::OpenPopupMenu(const MenuBar& items, int32_t x, int32_t y) {
  if (!m_window) return;
  if (!m_strip && m_role == WindowRole::kTool) {
    CreateStrip();
    if (m_strip) m_strip->SetBarShown(false);
  }
  if (m_strip) m_strip->OpenPopup(items, x, y + StripHeight());
}

// A tool window makes its GL context with its first image; the image goes to the window's own
// framebuffer in one blit.
void SDLWindow::PresentImage(const uint8_t* bgra, int32_t width, int32_t height) {
  if (!m_window) return;
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  if (!m_context) {
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
      DebugPrintLine("SDL tool window GL context: %s", SDL_GetError());
      return;
    }
  }
  if (SDL_GL_MakeCurrent(m_window, m_context) == 0) {
    if (!m_presenter) m_presenter = std::make_unique<ToolImagePresenter>();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    const int strip = StripHeight();
    // A GL driver may learn of a new window size only at a swap (a software one does), so the
    // first image after one can land in buffers of the old size: a window grown by its menu bar
    // after its context was made showed its strip falling off the bottom. That image is shown
    // again (the frame presents again on WM_PAINT).
    if (w != m_imageDrawableWidth || h != m_imageDrawableHeight) {
      m_imageDrawableWidth = w;
      m_imageDrawableHeight = h;
      m_queue.Post({WM_PAINT, 0, 0});
    }
    if (m_presenter->Draw(bgra, width, height, h - strip)) {
      if (m_strip) {
        std::vector<WindowMessage> messages;
        m_strip->Draw(w, h, &messages);
        for (const WindowMessage& message : messages) m_queue.Post(message);
      }
      SDL_GL_SwapWindow(m_window);
    }
    m_presented = true;
  }
  if (previousContext && previousContext != m_context)
    SDL_GL_MakeCurrent(previousWindow, previousContext);
}

bool SDLWindow::ReadPresentedPixels(std::vector<uint8_t>* rgba, int32_t* width, int32_t* height) {
  if (!m_window || !m_context || !m_presenter) return false;
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  if (SDL_GL_MakeCurrent(m_window, m_context) != 0) return false;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_window, &w, &h);
  const bool read = m_presenter->Read(h - StripHeight(), rgba, width, height);
  if (previousContext && previousContext != m_context)
    SDL_GL_MakeCurrent(previousWindow, previousContext);
  return read;
}

void SDLWindow::PresentFrame(ClientContent content) {
  if (!m_window || !m_context) return;
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  if (SDL_GL_MakeCurrent(m_window, m_context) != 0) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_window, &w, &h);
  GLCalls gl{};
  if (!LoadGLCalls(&gl)) return;
  std::vector<WindowMessage> messages;
  {
    WindowFramebufferScope scope(gl);
    const int strip = StripHeight();
    gl.viewport(0, 0, w, h);
    gl.clearColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (content == ClientContent::kBlack) {
      gl.disable(kGLScissorTest);
      gl.clear(kGLColorBufferBit);
    } else if (strip > 0 && !(m_strip && m_strip->RestoresBand(w, h))) {
      // The drawn client stays; the strip's band is cleared under the bar (unless the strip puts
      // back the whole band as it kept it).
      gl.enable(kGLScissorTest);
      gl.scissor(0, h - strip, w, strip);
      gl.clear(kGLColorBufferBit);
      gl.disable(kGLScissorTest);
    }
    if (m_strip && StripHeight() > 0)
      m_strip->Draw(w, h, &messages);
    else if (TopEdgeMenuShown())
      m_strip->DrawTopEdgeMenu(w, h, m_topEdgeTop, SDL_GetWindowTitle(m_window), &messages);
    SDL_GL_SwapWindow(m_window);
  }
  m_presented = true;
  for (const WindowMessage& message : messages) m_queue.Post(message);
  if (previousContext && previousContext != m_context)
    SDL_GL_MakeCurrent(previousWindow, previousContext);
}

bool SDLWindow::WaitMessage(uint32_t timeoutMs) {
  if (!m_window) return !m_queue.IsEmpty();
  PollSDLEvents();
  if (m_placePending) KeepAskedPlace();
  if (m_keyboardRefused) AcceptKeyboardOnceShown();
  // Events for other windows may arrive first: keep waiting until one of ours or the deadline.
  uint64_t deadline = SDL_GetTicks64() + timeoutMs;
  while (m_queue.IsEmpty()) {
    uint64_t now = SDL_GetTicks64();
    if (now >= deadline) break;
    WaitSDLEvents(uint32_t(deadline - now));
  }
  return !m_queue.IsEmpty();
}

// An SDL text field holds at most 31 bytes of UTF-8 and its NUL.
bool CopyText(const std::string& text, char (&field)[SDL_TEXTINPUTEVENT_TEXT_SIZE]) {
  if (text.size() >= sizeof(field)) return false;
  std::memcpy(field, text.c_str(), text.size() + 1);
  return true;
}

uint8_t SDLButton(int virtualKey) {
  switch (virtualKey) {
    case VK_LBUTTON:
      return SDL_BUTTON_LEFT;
    case VK_RBUTTON:
      return SDL_BUTTON_RIGHT;
    case VK_MBUTTON:
      return SDL_BUTTON_MIDDLE;
    default:
      return 0;
  }
}

bool SDLWindow::InjectEvent(const HostEvent& given) {
  if (!m_window) return false;
  // Mouse positions are client pixels; the host's count from the strip's top.
  HostEvent event = given;
  if (event.kind == HostEventKind::kMouseMove || event.kind == HostEventKind::kButtonDown ||
      event.kind == HostEventKind::kButtonUp)
    event.y += StripHeight();
  SDL_Event sdl{};
  switch (event.kind) {
    case HostEventKind::kKeyDown:
    case HostEventKind::kKeyUp:
      sdl.type = event.kind == HostEventKind::kKeyDown ? SDL_KEYDOWN : SDL_KEYUP;
      sdl.key.windowID = m_windowId;
      sdl.key.state = event.kind == HostEventKind::kKeyDown ? SDL_PRESSED : SDL_RELEASED;
      sdl.key.repeat = event.repeat ? 1 : 0;
      {
        NumLock numLock = NumLock::kOff;
        sdl.key.keysym.scancode = SDL_Scancode(ScancodeFromVirtualKey(event.virtualKey, &numLock));
        sdl.key.keysym.sym = SDL_GetKeyFromScancode(sdl.key.keysym.scancode);
        sdl.key.keysym.mod = uint16_t((event.alt ? KMOD_LALT : KMOD_NONE) |
                                      (numLock == NumLock::kOn ? KMOD_NUM : KMOD_NONE));
      }
      if (sdl.key.keysym.scancode == SDL_SCANCODE_UNKNOWN) return false;
      break;
    case HostEventKind::kText:
      sdl.type = SDL_TEXTINPUT;
      sdl.text.windowID = m_windowId;
      if (!CopyText(event.text, sdl.text.text)) return false;
      break;
    case HostEventKind::kTextEditing:
      sdl.type = SDL_TEXTEDITING;
      sdl.edit.windowID = m_windowId;
      if (!CopyText(event.text, sdl.edit.text)) return false;
      break;
    case HostEventKind::kMouseMove:
      sdl.type = SDL_MOUSEMOTION;
      sdl.motion.windowID = m_windowId;
      sdl.motion.x = event.x;
      sdl.motion.y = event.y;
      break;
    case HostEventKind::kButtonDown:
    case HostEventKind::kButtonUp:
      sdl.type = event.kind == HostEventKind::kButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      sdl.button.windowID = m_windowId;
      sdl.button.button = SDLButton(event.virtualKey);
      sdl.button.clicks = uint8_t(std::clamp(event.clicks, 1, 255));
      sdl.button.x = event.x;
      sdl.button.y = event.y;
      if (sdl.button.button == 0) return false;
      break;
    case HostEventKind::kWheel:
      // SDL's wheel event carries whole notches and no position.
      if (event.delta % 120 != 0) return false;
      sdl.type = SDL_MOUSEWHEEL;
      sdl.wheel.windowID = m_windowId;
      sdl.wheel.y = event.delta / 120;
      sdl.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      break;
    case HostEventKind::kQuit:
      sdl.type = SDL_QUIT;
      break;
    default:
      sdl.type = SDL_WINDOWEVENT;
      sdl.window.windowID = m_windowId;
      switch (event.kind) {
        case HostEventKind::kClose:
          sdl.window.event = SDL_WINDOWEVENT_CLOSE;
          break;
        case HostEventKind::kFocusGained:
          sdl.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
          break;
        case HostEventKind::kFocusLost:
          sdl.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
          break;
        case HostEventKind::kResized:
          sdl.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
          sdl.window.data1 = event.x;
          sdl.window.data2 = event.y;
          break;
        case HostEventKind::kUserResized:
          // A user's drag: the host has resized the window already.
          SDL_SetWindowPosition(m_window, event.left, event.top);
          SDL_SetWindowSize(m_window, event.right - event.left, event.bottom - event.top);
          sdl.window.event = SDL_WINDOWEVENT_RESIZED;
          sdl.window.data1 = event.right - event.left;
          sdl.window.data2 = event.bottom - event.top;
          break;
        case HostEventKind::kMinimized:
          sdl.window.event = SDL_WINDOWEVENT_MINIMIZED;
          break;
        case HostEventKind::kMaximized:
          sdl.window.event = SDL_WINDOWEVENT_MAXIMIZED;
          break;
        case HostEventKind::kRestored:
          sdl.window.event = SDL_WINDOWEVENT_RESTORED;
          break;
        case HostEventKind::kMouseLeft:
          sdl.window.event = SDL_WINDOWEVENT_LEAVE;
          break;
        default:
          sdl.window.event = SDL_WINDOWEVENT_EXPOSED;
          break;
      }
      break;
  }
  return SDL_PushEvent(&sdl) == 1;
}

class SDLWindowSystem : public WindowSystem {
 public:
  std::unique_ptr<Window> CreateMainWindow() override {
    return std::make_unique<SDLWindow>(WindowRole::kMain);
  }
};

class SDLToolWindowService : public ToolWindowService {
 public:
  std::unique_ptr<Window> CreateToolWindow() override {
    return std::make_unique<SDLWindow>(WindowRole::kTool);
  }
  // The first display, as a window placed there would see it.
  bool GetDisplayMetrics(DisplayMetrics* metrics) override {
    const char* driver = StartSDLVideo() ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver || std::strcmp(driver, "offscreen") == 0)
      return ToolWindowService::GetDisplayMetrics(metrics);
    SDL_Rect bounds{}, usable{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0) return false;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = bounds;
    SDL_Rect all = bounds;
    for (int i = 1; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect other{};
      if (SDL_GetDisplayBounds(i, &other) == 0) SDL_UnionRect(&all, &other, &all);
    }
    metrics->screen = {bounds.x, bounds.y, bounds.w, bounds.h};
    metrics->virtualScreen = {all.x, all.y, all.w, all.h};
    metrics->usable = {usable.x, usable.y, usable.w, usable.h};
    metrics->menuHeight = 0;
    return true;
  }
  bool GetMainMenuPlace(MainMenuPlace* place) override {
    return g_mainWindow && g_mainWindow->GetMenuPlace(place);
  }
  void GetShownToolPlaces(std::vector<DisplayRect>* places) override {
    places->clear();
    for (SDLWindow* window : g_toolWindows) {
      DisplayRect outer;
      if (window->GetOuterPlace(&outer)) places->push_back(outer);
    }
  }
};

}  // namespace

std::unique_ptr<WindowSystem> CreateSDLWindowSystem() {
  return std::make_unique<SDLWindowSystem>();
}

std::unique_ptr<ToolWindowService> CreateSDLToolWindowService() {
  return std::make_unique<SDLToolWindowService>();
}

}  // namespace platform
