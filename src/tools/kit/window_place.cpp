// Stored tool-window places: fitted before and after the window is made, read back to store.
#include "tools/kit/window_place.h"

#include <algorithm>

#include "platform/host/host_services.h"
#include "platform/host/tool_window.h"
#include "platform/win32only/window.h"
#include "platform/win32only/window_ops.h"

namespace dpanalysis {

namespace {

// The screens' union where it is known, else the one screen.
const platform::DisplayRect& ScreensOf(const platform::DisplayMetrics& metrics) {
  return metrics.virtualScreen.width > 0 ? metrics.virtualScreen : metrics.screen;
}

}  // namespace

platform::DisplayRect FitRectToArea(platform::DisplayRect rect, const platform::DisplayRect& area) {
  rect.width = std::max(rect.width, kLeastWindowWidth);
  rect.height = std::max(rect.height, kLeastWindowHeight);
  if (area.width <= 0 || area.height <= 0) return rect;
  rect.width = std::min(rect.width, std::max(area.width, kLeastWindowWidth));
  rect.height = std::min(rect.height, std::max(area.height, kLeastWindowHeight));
  // 64-bit sums: a stored x near INT32_MAX must not wrap.
  const int64_t right = int64_t(area.x) + area.width - rect.width;
  const int64_t bottom = int64_t(area.y) + area.height - rect.height;
  rect.x = int32_t(std::clamp<int64_t>(rect.x, area.x, std::max<int64_t>(right, area.x)));
  rect.y = int32_t(std::clamp<int64_t>(rect.y, area.y, std::max<int64_t>(bottom, area.y)));
  return rect;
}

platform::DisplayRect FitStoredPlace(platform::DisplayRect place) {
  platform::DisplayMetrics metrics;
  platform::HostServices* host = platform::ProcessHostServices();
  if (!host || !host->toolWindows || !host->toolWindows->GetDisplayMetrics(&metrics)) metrics = {};
  const platform::DisplayRect& usable = metrics.usable.width > 0 ? metrics.usable : metrics.screen;
  const platform::DisplayRect size = FitRectToArea({0, 0, place.width, place.height}, usable);
  const bool placed = place.x != win32only::CW_USEDEFAULT && place.y != win32only::CW_USEDEFAULT;
  if (!placed) return {place.x, place.y, size.width, size.height};
  const platform::DisplayRect fitted =
      FitRectToArea({place.x, place.y, size.width, size.height}, ScreensOf(metrics));
  return {fitted.x, fitted.y, size.width, size.height};
}

void KeepOnDisplay(win32only::HWND window) {
  platform::DisplayMetrics metrics;
  win32only::RECT outer;
  if (!window->GetDisplayMetrics(&metrics) || !win32only::GetWindowRect(window, &outer)) return;
  const platform::DisplayRect made{outer.left, outer.top, outer.right - outer.left,
                                   outer.bottom - outer.top};
  const platform::DisplayRect fitted = FitRectToArea(made, ScreensOf(metrics));
  if (fitted.x != made.x || fitted.y != made.y || fitted.width != made.width ||
      fitted.height != made.height)
    window->SetWindowRect(fitted.x, fitted.y, fitted.width, fitted.height);
}

bool ReadStoredPlace(win32only::HWND window, platform::DisplayRect* place) {
  if (!window.Get() || window->IsMaximized() || window->IsMinimized()) return false;
  win32only::RECT outer;
  int32_t frameLeft = 0, frameTop = 0, width = 0, height = 0;
  if (!win32only::GetWindowRect(window, &outer) || !window->GetClientSize(&width, &height))
    return false;
  window->GetFrameExtents(&frameLeft, &frameTop);
  *place = {outer.left - frameLeft, outer.top - frameTop, width, height};
  return true;
}

}  // namespace dpanalysis
