// Stored tool-window places: fitted before and after the window is made, read back to store.
#include "tools/kit/window_place.h"

#include <algorithm>
#include <cstdlib>

#include "platform/host/host_services.h"
#include "platform/host/tool_window.h"
#include "platform/win32only/window.h"
#include "platform/win32only/window_ops.h"

namespace dpanalysis {

namespace {

// The screens' union where it is known, else the one screen.
const platform::DisplayRect& ScreensOf(const platform::DisplayMetrics& metrics) {
  // The result refers into metrics, so the caller must keep that object alive while using it. A
  // union width of 0 counts as unknown.
  return metrics.virtualScreen.width > 0 ? metrics.virtualScreen : metrics.screen;
}

}  // namespace

// Raises the size to the least size first, so a damaged zero or negative side is repaired even
// when the area is unknown, then caps it to the area and moves the corner last, since the corner's
// limits depend on the final size. In an area from 0 to 1920, a 400 wide window at x 1800 moves to
// 1520.
platform::DisplayRect FitRectToArea(platform::DisplayRect rect, const platform::DisplayRect& area) {
  rect.width = std::max(rect.width, kLeastWindowWidth);
  rect.height = std::max(rect.height, kLeastWindowHeight);
  if (area.width <= 0 || area.height <= 0) return rect;
  rect.width = std::min(rect.width, std::max(area.width, kLeastWindowWidth));
  rect.height = std::min(rect.height, std::max(area.height, kLeastWindowHeight));
  // 64-bit sums: a stored x near INT32_MAX must not wrap.
  const int64_t right = int64_t(area.x) + area.width - rect.width;
  const int64_t bottom = int64_t(area.y) + area.height - rect.height;
  // In an area narrower than the least width, right falls below area.x; the inner max keeps the
  // clamp's bounds in order, and the window then starts at the area's left edge and overhangs on
  // the right.
  rect.x = int32_t(std::clamp<int64_t>(rect.x, area.x, std::max<int64_t>(right, area.x)));
  rect.y = int32_t(std::clamp<int64_t>(rect.y, area.y, std::max<int64_t>(bottom, area.y)));
  return rect;
}

// Works in three steps: picks an area, sets the corner inside it, then cascades away from the
// windows already open. Sizes compared with the least size are client sizes, while positions use
// the outer size with the frame added. place is written only on success.
bool PlaceClearOfMenus(int32_t width, int32_t height, const platform::MainMenuPlace& main,
                       const platform::DisplayRect& usable, platform::DisplayRect* place,
                       const std::vector<platform::DisplayRect>& open) {
  const int32_t frameWidth = main.frameLeft + main.frameRight;
  const int32_t frameHeight = main.frameTop + main.frameBottom;
  const int64_t left = usable.x, top = usable.y;
  const int64_t right = left + usable.width, bottom = top + usable.height;
  const int64_t gameLeft = main.window.x, gameTop = main.window.y;
  const int64_t gameRight = gameLeft + main.window.width;
  const int64_t gameBottom = gameTop + main.window.height;
  const int64_t menusBottom = int64_t(main.menus.y) + main.menus.height;
  struct Area {
    int64_t left, top, right, bottom;
    bool nearRight;  // the window goes to the area's right edge, next to the game
  };
  // In order of preference; an area outside the usable one comes out empty.
  const Area areas[] = {
      {std::max(gameRight, left), top, right, bottom, false},
      {left, top, std::min(gameLeft, right), bottom, true},
      {left, std::max(gameBottom, top), right, bottom, false},
      {left, std::max(menusBottom, top), right, bottom, false},
  };
  const Area* chosen = nullptr;
  int64_t chosenWidth = 0, chosenHeight = 0;
  for (const Area& area : areas) {
    // The frame comes off the area first, so w and h are the client size that fits. With 640 free
    // pixels and 16 of frame, a request for 800 gives 624. An empty area gives a negative value
    // and is skipped by the next test.
    const int64_t w = std::min<int64_t>(width, area.right - area.left - frameWidth);
    const int64_t h = std::min<int64_t>(height, area.bottom - area.top - frameHeight);
    if (w < kLeastWindowWidth || h < kLeastWindowHeight) continue;
    // The first area that takes the whole window ends the search, which makes the array's order
    // the preference.
    if (w == width && h == height) {
      chosen = &area, chosenWidth = w, chosenHeight = h;
      break;
    }
    // Otherwise the largest client surface wins; the strict comparison leaves a tie with the
    // earlier area.
    if (!chosen || w * h > chosenWidth * chosenHeight)
      chosen = &area, chosenWidth = w, chosenHeight = h;
  }
  if (!chosen) return false;
  int64_t outerWidth = chosenWidth + frameWidth, outerHeight = chosenHeight + frameHeight;
  // Level with the game's top (beside it) or its left edge (below it), inside the area.
  int64_t x = chosen->nearRight ? chosen->right - outerWidth
                                : std::clamp(gameLeft, chosen->left, chosen->right - outerWidth);
  // The chosen size plus frame never exceeds the area, so the upper bound here cannot fall below
  // the lower one.
  int64_t y = std::clamp(std::max(gameTop, chosen->top), chosen->top, chosen->bottom - outerHeight);
  // Away from the corners of the tools shown: a step down and away from the game each time; what
  // passes the area's edge comes off the window's size.
  auto taken = [&] {
    // Reads x and y by reference, so each call tests the corner as last moved. Corners clash only
    // when both distances are under 24: after a step from (1280, 100) to (1304, 124), a window at
    // the old corner no longer counts.
    return std::any_of(open.begin(), open.end(), [&](const platform::DisplayRect& r) {
      return std::abs(int64_t(r.x) - x) < kCascadeStep && std::abs(int64_t(r.y) - y) < kCascadeStep;
    });
  };
  // The step limit bounds the loop whatever the open rectangles are.
  for (size_t step = 0; step <= open.size() && taken(); ++step) {
    const int64_t nextX = chosen->nearRight ? x - kCascadeStep : x + kCascadeStep;
    const int64_t nextY = y + kCascadeStep;
    // For a window next to the game's left side, x moves left. With the area's edge at 0, x 10 and
    // outer width 500, nextX is -14, overX 14, and the window ends at x 0 with width 486, so its
    // right edge still moved 24 away from the game.
    const int64_t overX = chosen->nearRight
                              ? std::max<int64_t>(chosen->left - nextX, 0)
                              : std::max<int64_t>(nextX + outerWidth - chosen->right, 0);
    const int64_t overY = std::max<int64_t>(nextY + outerHeight - chosen->bottom, 0);
    // Tested before anything is changed, so stopping here keeps the last valid corner and size,
    // even if that corner is still taken.
    if (chosenWidth - overX < kLeastWindowWidth || chosenHeight - overY < kLeastWindowHeight) break;
    chosenWidth -= overX, chosenHeight -= overY;
    outerWidth -= overX, outerHeight -= overY;
    x = chosen->nearRight ? nextX + overX : nextX;
    y = nextY;
  }
  *place = {int32_t(x), int32_t(y), int32_t(chosenWidth), int32_t(chosenHeight)};
  return true;
}

namespace {

// A failed query resets the metrics to their defaults, so callers never see a half-filled answer.
platform::DisplayMetrics HostDisplay() {
  platform::DisplayMetrics metrics;
  platform::HostServices* host = platform::ProcessHostServices();
  if (!host || !host->toolWindows || !host->toolWindows->GetDisplayMetrics(&metrics)) metrics = {};
  return metrics;
}

const platform::DisplayRect& UsableOf(const platform::DisplayMetrics& metrics) {
  return metrics.usable.width > 0 ? metrics.usable : metrics.screen;
}

}  // namespace

bool PlaceClearOfGameMenus(int32_t width, int32_t height, platform::DisplayRect* place) {
  platform::HostServices* host = platform::ProcessHostServices();
  platform::MainMenuPlace main;
  if (!host || !host->toolWindows || !host->toolWindows->GetMainMenuPlace(&main)) return false;
  std::vector<platform::DisplayRect> open;
  host->toolWindows->GetShownToolPlaces(&open);
  // The temporary metrics live until this full expression ends, which covers the reference
  // UsableOf returns into them; keeping that reference in a variable would leave it dangling.
  return PlaceClearOfMenus(width, height, main, UsableOf(HostDisplay()), place, open);
}

platform::DisplayRect FitStoredPlace(platform::DisplayRect place, bool cornerStored) {
  const platform::DisplayMetrics metrics = HostDisplay();
  const platform::DisplayRect& usable = UsableOf(metrics);
  // Only the size is wanted here, so the corner is given as 0, 0 and a CW_USEDEFAULT marker stays
  // out of the arithmetic.
  const platform::DisplayRect size = FitRectToArea({0, 0, place.width, place.height}, usable);
  platform::DisplayRect clear;
  if (!cornerStored && PlaceClearOfGameMenus(size.width, size.height, &clear)) return clear;
  const bool placed = place.x != win32only::CW_USEDEFAULT && place.y != win32only::CW_USEDEFAULT;
  // The marker must reach window creation unchanged; fitting it would clamp it into an ordinary
  // coordinate.
  if (!placed) return {place.x, place.y, size.width, size.height};
  const platform::DisplayRect fitted =
      FitRectToArea({place.x, place.y, size.width, size.height}, ScreensOf(metrics));
  // The second fit supplies only the corner, against all screens; the size stays the one fitted to
  // the usable area.
  return {fitted.x, fitted.y, size.width, size.height};
}

void KeepOnDisplay(win32only::HWND window) {
  platform::DisplayMetrics metrics;
  win32only::RECT outer;
  if (!window->GetDisplayMetrics(&metrics) || !win32only::GetWindowRect(window, &outer)) return;
  const platform::DisplayRect made{outer.left, outer.top, outer.right - outer.left,
                                   outer.bottom - outer.top};
  // Compared with the rectangle as made, so a window that already fits gets no move or resize
  // call.
  const platform::DisplayRect fitted = FitRectToArea(made, ScreensOf(metrics));
  if (fitted.x != made.x || fitted.y != made.y || fitted.width != made.width ||
      fitted.height != made.height)
    window->SetWindowRect(fitted.x, fitted.y, fitted.width, fitted.height);
}

// A maximised or minimised window is refused because its current rectangle is not the one to
// reopen with. place is left untouched on every failure.
bool ReadStoredPlace(win32only::HWND window, platform::DisplayRect* place) {
  if (!window.Get() || window->IsMaximized() || window->IsMinimized()) return false;
  win32only::RECT outer;
  int32_t frameLeft = 0, frameTop = 0, width = 0, height = 0;
  if (!win32only::GetWindowRect(window, &outer) || !window->GetClientSize(&width, &height))
    return false;
  // Moves the corner out to the frame's: outer.left 108 with a left frame of 8 is stored as 100.
  // The extents start at 0, so the corner stays unshifted if none are filled in.
  window->GetFrameExtents(&frameLeft, &frameTop);
  *place = {outer.left - frameLeft, outer.top - frameTop, width, height};
  return true;
}

}  // namespace dpanalysis
