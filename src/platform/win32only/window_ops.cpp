// Operations on windows by handle over the tool frames.
#include "platform/win32only/window_ops.h"

#include <algorithm>

#include "platform/host/cursor.h"
#include "platform/win32only/window.h"

namespace win32only {

platform::ToolFrame* FrameOf(HWND handle) { return platform::ToolFrame::Of(handle.Get()); }

platform::ToolPane* PaneOf(HWND handle) {
  platform::Window* window = handle.Get();
  // A top-level tool window also has a frame, so the cast is what tells a pane from it. Callers
  // use the null answer to take their top-level path.
  return platform::ToolFrame::Of(window) ? dynamic_cast<platform::ToolPane*>(window) : nullptr;
}

bool IsWindow(HWND window) { return window.Get() != nullptr; }

bool DestroyWindow(HWND window) {
  // A window whose WM_DESTROY is being handled has no record any more, so a call from that handler
  // answers false and does not start again.
  WindowParams* params = FindWindowParams(window);
  if (!params) return false;
  params->Destroy();
  return true;
}

bool MoveWindow(HWND window, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (platform::ToolPane* pane = PaneOf(window)) {
    // A pane moves within its parent's client area; other windows go through SetWindowRect below.
    pane->Move(x, y, width, height);
    return true;
  }
  if (!IsWindow(window)) return false;
  return window->SetWindowRect(x, y, width, height);
}

bool ShowWindow(HWND window, int command) {
  if (!IsWindow(window)) return false;
  // Read before Show, as the answer is the earlier state, not whether the call worked.
  const bool was = IsWindowVisible(window);
  window->Show(command == SW_HIDE ? platform::WindowVisibility::kHidden
                                  : platform::WindowVisibility::kShown);
  return was;
}

bool IsWindowVisible(HWND window) {
  if (platform::ToolPane* pane = PaneOf(window)) return pane->IsVisible();
  return IsWindow(window);
}

bool InvalidateRect(HWND window) {
  // The pane must be tried first: FrameOf also finds a frame for a pane, and the branch below
  // would then invalidate the root instead.
  if (platform::ToolPane* pane = PaneOf(window)) {
    pane->Invalidate();
    return true;
  }
  if (platform::ToolFrame* frame = FrameOf(window)) {
    frame->InvalidateRoot();
    return true;
  }
  return false;
}

bool UpdateWindow(HWND window) {
  platform::ToolFrame* frame = FrameOf(window);
  if (!frame) return false;
  frame->Update(window.Get());
  return true;
}

bool GetClientRect(HWND window, RECT* rect) {
  int32_t w = 0, h = 0;
  // The rectangle is written only after every check has passed, so a failed call leaves it as it
  // was.
  if (!rect || !IsWindow(window) || !window->GetClientSize(&w, &h)) return false;
  *rect = {0, 0, w, h};
  return true;
}

bool GetWindowRect(HWND window, RECT* rect) {
  if (!rect || !IsWindow(window)) return false;
  return window->GetWindowRect(&rect->left, &rect->top, &rect->right, &rect->bottom);
}

bool GetCursorClientPos(HWND window, int32_t* x, int32_t* y) {
  return IsWindow(window) && window->GetCursorPos(x, y);
}

HWND GetParent(HWND window) {
  platform::ToolPane* pane = PaneOf(window);
  // The parent is turned back into a handle through the table, so one that is not listed there
  // gives null, as a top-level window does.
  return pane ? WindowTable::Find(pane->Parent()) : nullptr;
}

HWND SetFocus(HWND window) {
  platform::ToolFrame* frame = FrameOf(window);
  if (!frame) return nullptr;
  // The old focus has to be read before it is replaced. It comes back as null when nothing in the
  // frame had the focus.
  const HWND old = WindowTable::Find(frame->Focus());
  frame->SetFocus(window.Get());
  return old;
}

HWND GetFocus(HWND inWindow) {
  platform::ToolFrame* frame = FrameOf(inWindow);
  return frame ? WindowTable::Find(frame->Focus()) : nullptr;
}

void SetCapture(HWND window) {
  if (platform::ToolFrame* frame = FrameOf(window)) frame->SetCapture(window.Get());
}

void ReleaseCapture(HWND window) {
  platform::ToolFrame* frame = FrameOf(window);
  // The window only selects the frame: the capture is released whichever window of that frame
  // holds it.
  if (frame && frame->Capture()) frame->SetCapture(nullptr);
}

int32_t DesktopWidth(HWND window) {
  platform::ToolFrame* frame = FrameOf(window);
  platform::DisplayMetrics metrics;
  // The metrics come from the frame's top-level window, so a pane gives the same width as the
  // window around it.
  if (frame && frame->Top().GetDisplayMetrics(&metrics)) return metrics.screen.width;
  return 0;
}

int64_t SendMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
  // The callback runs before this returns and its answer is passed on, while PostMessage leaves
  // the message with the window for a later pump.
  return DispatchWindowMessage(window, {message, wParam, lParam});
}

bool PostMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
  if (!IsWindow(window)) return false;
  window->PostMessage({message, wParam, lParam});
  return true;
}

int64_t DefWindowProc(HWND window, uint32_t message, uint64_t, int64_t) {
  // Closing destroys the window unless a handler keeps WM_CLOSE from reaching here. Other messages
  // need no default work.
  if (message == platform::WM_CLOSE) DestroyWindow(window);
  return 0;
}

int32_t SetScrollInfo(HWND window, int bar, const SCROLLINFO& info) {
  platform::ToolPane* pane = PaneOf(window);
  if (!pane) return 0;
  // Starting from the pane's present values keeps whatever the mask leaves out: with SIF_POS alone
  // and pos = 40, range and page stay as they were.
  platform::ScrollInfo s = pane->GetScrollInfo(bar);
  if (info.mask & SIF_RANGE) {
    s.min = info.min;
    s.max = info.max;
  }
  // The page is unsigned here but signed in the pane, so 0xFFFFFFFF becomes 0x7FFFFFFF and not -1.
  if (info.mask & SIF_PAGE) s.page = int32_t(std::min<uint32_t>(info.page, 0x7FFFFFFF));
  if (info.mask & SIF_POS) s.pos = info.pos;
  pane->SetScrollInfo(bar, s);
  // Read back from the pane, so the caller gets the position it holds now, which may differ from
  // the one asked for.
  return pane->GetScrollInfo(bar).pos;
}

bool GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
  platform::ToolPane* pane = PaneOf(window);
  if (!pane || !info) return false;
  const platform::ScrollInfo s = pane->GetScrollInfo(bar);
  info->min = s.min;
  info->max = s.max;
  // A negative page becomes 0; a plain cast would turn -1 into 4294967295.
  info->page = uint32_t(std::max(s.page, 0));
  info->pos = s.pos;
  info->trackPos = s.trackPos;
  return true;
}

void SetCursor(SystemCursor cursor) {
  // Indexed by the value of SystemCursor, so the order must follow that enum and a new cursor
  // needs an entry here. The index is not checked, so values must lie between 0 and 4.
  static constexpr platform::CursorShape kShapes[] = {
      platform::CursorShape::kArrow, platform::CursorShape::kIBeam, platform::CursorShape::kSizeWE,
      platform::CursorShape::kSizeNS, platform::CursorShape::kSizeNWSE};
  platform::SetCursorShape(kShapes[int(cursor)]);
}

// The surface points at pixels that belong to the pane or the frame, so it must not be used after
// they are gone. The pane is tried first, since a pane's window has a frame as well and would
// otherwise get the root's pixels.
CWindowSurface::CWindowSurface(HWND window) {
  if (platform::ToolPane* pane = PaneOf(window))
    m_image = &pane->Pixels();
  else if (platform::ToolFrame* frame = FrameOf(window))
    m_image = &frame->RootPixels();
}

}  // namespace win32only
