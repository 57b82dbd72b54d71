// Windows with a message callback over host windows, and the shared window procedure that hands
// each window's messages to its callback; modal-dialog objects with the shared dialog procedure.
//
// This folder holds the wrappers the window and tool code is written against, over the host
// services: windows with callbacks and dialogs (window.h), the DIB surface, fonts, menus and
// accelerators, timers, shared memory (file_mapping.h), the clipboard, the registry keys kept in
// $XDG_CONFIG_HOME/omrelrun/registry.ini (registry.h) and machine descriptions. Window handles are
// checked values with a generation, never raw pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/tool_frame.h"
#include "platform/host/window.h"
#include "platform/win32only/window_handle.h"

namespace platform {
struct HostServices;
}

namespace win32only {

class CWindowCallback {
 public:
  virtual int64_t OnMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) = 0;
  virtual ~CWindowCallback() = default;
};

inline constexpr int32_t CW_USEDEFAULT = int32_t(0x80000000);

// Class styles a window's record may carry; CS_DBLCLKS is the one the host honours.
inline constexpr uint32_t CS_VREDRAW = 0x0001;
inline constexpr uint32_t CS_HREDRAW = 0x0002;
inline constexpr uint32_t CS_DBLCLKS = 0x0008;

// The record behind a CWindow. A top-level window's sizes are its client area's; a pane's
// (style WS_CHILD) are its outer rectangle in the parent's client area, CW_USEDEFAULT meaning 0.
struct WindowParams {
  HWND handle = nullptr;
  std::unique_ptr<platform::Window> window;  // the host window or pane held
  std::string className;
  uint32_t classStyle = 0;  // CS_DBLCLKS: a double click's second press is WM_LBUTTONDBLCLK
  std::string title;        // system code page
  uint32_t style = platform::WS_OVERLAPPEDWINDOW;
  HWND parent = nullptr;  // a pane's parent: a tool window or another pane
  int32_t x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  int32_t width = CW_USEDEFAULT, height = CW_USEDEFAULT;
  platform::WindowRole role = platform::WindowRole::kTool;
  CWindowCallback* callback = nullptr;  // not owned
  // A top-level tool window's panes.
  std::unique_ptr<platform::ToolFrame> frame;

  // Destroys a window still held, then makes a new one and, once it exists, sends it WM_CREATE
  // (a pane also gets WM_MOVE and WM_SIZE then). A pane is made in its parent's tool window.
  // False when the host cannot make it, the parent is no tool window or one of its panes, or
  // WM_CREATE answers -1.
  bool Create(platform::HostServices& host);
  // Sends WM_DESTROY, destroys the panes inside, then the window.
  void Destroy();

 private:
  bool CreatePane();
};

// The record of a live window made through WindowParams; null for others.
WindowParams* FindWindowParams(HWND window);

class CWindow {
 public:
  CWindow() = default;
  virtual ~CWindow() { m_params.Destroy(); }
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;
  WindowParams& Params() { return m_params; }
  HWND Handle() const { return m_params.handle; }

 private:
  WindowParams m_params;
};

// The shared window procedure: the callback's answer for a live window made through
// WindowParams, 0 (the default handling) for a dead or unknown window or one without a
// callback. WM_DESTROY forgets the window (its handle dies) before its callback runs.
int64_t DispatchWindowMessage(HWND window, const platform::WindowMessage& message);
// The same for the host's side, which names windows by their objects (the tool frames).
int64_t DispatchHostWindowMessage(platform::Window* window, const platform::WindowMessage& message);
// Takes every waiting message of the window through the shared procedure; false once WM_QUIT
// has been taken.
bool PumpWindowMessages(HWND window);

// Modal dialogs' objects. The shared dialog procedure calls the operation for the message and
// answers its answer; every other message answers 0.
class CDialog {
 public:
  virtual int64_t OnInitDialog(HWND, uint64_t, int64_t) { return 1; }
  virtual int64_t OnActivate(HWND, uint64_t, int64_t) { return 0; }
  virtual int64_t OnCommand(HWND, uint64_t, int64_t) { return 0; }
  virtual int64_t OnNotify(HWND, uint64_t, int64_t) { return 0; }
  virtual int64_t OnTimer(HWND, uint64_t, int64_t) { return 0; }
  virtual int64_t OnClose(HWND, uint64_t, int64_t) { return 0; }
  virtual ~CDialog() = default;
};

inline constexpr uint32_t WM_INITDIALOG = 0x0110;
inline constexpr uint32_t WM_COMMAND = 0x0111;
inline constexpr uint32_t WM_NOTIFY = 0x004E;

int64_t DialogProcedure(CDialog* dialog, HWND window, const platform::WindowMessage& message);

}  // namespace win32only
