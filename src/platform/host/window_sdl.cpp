// The SDL2 window: host events reach it through the process-wide poll and become window messages
// with Windows virtual-key codes.
#include <SDL.h>

#include <cstring>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/host/sdl_event_poll.h"
#include "platform/host/sdl_keys.h"
#include "platform/host/tool_window.h"
#include "platform/host/window.h"
#include "platform/host/window_events.h"

namespace platform {

namespace {

class SDLWindow : public Window, private SDLEventTarget {
 public:
  explicit SDLWindow(WindowRole role) : m_role(role) {}
  ~SDLWindow() override { Destroy(); }

  bool Create(const WindowParams& params) override;
  void Destroy() override;
  bool IsCreated() const override { return m_window != nullptr; }
  WindowRole Role() const override { return m_role; }
  void Show(WindowVisibility visibility) override {
    if (!m_window) return;
    if (visibility == WindowVisibility::kShown)
      SDL_ShowWindow(m_window);
    else
      SDL_HideWindow(m_window);
  }
  void SetTitle(std::string_view sysTitle) override {
    if (m_window) SDL_SetWindowTitle(m_window, ToUtf8(sysTitle).c_str());
  }
  bool GetClientSize(int32_t* width, int32_t* height) override {
    if (!m_window || !width || !height) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    *width = w;
    *height = h;
    return true;
  }
  bool GetClientPos(int32_t* x, int32_t* y) override {
    if (!m_window || !x || !y) return false;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(m_window, &wx, &wy);
    *x = wx;
    *y = wy;
    return true;
  }
  bool GetCursorPos(int32_t* x, int32_t* y) override {
    if (!m_window || !x || !y || SDL_GetMouseFocus() != m_window) return false;
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    *x = mx;
    *y = my;
    return true;
  }
  bool HasFocus() override {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  }

  void PostMessage(const WindowMessage& message) override { m_queue.Post(message); }
  void PostQuitMessage(int32_t exitCode) override { m_queue.PostQuit(exitCode); }
  bool PeekMessage(WindowMessage* message) override {
    if (m_window) PollSDLEvents();
    return m_queue.Take(message);
  }
  bool WaitMessage(uint32_t timeoutMs) override;
  std::string CompositionText() const override { return m_queue.Composition(); }
  bool InjectEvent(const HostEvent& event) override;
  void* NativeHandle() override { return m_window; }

 private:
  void DeliverHostEvent(const HostEvent& event) override { m_queue.Translate(event); }

  WindowRole m_role;
  SDL_Window* m_window = nullptr;
  uint32_t m_windowId = 0;
  WindowEventQueue m_queue;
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
  m_window = SDL_CreateWindow(ToUtf8(params.title).c_str(),
                              params.placed ? params.x : int(SDL_WINDOWPOS_CENTERED),
                              params.placed ? params.y : int(SDL_WINDOWPOS_CENTERED),
                              params.clientWidth, params.clientHeight, flags);
  if (!m_window) {
    DebugPrintLine("SDL window: %s", SDL_GetError());
    return false;
  }
  m_windowId = SDL_GetWindowID(m_window);
  RegisterSDLWindow(m_windowId, m_role, this);
  return true;
}

void SDLWindow::Destroy() {
  if (!m_window) return;
  // Events still waiting for this window are dropped by the poll once it is unregistered.
  UnregisterSDLWindow(m_windowId);
  SDL_DestroyWindow(m_window);
  m_window = nullptr;
  m_windowId = 0;
}

bool SDLWindow::WaitMessage(uint32_t timeoutMs) {
  if (!m_window) return !m_queue.IsEmpty();
  PollSDLEvents();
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

bool SDLWindow::InjectEvent(const HostEvent& event) {
  if (!m_window) return false;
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
};

}  // namespace

std::unique_ptr<WindowSystem> CreateSDLWindowSystem() {
  return std::make_unique<SDLWindowSystem>();
}

std::unique_ptr<ToolWindowService> CreateSDLToolWindowService() {
  return std::make_unique<SDLToolWindowService>();
}

}  // namespace platform
