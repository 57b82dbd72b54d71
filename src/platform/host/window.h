// The window-and-events service: top-level host windows whose events arrive as window messages
// in a queue each window owns. One process-wide poll takes every host event and routes it to the
// window it belongs to, so a second window never takes another window's events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/window_messages.h"

namespace platform {

// The main window also receives what belongs to no window: the host's quit request, and keys
// and text while no window has the keyboard focus. A tool window receives only its own events.
enum class WindowRole { kMain, kTool };
enum class WindowVisibility { kHidden, kShown };
enum class WindowResizing { kFixed, kResizable };

struct WindowParams {
  std::string title;  // system code page
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  WindowResizing resizing = WindowResizing::kResizable;
  // Where the client area's top-left corner goes on the screen; centred unless placed.
  bool placed = false;
  int32_t x = 0;
  int32_t y = 0;
};

// A host event in host-neutral terms. Every window translates these into its messages in one way
// (window_events.h), whether they came from the host or were injected by a test.
enum class HostEventKind {
  kKeyDown,      // virtualKey, alt, repeat
  kKeyUp,        // virtualKey, alt
  kText,         // text: committed text in UTF-8
  kTextEditing,  // text: the composition in UTF-8 (empty when it ends)
  kMouseMove,    // x, y in client pixels
  kButtonDown,   // virtualKey: VK_LBUTTON, VK_RBUTTON or VK_MBUTTON; x, y
  kButtonUp,     // as kButtonDown
  kWheel,        // delta: notches × 120, positive away from the user; x, y
  kClose,        // the window's close button
  kFocusGained,
  kFocusLost,
  kResized,  // x, y: the new client width and height
  kExposed,
  kQuit,  // the host asks the process to end; always goes to the main window
};

struct HostEvent {
  HostEventKind kind = HostEventKind::kExposed;
  int32_t virtualKey = 0;
  bool alt = false;
  bool repeat = false;
  int32_t x = 0;
  int32_t y = 0;
  int32_t delta = 0;
  std::string text;
};

// A host window. Messages come from a queue the window owns: host events translated in arrival
// order, messages posted by the runtime, and the quit message. The queue outlives the host
// window, so the quit message posted while it is destroyed is still read.
class Window {
 public:
  virtual ~Window() = default;

  // An OpenGL-capable window (3.3 core attributes) of the given client size, created hidden;
  // false when the host cannot make one. Headless runs use the offscreen video driver.
  virtual bool Create(const WindowParams& params) = 0;
  // Destroys the host window; the message queue stays.
  virtual void Destroy() = 0;
  virtual bool IsCreated() const = 0;
  virtual WindowRole Role() const = 0;
  virtual void Show(WindowVisibility visibility) = 0;
  virtual void SetTitle(std::string_view sysTitle) = 0;
  virtual bool GetClientSize(int32_t* width, int32_t* height) = 0;
  // The client area's top-left corner on the screen.
  virtual bool GetClientPos(int32_t* x, int32_t* y) = 0;
  // The cursor in client pixels; false when it cannot be read.
  virtual bool GetCursorPos(int32_t* x, int32_t* y) = 0;
  virtual bool HasFocus() = 0;

  virtual void PostMessage(const WindowMessage& message) = 0;
  virtual void PostQuitMessage(int32_t exitCode) = 0;
  // Takes the next message; false when none is waiting.
  virtual bool PeekMessage(WindowMessage* message) = 0;
  // Waits up to timeoutMs for a message without taking it; true when one is waiting.
  virtual bool WaitMessage(uint32_t timeoutMs) = 0;
  // The text being composed by the input method (system code page); empty when none.
  virtual std::string CompositionText() const = 0;

  // Feeds an event to this window as the host would deliver it: through the host's own event
  // queue and the process-wide poll in the SDL version, straight into the queue in the null one.
  // For tests; false when the event could not be queued.
  virtual bool InjectEvent(const HostEvent& event) = 0;
  // The host's object behind the window, for the other host services only; null before Create.
  virtual void* NativeHandle() = 0;
};

// Makes main windows (not yet created: call Create).
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  virtual std::unique_ptr<Window> CreateMainWindow() = 0;
};

std::unique_ptr<WindowSystem> CreateSDLWindowSystem();
std::unique_ptr<WindowSystem> CreateNullWindowSystem();

}  // namespace platform
