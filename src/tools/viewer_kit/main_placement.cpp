// Loading, fitting and saving a viewer main window's placement.
#include "tools/viewer_kit/main_placement.h"

#include "platform/win32only/registry.h"
#include "tools/kit/window_place.h"

namespace dpparts {

namespace {

// The order x, y, width, height must match the value arrays in Load and Save. These are the names
// stored in the registry, so renaming one loses the placement users already have.
const char* const kPlacementNames[4] = {"CMainWindowWindowPosX", "CMainWindowWindowPosY",
                                        "CMainWindowWindowWidth", "CMainWindowWindowHeight"};

}  // namespace

void CMainPlacement::Load(WindowPlacement* placement) const {
  win32only::CRegistry key;
  if (!key.Open(win32only::RegistryRoot::kCurrentUser, m_key)) return;
  int32_t* const values[4] = {&placement->x, &placement->y, &placement->width, &placement->height};
  for (size_t i = 0; i < 4; ++i) {
    uint32_t value = 0;
    // Each value stands alone: one that cannot be read keeps what the caller passed in.
    if (!key.ReadDword(kPlacementNames[i], &value)) continue;
    *values[i] = int32_t(value);
    if (i < 2) placement->cornerStored = true;
  }
}

bool CMainPlacement::Open(CWindow& window, const std::string& title, uint32_t style,
                          WindowPlacement placement) {
  // Forgets the previous window's placement, so Save writes nothing if this opening fails.
  m_hasNormal = false;
  const platform::DisplayRect place = dpanalysis::FitStoredPlace(
      {placement.x, placement.y, placement.width, placement.height}, placement.cornerStored);
  if (!window.cleateWindow(title, style, place.x, place.y, place.width, place.height, nullptr))
    return false;
  HWND hwnd = window.GetHwnd();
  if (!hwnd) return false;
  // Comes before Note, so the placement noted is the one after any move back onto the display.
  dpanalysis::KeepOnDisplay(hwnd);
  Note(hwnd);
  return window.GetHwnd() != nullptr;
}

void CMainPlacement::Note(HWND hwnd) {
  platform::DisplayRect place;
  // When no place can be read, the last noted one stays and is what Save will write.
  if (!dpanalysis::ReadStoredPlace(hwnd, &place)) return;
  m_normal = {place.x, place.y, place.width, place.height};
  m_hasNormal = true;
}

void CMainPlacement::Save() const {
  if (!m_hasNormal) return;
  win32only::CRegistry key;
  if (!key.Create(win32only::RegistryRoot::kCurrentUser, m_key)) return;
  const int32_t values[4] = {m_normal.x, m_normal.y, m_normal.width, m_normal.height};
  // Negative coordinates survive the trip through the unsigned value: -8 is written as 0xFFFFFFF8,
  // and the cast in Load turns it back into -8.
  for (size_t i = 0; i < 4; ++i) key.WriteDword(kPlacementNames[i], uint32_t(values[i]));
}

}  // namespace dpparts
