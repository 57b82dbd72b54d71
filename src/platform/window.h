// The window service of the platform layer: one top-level window whose host events arrive as
// our own window messages (Windows message numbers and virtual-key codes, which scripts see),
// and the key-state table those messages keep.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The message numbers the runtime's window code handles.
inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_USER = 0x0400;

// WM_ACTIVATE's low word.
inline constexpr uint32_t WA_INACTIVE = 0;
inline constexpr uint32_t WA_ACTIVE = 1;

// Virtual-key codes used by name in the runtime (letters and digits are their ASCII capitals).
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F11 = 0x7A;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;

// One message: its number and its two parameters as Windows would give them.
struct WindowMessage {
  uint32_t message = WM_NULL;
  uint64_t wParam = 0;
  int64_t lParam = 0;
};

// Two signed 16-bit values in one parameter (x in the low word), as mouse and size messages
// carry them; and their unpacking.
int64_t MakeLParam(int32_t low, int32_t high);
int32_t LowWord(int64_t value);   // signed
int32_t HighWord(int64_t value);  // signed

struct WindowParams {
  std::string title;  // system code page
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  bool resizable = true;
};

// The host window. Messages come from a queue the window owns: host events translated in
// arrival order, messages posted by the runtime, and the quit message. The queue outlives the
// host window, so the quit message posted while it is destroyed is still read.
class Window {
 public:
  virtual ~Window() = default;

  // An OpenGL-capable window (3.3 core attributes) of the given client size; false when the host
  // cannot make one. Headless runs use the offscreen video driver.
  virtual bool Create(const WindowParams& params) = 0;
  // Destroys the host window; the message queue stays.
  virtual void Destroy() = 0;
  virtual bool IsCreated() const = 0;
  virtual void Show(bool visible) = 0;
  virtual void SetTitle(std::string_view sysTitle) = 0;
  virtual bool GetClientSize(int32_t* width, int32_t* height) = 0;
  // The cursor in client pixels; false when it cannot be read.
  virtual bool GetCursorPos(int32_t* x, int32_t* y) = 0;
  virtual bool HasFocus() = 0;

  virtual void PostMessage(const WindowMessage& message) = 0;
  virtual void PostQuitMessage(int32_t exitCode) = 0;
  // Takes the next message; false when none is waiting.
  virtual bool PeekMessage(WindowMessage* message) = 0;
  // Waits up to timeoutMs for a message without taking it; true when one is waiting.
  virtual bool WaitMessage(uint32_t timeoutMs) = 0;
  // The host's window object (SDL_Window*), null before Create.
  virtual void* NativeHandle() = 0;
};

// The SDL2 window.
std::unique_ptr<Window> CreateSDLWindow();

// The key-state table: bit 0x80 of an entry is set while that virtual key is down. The main
// window updates it as it dispatches key and button messages.
uint8_t GetKeyState(int virtualKey);
void SetKeyState(int virtualKey, bool down);
void GetKeyboardState(uint8_t (&table)[256]);
void SetKeyboardState(const uint8_t (&table)[256]);
// Every key up (a new window, a test).
void ClearKeyboardState();

// The virtual-key code of an SDL key code; 0 for keys without one.
int VirtualKeyFromSDLKey(int32_t sdlKeyCode);

}  // namespace platform
