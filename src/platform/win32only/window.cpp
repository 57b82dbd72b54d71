// The window records, the shared window map and the shared procedures.
#include "platform/win32only/window.h"

#include <map>

#include "platform/host/host_services.h"

namespace win32only {

namespace {

// Windows are made and used on the main thread.
std::map<platform::Window*, WindowParams*>& WindowMap() {
  static std::map<platform::Window*, WindowParams*> s_map;
  return s_map;
}

}  // namespace

bool WindowParams::Create(platform::HostServices& host) {
  Destroy();
  window = role == platform::WindowRole::kMain ? host.windows->CreateMainWindow()
                                               : host.toolWindows->CreateToolWindow();
  platform::WindowParams params;
  params.title = title;
  params.clientWidth = width == CW_USEDEFAULT ? 640 : width;
  params.clientHeight = height == CW_USEDEFAULT ? 480 : height;
  params.placed = x != CW_USEDEFAULT && y != CW_USEDEFAULT;
  params.x = params.placed ? x : 0;
  params.y = params.placed ? y : 0;
  if (!window || !window->Create(params)) {
    window.reset();
    return false;
  }
  handle = window.get();
  WindowMap()[handle] = this;
  DispatchWindowMessage(handle, {platform::WM_CREATE, 0, 0});
  return true;
}

void WindowParams::Destroy() {
  if (!handle) return;
  platform::Window* held = handle;
  DispatchWindowMessage(held, {platform::WM_DESTROY, 0, 0});
  WindowMap().erase(held);
  handle = nullptr;
  window->Destroy();
  window.reset();
}

int64_t DispatchWindowMessage(platform::Window* window, const platform::WindowMessage& message) {
  auto it = WindowMap().find(window);
  if (it == WindowMap().end()) return 0;
  WindowParams* params = it->second;
  if (message.message == platform::WM_DESTROY) {
    WindowMap().erase(it);
    params->handle = nullptr;
  }
  if (!params->callback) return 0;
  return params->callback->OnMessage(window, message.message, message.wParam, message.lParam);
}

bool PumpWindowMessages(platform::Window* window) {
  platform::WindowMessage message;
  while (window && window->PeekMessage(&message)) {
    if (message.message == platform::WM_QUIT) return false;
    DispatchWindowMessage(window, message);
  }
  return true;
}

int64_t DialogProcedure(CDialog* dialog, platform::Window* window,
                        const platform::WindowMessage& m) {
  if (!dialog) return 0;
  switch (m.message) {
    case WM_INITDIALOG:
      return dialog->OnInitDialog(window, m.wParam, m.lParam);
    case platform::WM_ACTIVATE:
      return dialog->OnActivate(window, m.wParam, m.lParam);
    case platform::WM_CLOSE:
      return dialog->OnClose(window, m.wParam, m.lParam);
    case WM_NOTIFY:
      return dialog->OnNotify(window, m.wParam, m.lParam);
    case WM_COMMAND:
      return dialog->OnCommand(window, m.wParam, m.lParam);
    case platform::WM_TIMER:
      return dialog->OnTimer(window, m.wParam, m.lParam);
    default:
      return 0;
  }
}

}  // namespace win32only
