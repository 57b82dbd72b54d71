// The SDL2 window: host events become window messages with Windows virtual-key codes.
#include <SDL.h>

#include <cstdlib>
#include <deque>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace platform {

int VirtualKeyFromSDLKey(int32_t key) {
  // SDL's codes for letters and digits are their ASCII values, with letters in lower case, so an
  // offset is enough: SDLK_c becomes 'A' + 2, which is 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  // F1 to F12 are consecutive in SDL. Function keys past F12 match no case and answer 0.
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  // SDL orders the keypad 1 to 9 and then 0, while the virtual-key codes start at 0. The extra 1
  // allows for that, and keypad 0 has its own case below. Keypad 5 gives 0x60 + 1 + 4 = 0x65.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_KP_0:
      return VK_NUMPAD0;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_SPACE:
      return VK_SPACE;
    // Left and right modifiers fold into the one general code, so VK_LSHIFT and VK_RSHIFT are
    // never answered here.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    case SDLK_PAUSE:
      return 0x13;
    case SDLK_CAPSLOCK:
      return 0x14;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_END:
      return VK_END;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_PRINTSCREEN:
      return 0x2C;
    case SDLK_INSERT:
      return 0x2D;
    case SDLK_DELETE:
      return 0x2E;
    case SDLK_LGUI:
      return 0x5B;
    case SDLK_RGUI:
      return 0x5C;
    case SDLK_APPLICATION:
      return 0x5D;
    case SDLK_KP_MULTIPLY:
      return 0x6A;
    case SDLK_KP_PLUS:
      return 0x6B;
    case SDLK_KP_MINUS:
      return 0x6D;
    case SDLK_KP_PERIOD:
      return 0x6E;
    case SDLK_KP_DIVIDE:
      return 0x6F;
    case SDLK_NUMLOCKCLEAR:
      return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
      return 0x91;
    case SDLK_SEMICOLON:
      return 0xBA;
    case SDLK_EQUALS:
      return 0xBB;
    case SDLK_COMMA:
      return 0xBC;
    case SDLK_MINUS:
      return 0xBD;
    case SDLK_PERIOD:
      return 0xBE;
    case SDLK_SLASH:
      return 0xBF;
    case SDLK_BACKQUOTE:
      return 0xC0;
    case SDLK_LEFTBRACKET:
      return 0xDB;
    case SDLK_BACKSLASH:
      return 0xDC;
    case SDLK_RIGHTBRACKET:
      return 0xDD;
    case SDLK_QUOTE:
      return 0xDE;
    default:
      return 0;
  }
}

namespace {

// The video subsystem starts with the first window and stays until the process ends: the GL
// driver libraries it loads are never unloaded, so the next window (after a reset of a test, or
// a tool window) does not load them again.
bool StartVideo() {
  // Set only once the subsystem is up, so after a failed start the next window tries again.
  static bool s_started = false;
  if (s_started) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    DebugPrintLine("SDL video: %s", SDL_GetError());
    return false;
  }
  // Held once for the process: SDL would otherwise unload the GL driver with the last window
  // and load it again with the next, leaking what the driver does not free on unload.
  if (SDL_GL_LoadLibrary(nullptr) != 0) DebugPrintLine("SDL GL: %s", SDL_GetError());
  s_started = true;
  return true;
}

class SDLWindow : public Window {
 public:
  ~SDLWindow() override { Destroy(); }

  bool Create(const WindowParams& params) override;
  void Destroy() override;
  bool IsCreated() const override { return m_window != nullptr; }
  void Show(bool visible) override {
    if (!m_window) return;
    if (visible)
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
  bool GetCursorPos(int32_t* x, int32_t* y) override {
    // SDL reports the mouse relative to the window that has the mouse focus. With the focus
    // elsewhere the numbers would not be this window's client pixels, so the call fails and leaves
    // x and y untouched.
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

  void PostMessage(const WindowMessage& message) override { m_queue.push_back(message); }
  // The quit message joins the end of the queue, so everything posted before it is read first. The
  // cast through uint32_t keeps a negative code to 32 bits: -1 is carried as 0xFFFFFFFF.
  void PostQuitMessage(int32_t exitCode) override {
    m_queue.push_back({WM_QUIT, uint64_t(uint32_t(exitCode)), 0});
  }
  bool PeekMessage(WindowMessage* message) override;
  bool WaitMessage(uint32_t timeoutMs) override;
  void* NativeHandle() override { return m_window; }

 private:
  void Translate(const SDL_Event& event);
  void TranslateKey(const SDL_KeyboardEvent& key);
  void TranslateMouseButton(const SDL_MouseButtonEvent& button);
  void TranslateWindowEvent(const SDL_WindowEvent& window);
  void PollHost();

  SDL_Window* m_window = nullptr;
  // Tells this window's events from those of other SDL windows in the process. It is 0 while no
  // host window exists.
  uint32_t m_windowId = 0;
  // Guards the SDL event calls in PollHost and WaitMessage. With it false, messages already queued
  // can still be read without touching SDL.
  bool m_videoStarted = false;
  std::deque<WindowMessage> m_queue;
};

bool SDLWindow::Create(const WindowParams& params) {
  // Create may be called again on the same object: the earlier host window goes first, while
  // messages already queued stay.
  Destroy();
  // The driver is chosen when the video subsystem starts, so this hint has to come before
  // StartVideo. A driver named in the environment is left to stand.
  if (IsHeadless() && !std::getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // Closing the one window is a WM_CLOSE of its own; SDL_QUIT then only comes from signals.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (!StartVideo()) return false;
  m_videoStarted = true;

  // SDL reads these attributes while creating an OpenGL window, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The window starts hidden and appears only through Show(true).
  uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (params.resizable) flags |= SDL_WINDOW_RESIZABLE;
  m_window =
      SDL_CreateWindow(ToUtf8(params.title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       params.clientWidth, params.clientHeight, flags);
  if (!m_window) {
    DebugPrintLine("SDL window: %s", SDL_GetError());
    return false;
  }
  m_windowId = SDL_GetWindowID(m_window);
  return true;
}

void SDLWindow::Destroy() {
  // The check lets Destroy run repeatedly, as it does from Create, from the destructor and from
  // callers.
  if (m_window) {
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_windowId = 0;
  }
  m_videoStarted = false;
}

void SDLWindow::PollHost() {
  if (!m_videoStarted) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Translate(event);
}

bool SDLWindow::PeekMessage(WindowMessage* message) {
  PollHost();
  if (m_queue.empty()) return false;
  // With a null pointer the front message is still removed, just not handed out.
  if (message) *message = m_queue.front();
  m_queue.pop_front();
  return true;
}

bool SDLWindow::WaitMessage(uint32_t timeoutMs) {
  // Messages already queued, or made from events SDL already holds, answer at once without
  // waiting.
  PollHost();
  if (!m_queue.empty()) return true;
  if (!m_videoStarted) return false;
  SDL_Event event;
  // The limit keeps the timeout from turning negative as an int: 0xFFFFFFFF waits at most
  // 0x7FFFFFFF ms. Unlike a peek, this call takes the event from SDL, so it must be translated
  // here or it would be lost.
  if (SDL_WaitEventTimeout(&event, int(timeoutMs > 0x7FFFFFFF ? 0x7FFFFFFF : timeoutMs)))
    Translate(event);
  // Collects whatever arrived together with the event that ended the wait. That event may yield no
  // message, such as a key without a virtual-key code, so the answer can be false before the
  // timeout has passed.
  PollHost();
  return !m_queue.empty();
}

void SDLWindow::Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      PostMessage({WM_CLOSE, 0, 0});
      break;
    case SDL_WINDOWEVENT:
      if (event.window.windowID == m_windowId) TranslateWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Window id 0 is accepted too: SDL gives it to keyboard events when no window holds the
      // keyboard focus.
      if (event.key.windowID == m_windowId || event.key.windowID == 0) TranslateKey(event.key);
      break;
    case SDL_TEXTINPUT:
      if (event.text.windowID == m_windowId || event.text.windowID == 0) {
        // A character arrives as one WM_CHAR per byte of the system code page.
        for (unsigned char byte : FromUtf8(event.text.text)) PostMessage({WM_CHAR, byte, 1});
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.windowID == m_windowId)
        PostMessage({WM_MOUSEMOVE, 0, MakeLParam(event.motion.x, event.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.windowID == m_windowId) TranslateMouseButton(event.button);
      break;
    case SDL_MOUSEWHEEL:
      if (event.wheel.windowID == m_windowId) {
        // One wheel notch counts as 120, the Windows unit. A flipped device reports the opposite
        // sign, which is turned back below.
        int32_t delta = event.wheel.y * 120;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
        // These stay 0 when GetCursorPos fails, so the wheel message is still posted, with
        // position (0, 0).
        int32_t x = 0, y = 0;
        GetCursorPos(&x, &y);
        // The delta travels in the high word of wParam: one notch down, -120, becomes 0xFF880000.
        // HighWord gives -120 back.
        PostMessage({WM_MOUSEWHEEL, uint64_t(uint32_t(MakeLParam(0, delta))), MakeLParam(x, y)});
      }
      break;
    default:
      break;
  }
}

void SDLWindow::TranslateKey(const SDL_KeyboardEvent& key) {
  int vk = VirtualKeyFromSDLKey(key.keysym.sym);
  // Keys without a virtual-key code post nothing at all.
  if (vk == 0) return;
  bool down = key.type == SDL_KEYDOWN;
  bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  // Alt combinations, Alt itself and F10 use the system key messages. Alt is also tested by its
  // own code, so its release stays a system message even if the modifier state no longer shows it.
  uint32_t message = alt || vk == VK_MENU || vk == 0x79 /* F10 */
                         ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                         : (down ? WM_KEYDOWN : WM_KEYUP);
  // lParam: repeat count 1; bit 29 with Alt; bit 30 previous state; bit 31 transition.
  uint32_t lparam = 1;
  if (alt) lparam |= 1u << 29;
  // A first press carries 1, an automatic repeat 0x40000001 and a release 0xC0000001, each without
  // Alt.
  if (!down || key.repeat) lparam |= 1u << 30;
  if (!down) lparam |= 1u << 31;
  // Widening from unsigned keeps lParam positive even with bit 31 set on a release.
  PostMessage({message, uint64_t(vk), int64_t(lparam)});
  // The control characters that TranslateMessage would make; text comes from SDL_TEXTINPUT.
  if (down && !alt && (vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE))
    PostMessage({WM_CHAR, uint64_t(vk), 1});
}

void SDLWindow::TranslateMouseButton(const SDL_MouseButtonEvent& button) {
  bool down = button.type == SDL_MOUSEBUTTONDOWN;
  uint32_t message;
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      break;
    case SDL_BUTTON_RIGHT:
      message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      break;
    case SDL_BUTTON_MIDDLE:
      message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      break;
    // Further buttons, such as the side buttons, post no message.
    default:
      return;
  }
  PostMessage({message, 0, MakeLParam(button.x, button.y)});
}

void SDLWindow::TranslateWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      PostMessage({WM_CLOSE, 0, 0});
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      PostMessage({WM_ACTIVATE, WA_ACTIVE, 0});
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      PostMessage({WM_ACTIVATE, WA_INACTIVE, 0});
      break;
    // SDL sends this event for size changes made by the program as well as by the user. The new
    // client size is packed with the width low: 800 by 600 becomes 0x02580320.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      PostMessage({WM_SIZE, 0, MakeLParam(window.data1, window.data2)});
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      PostMessage({WM_PAINT, 0, 0});
      break;
    default:
      break;
  }
}

}  // namespace

// The object has no host window until Create succeeds, but its queue already takes posted
// messages.
std::unique_ptr<Window> CreateSDLWindow() { return std::make_unique<SDLWindow>(); }

}  // namespace platform
