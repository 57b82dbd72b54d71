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
  if ((style & platform::WS_CHILD) != 0) return CreatePane();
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
  if (role == platform::WindowRole::kTool)
    frame = std::make_unique<platform::ToolFrame>(*handle, &DispatchWindowMessage);
  if (DispatchWindowMessage(handle, {platform::WM_CREATE, 0, 0}) == -1) {
    Destroy();
    return false;
  }
  return true;
}

bool WindowParams::CreatePane() {
  platform::ToolFrame* owner = platform::ToolFrame::Of(parent);
  if (!owner) return false;
  auto pane =
      owner->CreatePane(parent, style, x == CW_USEDEFAULT ? 0 : x, y == CW_USEDEFAULT ? 0 : y,
                        width == CW_USEDEFAULT ? 0 : width, height == CW_USEDEFAULT ? 0 : height);
  if (!pane) return false;
  platform::ToolPane* made = pane.get();
  window = std::move(pane);
  handle = made;
  WindowMap()[handle] = this;
  if (DispatchWindowMessage(handle, {platform::WM_CREATE, 0, 0}) == -1) {
    Destroy();
    return false;
  }
  if (handle != made) return handle != nullptr;
  int32_t px = 0, py = 0, w = 0, h = 0;
  made->GetPlace(&px, &py, &w, &h);
  DispatchWindowMessage(made, {platform::WM_MOVE, 0, platform::MakeLParam(px, py)});
  if (handle == made && made->GetClientSize(&w, &h))
    DispatchWindowMessage(made, {platform::WM_SIZE, 0, platform::MakeLParam(w, h)});
  return handle != nullptr;
}

void WindowParams::Destroy() {
  if (!handle) return;
  platform::Window* held = handle;
  DispatchWindowMessage(held, {platform::WM_DESTROY, 0, 0});
  WindowMap().erase(held);
  handle = nullptr;
  // The panes inside go with their parent, each through its own record.
  if (platform::ToolFrame* owner = platform::ToolFrame::Of(held)) {
    for (platform::ToolPane* child : owner->ChildrenOf(held)) {
      auto it = WindowMap().find(child);
      if (it != WindowMap().end())
        it->second->Destroy();
      else
        child->Destroy();
    }
  }
  frame.reset();
  if (!window) return;
  window->Destroy();
  window.reset();
}

WindowParams* FindWindowParams(platform::Window* window) {
  auto it = WindowMap().find(window);
  return it == WindowMap().end() ? nullptr : it->second;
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
