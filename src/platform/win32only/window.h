// Windows with a message callback over host windows, and the shared window procedure that hands
// each window's messages to its callback; modal-dialog objects with the shared dialog procedure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/tool_frame.h"
#include "platform/host/window.h"

namespace platform {
struct HostServices;
}

namespace win32only {

class CWindowCallback {
 public:
  virtual int64_t OnMessage(platform::Window* window, uint32_t message, uint64_t wParam,
                            int64_t lParam) = 0;
  virtual ~CWindowCallback() = default;
};

inline constexpr int32_t CW_USEDEFAULT = int32_t(0x80000000);

// The record behind a CWindow. A top-level window's sizes are its client area's; a pane's
// (style WS_CHILD) are its outer rectangle in the parent's client area, CW_USEDEFAULT meaning 0.
struct WindowParams {
  platform::Window* handle = nullptr;
  std::unique_ptr<platform::Window> window;  // the host window or pane held
  std::string className;
  std::string title;  // system code page
  uint32_t style = platform::WS_OVERLAPPEDWINDOW;
  platform::Window* parent = nullptr;  // a pane's parent: a tool window or another pane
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

// The record of a window made through WindowParams; null for others.
WindowParams* FindWindowParams(platform::Window* window);

class CWindow {
 public:
  CWindow() = default;
  virtual ~CWindow() { m_params.Destroy(); }
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;
  WindowParams& Params() { return m_params; }
  platform::Window* Handle() const { return m_params.handle; }

 private:
  WindowParams m_params;
};

// The shared window procedure: the callback's answer for a window made through WindowParams,
// 0 (the default handling) for an unknown window or one without a callback. WM_DESTROY forgets
// the window before its callback runs.
int64_t DispatchWindowMessage(platform::Window* window, const platform::WindowMessage& message);
// Takes every waiting message of the window through the shared procedure; false once WM_QUIT
// has been taken.
bool PumpWindowMessages(platform::Window* window);

// Modal dialogs' objects. The shared dialog procedure calls the operation for the message and
// answers its answer; every other message answers 0.
class CDialog {
 public:
  virtual int64_t OnInitDialog(platform::Window*, uint64_t, int64_t) { return 1; }
  virtual int64_t OnActivate(platform::Window*, uint64_t, int64_t) { return 0; }
  virtual int64_t OnCommand(platform::Window*, uint64_t, int64_t) { return 0; }
  virtual int64_t OnNotify(platform::Window*, uint64_t, int64_t) { return 0; }
  virtual int64_t OnTimer(platform::Window*, uint64_t, int64_t) { return 0; }
  virtual int64_t OnClose(platform::Window*, uint64_t, int64_t) { return 0; }
  virtual ~CDialog() = default;
};

inline constexpr uint32_t WM_INITDIALOG = 0x0110;
inline constexpr uint32_t WM_COMMAND = 0x0111;
inline constexpr uint32_t WM_NOTIFY = 0x004E;

int64_t DialogProcedure(CDialog* dialog, platform::Window* window,
                        const platform::WindowMessage& message);

}  // namespace win32only
