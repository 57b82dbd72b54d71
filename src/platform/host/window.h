// The window-and-events service: top-level host windows whose events arrive as window messages
// in a queue each window owns. One process-wide poll takes every host event and routes it to the
// window it belongs to, so a second window never takes another window's events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/display.h"
#include "platform/host/focus_policy.h"
#include "platform/host/menu.h"
#include "platform/host/window_messages.h"

namespace platform {

// The main window also receives what belongs to no window: the host's quit request, and keys
// and text while no window has the keyboard focus. A tool window receives only its own events.
enum class WindowRole { kMain, kTool };
enum class WindowVisibility { kHidden, kShown };
enum class WindowResizing { kFixed, kResizable };
// What the client area holds when the frame is shown: a frame drawn into it, or nothing yet.
enum class ClientContent { kDrawn, kBlack };

class Window;

struct WindowParams {
  std::string title;  // system code page
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  WindowResizing resizing = WindowResizing::kResizable;
  // Where the client area's top-left corner goes on the screen; centred unless placed.
  bool placed = false;
  int32_t x = 0;
  int32_t y = 0;
  bool borderless = false;  // no caption and no frame
  // A tool window belongs to the main window unless it names another (a dialog of a tool
  // window): the window manager keeps it above that owner.
  Window* owner = nullptr;
  // A modal dialog: the window manager is told it is one (no minimise or maximise button).
  bool dialog = false;
  // Who had the keyboard as a box or dialog is made: the focus rules' decision for its opening
  // reckons with it (another program's keeps it).
  focus::Holder keyboardHolder = focus::Holder::kProcess;
};

// A host event in host-neutral terms. Every window translates these into its messages in one way
// (window_events.h), whether they came from the host or were injected by a test.
enum class HostEventKind {
  kKeyDown,      // virtualKey, alt, repeat
  kKeyUp,        // virtualKey, alt
  kText,         // text: committed text in UTF-8
  kTextEditing,  // text: the composition in UTF-8 (empty when it ends)
  kMouseMove,    // x, y in client pixels
  kMouseLeft,    // the pointer left the window
  kButtonDown,   // virtualKey: VK_LBUTTON, VK_RBUTTON or VK_MBUTTON; x, y
  kButtonUp,     // as kButtonDown
  kWheel,        // delta: notches × 120, positive away from the user; x, y
  kClose,        // the window's close button
  kFocusGained,
  kFocusLost,
  kResized,  // x, y: the new client width and height
  // The user resized the window, not the runtime: delta is the dragged edge (WMSZ_*), left to
  // bottom the outer rectangle dragged to.
  kUserResized,
  kMinimized,  // the window manager's minimise, maximise and restore
  kMaximized,
  kRestored,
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
  // kButtonDown: the host's count of quick presses at one place (2 for a double click's second).
  int32_t clicks = 1;
  std::string text;
  // kUserResized: the outer rectangle the user dragged to (screen pixels).
  int32_t left = 0, top = 0, right = 0, bottom = 0;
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
  // One of the process's windows has the keyboard focus ("the active window is ours").
  virtual bool ProcessHasFocus() { return HasFocus(); }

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

  // ===== the main window's frame =====
  // Windowed, a main window is the menu strip above the client area; the frame lies outside. The
  // outer rectangle is the strip and the client together, in screen pixels. Tool windows have no
  // strip. The base versions serve windows without a host frame.

  // The display the window is on, with the strip's height.
  virtual bool GetDisplayMetrics(DisplayMetrics* metrics);
  virtual bool GetWindowRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
  // How far a window manager's frame reaches left of and above the outer rectangle: a window
  // made at a point puts the frame's corner there. 0 without such a frame.
  virtual void GetFrameExtents(int32_t* left, int32_t* top) { *left = *top = 0; }
  // Moves and sizes the outer window (clamped to the usable bounds of its display); the size
  // change that follows arrives as WM_SIZE, never as a user's resize.
  virtual bool SetWindowRect(int32_t left, int32_t top, int32_t width, int32_t height);
  virtual bool IsMinimized() { return false; }
  // Maximised by the user or the window manager.
  virtual bool IsMaximized() { return false; }
  // Opens a minimised window (OpenIcon); false when it stays minimised.
  virtual bool Restore() { return true; }
  virtual void Minimize() {}
  // Keyboard focus and foreground.
  virtual void Raise() {}
  // Carries out what the focus rules (focus_policy.h) decide for the window at the moment.
  virtual void Meet(focus::Moment moment) { (void)moment; }
  // Mouse capture: the window keeps the mouse while a button is held outside it.
  virtual void SetCapture(bool on) { (void)on; }
  // The strip's menus (clicks arrive as WM_COMMAND with the item's id, notification 0) and the
  // pop-up that Alt+Space or the strip's icon opens (WM_SYSCOMMAND with the item's id).
  virtual void SetMenuBar(const MenuBar& menu) { (void)menu; }
  virtual void SetSystemMenu(const MenuBar& items) { (void)items; }
  // The GL context the window made with itself (its strip draws with it; the GPU device may use
  // it); null when the host has none.
  virtual void* GLContext() { return nullptr; }
  virtual bool MakeGLCurrent() { return false; }
  // The client rectangle in the GL drawable's pixels (origin bottom-left), where the frame goes.
  virtual bool GetClientViewport(int32_t* x, int32_t* y, int32_t* width, int32_t* height);
  // Draws the strip above the client and shows the frame: after the GPU device has drawn the
  // client, or with a black client when nothing draws it yet (an exposed window's paint).
  virtual void PresentFrame(ClientContent content) { (void)content; }
  // A tool window's frame image (blue, green, red, 255 a pixel, rows from the top) shown over
  // the whole client area in one blit, with the menu bar above it.
  virtual void PresentImage(const uint8_t* bgra, int32_t width, int32_t height) {
    (void)bgra;
    (void)width;
    (void)height;
  }
  // The pixels last presented, read back from the host (red, green, blue, alpha a pixel, rows
  // from the top); false when the host keeps none.
  virtual bool ReadPresentedPixels(std::vector<uint8_t>* rgba, int32_t* width, int32_t* height) {
    (void)rgba;
    (void)width;
    (void)height;
    return false;
  }
  // Opens a pop-up menu at the client point; the item chosen arrives as WM_COMMAND with lParam
  // kFromPopupMenu. Windows nobody sees choose nothing.
  virtual void OpenPopupMenu(const MenuBar& items, int32_t x, int32_t y) {
    (void)items;
    (void)x;
    (void)y;
  }
  // Where the strip last drew an item, in window pixels (the strip's top-left is 0, 0): the
  // command with this id, or with command 0 the pop-up with this label (system code page, as the
  // menu was built), in the bar or an open menu. False when no drawn frame showed it.
  virtual bool GetMenuItemRect(uint32_t command, std::string_view label, int32_t* left,
                               int32_t* top, int32_t* right, int32_t* bottom) {
    (void)command, (void)label, (void)left, (void)top, (void)right, (void)bottom;
    return false;
  }
  // True while the strip has taken input that no presented frame has drawn yet (its menus answer
  // a click only in a drawn frame). The main window's pump presents when no frame comes.
  virtual bool StripHasUndrawnInput() { return false; }
  // Before a host box covers the window: one that has shown no frame yet shows the black client
  // and the strip, so that the box does not sit over whatever lay behind the window.
  virtual void PresentFirstFrame() {}
  // Every menu the strip shows open closes with the next drawn frame (a box is about to cover
  // the window, and a menu drawn open behind it would look live). False when none was open.
  virtual bool CloseMenus() { return false; }
  // In full screen the strip's menus come as a menu over the picture: a title row (minimise,
  // restore, close), then the menus, their top edge at top (from -height, hidden, down to 0).
  // Its choices arrive with lParam kFromTopEdgeMenu. Drawn by the next PresentFrame.
  virtual void SetTopEdgeMenu(int32_t top, int32_t height) {
    (void)top;
    (void)height;
  }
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
