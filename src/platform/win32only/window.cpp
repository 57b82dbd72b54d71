// The window records, the shared window map and the shared procedures.
#include "platform/win32only/window.h"

#include "platform/host/host_services.h"

namespace win32only {

bool WindowParams::Create(platform::HostServices& host) {
  // A record holds one window at a time; without a live handle this returns at once.
  Destroy();
  if ((style & platform::WS_CHILD) != 0) return CreatePane();
  window = role == platform::WindowRole::kMain ? host.windows->CreateMainWindow()
                                               : host.toolWindows->CreateToolWindow();
  platform::WindowParams params;
  params.title = title;
  params.clientWidth = width == CW_USEDEFAULT ? 640 : width;
  params.clientHeight = height == CW_USEDEFAULT ? 480 : height;
  // A position counts only when both coordinates are given: x = 50 with y left at the default
  // sends placed = false and 0, 0. Width and height fall back separately.
  params.placed = x != CW_USEDEFAULT && y != CW_USEDEFAULT;
  params.x = params.placed ? x : 0;
  params.y = params.placed ? y : 0;
  if (!window || !window->Create(params)) {
    window.reset();
    return false;
  }
  // The table entry must exist before WM_CREATE, because dispatching finds the record and its
  // callback through the handle.
  handle = WindowTable::Add(window.get(), this);
  if (role == platform::WindowRole::kTool) {
    // Made before WM_CREATE is sent, so that the handler can already create panes inside this
    // window; CreatePane looks up the parent's frame. Messages from the frame come back through
    // the dispatcher given here.
    frame = std::make_unique<platform::ToolFrame>(*window, &DispatchHostWindowMessage);
    frame->SetDoubleClicks(window.get(), (classStyle & CS_DBLCLKS) != 0);
  }
  // The refusal goes through the full Destroy, so the callback that answered -1 still gets
  // WM_DESTROY.
  if (DispatchWindowMessage(handle, {platform::WM_CREATE, 0, 0}) == -1) {
    Destroy();
    return false;
  }
  return true;
}

bool WindowParams::CreatePane() {
  platform::ToolFrame* owner = platform::ToolFrame::Of(parent.Get());
  if (!owner) return false;
  auto pane =
      owner->CreatePane(parent.Get(), style, x == CW_USEDEFAULT ? 0 : x, y == CW_USEDEFAULT ? 0 : y,
                        width == CW_USEDEFAULT ? 0 : width, height == CW_USEDEFAULT ? 0 : height);
  if (!pane) return false;
  platform::ToolPane* made = pane.get();
  owner->SetDoubleClicks(made, (classStyle & CS_DBLCLKS) != 0);
  window = std::move(pane);
  handle = WindowTable::Add(made, this);
  // Handlers may destroy this record's window or create another in it. The copy lets the code
  // below notice that, since the pane that made points to would then be gone.
  const HWND madeHandle = handle;
  if (DispatchWindowMessage(handle, {platform::WM_CREATE, 0, 0}) == -1) {
    Destroy();
    return false;
  }
  // The handler replaced or destroyed the pane, so made must not be used; the answer is whether
  // the record holds a window now.
  if (handle != madeHandle) return bool(handle);
  int32_t px = 0, py = 0, w = 0, h = 0;
  made->GetPlace(&px, &py, &w, &h);
  DispatchWindowMessage(madeHandle, {platform::WM_MOVE, 0, platform::MakeLParam(px, py)});
  // Checked again because the WM_MOVE handler can destroy the pane too. The client size overwrites
  // the outer size in w and h before WM_SIZE is packed.
  if (handle == madeHandle && made->GetClientSize(&w, &h))
    DispatchWindowMessage(madeHandle, {platform::WM_SIZE, 0, platform::MakeLParam(w, h)});
  return bool(handle);
}

void WindowParams::Destroy() {
  if (!handle) return;
  // Dispatching WM_DESTROY clears the member and kills the handle, so both the handle and the
  // window's address are taken beforehand.
  const HWND held = handle;
  platform::Window* heldWindow = held.Get();
  DispatchWindowMessage(held, {platform::WM_DESTROY, 0, 0});
  // Does nothing when the dispatch has already removed the entry; a dead handle is ignored.
  WindowTable::Remove(held);
  handle = nullptr;
  // The panes inside go with their parent, each through its own record.
  if (platform::ToolFrame* owner = heldWindow ? platform::ToolFrame::Of(heldWindow) : nullptr) {
    // Runs after this window's own WM_DESTROY, so a parent hears of the end before its panes. A
    // child with a record goes through that record, which owns the pane and may have children of
    // its own; one without is destroyed directly.
    for (platform::ToolPane* child : owner->ChildrenOf(heldWindow)) {
      if (WindowParams* record = WindowTable::ParamsOf(WindowTable::Find(child)))
        record->Destroy();
      else
        child->Destroy();
    }
  }
  // The frame was built on the window, so it has to go first.
  frame.reset();
  if (!window) return;
  window->Destroy();
  window.reset();
}

WindowParams* FindWindowParams(HWND window) { return WindowTable::ParamsOf(window); }

int64_t DispatchWindowMessage(HWND window, const platform::WindowMessage& message) {
  WindowParams* params = WindowTable::ParamsOf(window);
  if (!params) return 0;
  CWindowCallback* callback = params->callback;
  if (message.message != platform::WM_DESTROY)
    return callback ? callback->OnMessage(window, message.message, message.wParam, message.lParam)
                    : 0;
  // The handle names the window until its handler is done, as it does on Windows; the handler
  // cannot reach the record again (no second WM_DESTROY).
  WindowTable::Orphan(window);
  // A nested Destroy from the handler finds no handle and returns, so the teardown runs once. The
  // record is not touched after the callback starts.
  params->handle = nullptr;
  const int64_t answer =
      callback ? callback->OnMessage(window, message.message, message.wParam, message.lParam) : 0;
  WindowTable::Remove(window);
  return answer;
}

int64_t DispatchHostWindowMessage(platform::Window* window,
                                  const platform::WindowMessage& message) {
  return DispatchWindowMessage(WindowTable::Find(window), message);
}

bool PumpWindowMessages(HWND window) {
  platform::WindowMessage message;
  // The window is looked up again each round, because the message just dispatched may have
  // destroyed it.
  while (window.Get() && window->PeekMessage(&message)) {
    // Messages behind WM_QUIT stay in the queue.
    if (message.message == platform::WM_QUIT) return false;
    DispatchWindowMessage(window, message);
  }
  return true;
}

int64_t DialogProcedure(CDialog* dialog, HWND window, const platform::WindowMessage& m) {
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
