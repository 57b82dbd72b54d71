// Loading, fitting and saving a viewer main window's placement.
#include "tools/viewer_kit/main_placement.h"

#include <algorithm>

#include "platform/win32only/registry.h"
#include "tools/kit/window_place.h"

namespace dpparts {

namespace {

const char* const kPlacementNames[4] = {"CMainWindowWindowPosX", "CMainWindowWindowPosY",
                                        "CMainWindowWindowWidth", "CMainWindowWindowHeight"};

void KeepOnDisplay(HWND hwnd) {
  platform::DisplayMetrics metrics;
  win32only::RECT outer;
  if (!hwnd->GetDisplayMetrics(&metrics) || !win32only::GetWindowRect(hwnd, &outer)) return;
  const platform::DisplayRect& area =
      metrics.virtualScreen.width > 0 ? metrics.virtualScreen : metrics.screen;
  const platform::DisplayRect made{outer.left, outer.top, outer.right - outer.left,
                                   outer.bottom - outer.top};
  const platform::DisplayRect fitted = dpanalysis::FitRectToArea(made, area);
  if (fitted.x != made.x || fitted.y != made.y || fitted.width != made.width ||
      fitted.height != made.height)
    hwnd->SetWindowRect(fitted.x, fitted.y, fitted.width, fitted.height);
}

}  // namespace

void CMainPlacement::Load(WindowPlacement* placement) const {
  win32only::CRegistry key;
  if (!key.Open(win32only::RegistryRoot::kCurrentUser, m_key)) return;
  int32_t* const values[4] = {&placement->x, &placement->y, &placement->width, &placement->height};
  for (size_t i = 0; i < 4; ++i) {
    uint32_t value = 0;
    if (key.ReadDword(kPlacementNames[i], &value)) *values[i] = int32_t(value);
  }
}

bool CMainPlacement::Open(CWindow& window, const std::string& title, uint32_t style,
                          WindowPlacement placement) {
  m_hasNormal = false;
  // The least size here, the display once the window exists.
  const int32_t width = std::max(placement.width, dpanalysis::kLeastWindowWidth);
  const int32_t height = std::max(placement.height, dpanalysis::kLeastWindowHeight);
  if (!window.cleateWindow(title, style, placement.x, placement.y, width, height, nullptr))
    return false;
  HWND hwnd = window.GetHwnd();
  if (!hwnd) return false;
  KeepOnDisplay(hwnd);
  Note(hwnd);
  return window.GetHwnd() != nullptr;
}

void CMainPlacement::Note(HWND hwnd) {
  if (!hwnd || hwnd->IsMaximized() || hwnd->IsMinimized()) return;
  win32only::RECT outer;
  int32_t w = 0, h = 0;
  if (!win32only::GetWindowRect(hwnd, &outer) || !hwnd->GetClientSize(&w, &h)) return;
  m_normal = {outer.left, outer.top, w, h};
  m_hasNormal = true;
}

void CMainPlacement::Save() const {
  if (!m_hasNormal) return;
  win32only::CRegistry key;
  if (!key.Create(win32only::RegistryRoot::kCurrentUser, m_key)) return;
  const int32_t values[4] = {m_normal.x, m_normal.y, m_normal.width, m_normal.height};
  for (size_t i = 0; i < 4; ++i) key.WriteDword(kPlacementNames[i], uint32_t(values[i]));
}

}  // namespace dpparts
