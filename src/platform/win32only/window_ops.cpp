// Operations on windows by handle over the tool frames.
#include "platform/win32only/window_ops.h"

#include <algorithm>

#include "platform/host/cursor.h"
#include "platform/win32only/window.h"

namespace win32only {

namespace {

platform::ToolPane* AsPane(platform::Window* window) {
  return platform::ToolFrame::Of(window) ? dynamic_cast<platform::ToolPane*>(window) : nullptr;
}

}  // namespace

bool IsWindow(platform::Window* window) {
  return window && (FindWindowParams(window) || platform::ToolFrame::Of(window));
}

bool DestroyWindow(platform::Window* window) {
  WindowParams* params = window ? FindWindowParams(window) : nullptr;
  if (!params) return false;
  params->Destroy();
  return true;
}

bool MoveWindow(platform::Window* window, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (platform::ToolPane* pane = AsPane(window)) {
    pane->Move(x, y, width, height);
    return true;
  }
  if (!IsWindow(window)) return false;
  return window->SetWindowRect(x, y, width, height);
}

bool ShowWindow(platform::Window* window, int command) {
  if (!IsWindow(window)) return false;
  const bool was = IsWindowVisible(window);
  window->Show(command == SW_HIDE ? platform::WindowVisibility::kHidden
                                  : platform::WindowVisibility::kShown);
  return was;
}

bool IsWindowVisible(platform::Window* window) {
  if (platform::ToolPane* pane = AsPane(window)) return pane->IsVisible();
  return IsWindow(window);
}

bool InvalidateRect(platform::Window* window) {
  if (platform::ToolPane* pane = AsPane(window)) {
    pane->Invalidate();
    return true;
  }
  if (platform::ToolFrame* frame = platform::ToolFrame::Of(window)) {
    frame->InvalidateRoot();
    return true;
  }
  return false;
}

bool UpdateWindow(platform::Window* window) {
  platform::ToolFrame* frame = platform::ToolFrame::Of(window);
  if (!frame) return false;
  frame->Update(window);
  return true;
}

bool GetClientRect(platform::Window* window, RECT* rect) {
  int32_t w = 0, h = 0;
  if (!rect || !IsWindow(window) || !window->GetClientSize(&w, &h)) return false;
  *rect = {0, 0, w, h};
  return true;
}

bool GetWindowRect(platform::Window* window, RECT* rect) {
  if (!rect || !IsWindow(window)) return false;
  return window->GetWindowRect(&rect->left, &rect->top, &rect->right, &rect->bottom);
}

bool GetCursorClientPos(platform::Window* window, int32_t* x, int32_t* y) {
  return IsWindow(window) && window->GetCursorPos(x, y);
}

platform::Window* GetParent(platform::Window* window) {
  platform::ToolPane* pane = AsPane(window);
  return pane ? pane->Parent() : nullptr;
}

platform::Window* SetFocus(platform::Window* window) {
  platform::ToolFrame* frame = platform::ToolFrame::Of(window);
  if (!frame) return nullptr;
  platform::Window* old = frame->Focus();
  frame->SetFocus(window);
  return old;
}

platform::Window* GetFocus(platform::Window* inWindow) {
  platform::ToolFrame* frame = platform::ToolFrame::Of(inWindow);
  return frame ? frame->Focus() : nullptr;
}

void SetCapture(platform::Window* window) {
  if (platform::ToolFrame* frame = platform::ToolFrame::Of(window)) frame->SetCapture(window);
}

void ReleaseCapture(platform::Window* window) {
  platform::ToolFrame* frame = platform::ToolFrame::Of(window);
  if (frame && frame->Capture()) frame->SetCapture(nullptr);
}

int32_t DesktopWidth(platform::Window* window) {
  platform::ToolFrame* frame = platform::ToolFrame::Of(window);
  platform::DisplayMetrics metrics;
  if (frame && frame->Top().GetDisplayMetrics(&metrics)) return metrics.screen.width;
  return 0;
}

int64_t SendMessage(platform::Window* window, uint32_t message, uint64_t wParam, int64_t lParam) {
  return window ? DispatchWindowMessage(window, {message, wParam, lParam}) : 0;
}

bool PostMessage(platform::Window* window, uint32_t message, uint64_t wParam, int64_t lParam) {
  if (!IsWindow(window)) return false;
  window->PostMessage({message, wParam, lParam});
  return true;
}

int64_t DefWindowProc(platform::Window* window, uint32_t message, uint64_t, int64_t) {
  if (message == platform::WM_CLOSE) DestroyWindow(window);
  return 0;
}

int32_t SetScrollInfo(platform::Window* window, int bar, const SCROLLINFO& info) {
  platform::ToolPane* pane = AsPane(window);
  if (!pane) return 0;
  platform::ScrollInfo s = pane->GetScrollInfo(bar);
  if (info.mask & SIF_RANGE) {
    s.min = info.min;
    s.max = info.max;
  }
  if (info.mask & SIF_PAGE) s.page = int32_t(std::min<uint32_t>(info.page, 0x7FFFFFFF));
  if (info.mask & SIF_POS) s.pos = info.pos;
  pane->SetScrollInfo(bar, s);
  return pane->GetScrollInfo(bar).pos;
}

bool GetScrollInfo(platform::Window* window, int bar, SCROLLINFO* info) {
  platform::ToolPane* pane = AsPane(window);
  if (!pane || !info) return false;
  const platform::ScrollInfo s = pane->GetScrollInfo(bar);
  info->min = s.min;
  info->max = s.max;
  info->page = uint32_t(std::max(s.page, 0));
  info->pos = s.pos;
  info->trackPos = s.trackPos;
  return true;
}

void SetCursor(SystemCursor cursor) {
  static constexpr platform::CursorShape kShapes[] = {
      platform::CursorShape::kArrow, platform::CursorShape::kIBeam, platform::CursorShape::kSizeWE,
      platform::CursorShape::kSizeNS, platform::CursorShape::kSizeNWSE};
  platform::SetCursorShape(kShapes[int(cursor)]);
}

CWindowSurface::CWindowSurface(platform::Window* window) {
  if (platform::ToolPane* pane = AsPane(window))
    m_image = &pane->Pixels();
  else if (platform::ToolFrame* frame = platform::ToolFrame::Of(window))
    m_image = &frame->RootPixels();
}

}  // namespace win32only
