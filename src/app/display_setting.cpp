// Choosing, changing and restoring display modes for full screen.
#include "app/display_setting.h"

#include <algorithm>
#include <climits>

#include "platform/codepage.h"
#include "platform/message_box.h"

namespace halm0 {

/* ===== kind 0: the mode list ===== */

CDisplayModeDD::~CDisplayModeDD() {
  // Calls RestoreMode directly, not Restore, so a failure during destruction shows no error box.
  if (m_modeSet) m_modes.RestoreMode();
}

bool CDisplayModeDD::Initialize() {
  if (m_initialized) return true;
  std::vector<platform::DisplayMode> offered;
  m_list.clear();
  if (m_modes.ListModes(offered)) {
    for (const platform::DisplayMode& mode : offered) {
      // Depth is kept in bits, so 4 bytes per pixel become 32; SetMode divides by 8 to convert
      // back.
      ModeRecord record{mode.width, mode.height, 8 * mode.bytesPerPixel};
      if (record.width < kMinWidth || record.height < kMinHeight) continue;
      if (std::find(m_list.begin(), m_list.end(), record) == m_list.end()) m_list.push_back(record);
    }
  }
  // Covers both a failed listing and one whose modes were all too small or absent. m_initialized
  // stays false, so a later call lists the modes again.
  if (m_list.empty())
    return ErrorBox("%s", platform::Sys("ディスプレイモードの列挙に失敗しました"));
  m_initialized = true;
  return true;
}

// Picks a mode that covers the request in width, height and depth. Asked for 800x600 at 32 bits
// with 1024x768x32 and then 800x600x32 in the list, it takes the first and then replaces it with
// the second. The result is written only when a mode was found.
bool CDisplayModeDD::Choose(int32_t width, int32_t height, int32_t bits, ModeRecord* mode) const {
  // The largest possible values let the first mode that covers the request become the best so far.
  ModeRecord best{INT_MAX, INT_MAX, INT_MAX};
  bool found = false;
  for (const ModeRecord& m : m_list) {
    if (m.width < width || m.height < height || m.bits < bits) continue;
    // Not larger in all three at once; a later tie wins.
    if (m.width <= best.width && m.height <= best.height && m.bits <= best.bits) {
      best = m;
      found = true;
    }
  }
  if (found) *mode = best;
  return found;
}

bool CDisplayModeDD::SetMode(const ModeRecord& mode) {
  if (!m_modes.SetExclusiveMode({mode.width, mode.height, mode.bits / 8})) return false;
  m_modeSet = true;
  return true;
}

bool CDisplayModeDD::Restore() {
  if (!m_modeSet) return true;
  if (!m_modes.RestoreMode())
    return ErrorBox("%s", platform::Sys("DirectDrawによる画面モード復帰に失敗しました"));
  // Cleared only after success, so a failed restore can be tried again.
  m_modeSet = false;
  return true;
}

/* ===== the setting ===== */

CDisplaySetting::~CDisplaySetting() {
  if (m_changed) Restore();
}

bool CDisplaySetting::ScreenSize(int32_t* width, int32_t* height) {
  platform::DisplayMode desktop;
  if (!m_modes.GetDesktopMode(&desktop)) return false;
  *width = desktop.width;
  *height = desktop.height;
  return true;
}

bool CDisplaySetting::Change(int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight) {
  if (!m_initialized) {
    // The kind is settled at the first Change: if the mode list cannot be read, this object uses
    // the size list from then on.
    if (m_kind == DisplayKind::kModeList && !m_dd.Initialize()) m_kind = DisplayKind::kSizeList;
    m_initialized = true;
  }
  switch (m_kind) {
    case DisplayKind::kModeList:
      return ChangeByModeList(width, height, outWidth, outHeight);
    case DisplayKind::kSizeList:
      return ChangeBySize(width, height, outWidth, outHeight);
    case DisplayKind::kDesktop:
      // The desktop kind switches nothing and only reports the screen's size, so m_changed is not
      // set and Restore has nothing to undo for it.
      return ScreenSize(outWidth, outHeight);
  }
  return false;
}

bool CDisplaySetting::ChangeByModeList(int32_t width, int32_t height, int32_t* outWidth,
                                       int32_t* outHeight) {
  // An earlier mode is undone before a new one is chosen; if that fails, no further switch is
  // attempted.
  if (m_dd.IsModeSet() && !m_dd.Restore()) return false;
  if (!m_dd.Initialize()) return false;
  platform::DisplayMode desktop;
  // An unknown desktop depth becomes 0, which lets Choose accept a mode of any depth.
  const int32_t bits = m_modes.GetDesktopMode(&desktop) ? 8 * desktop.bytesPerPixel : 0;
  ModeRecord mode;
  if (!m_dd.Choose(width, height, bits, &mode))
    return ErrorBox(platform::Sys("画面モード(%d, %d, %d bpp)への切り替えに失敗しました"), width,
                    height, bits);
  if (!m_dd.SetMode(mode))
    return ErrorBox(
        platform::Sys("DirectDrawによる画面モード(%d, %d, %d bpp)切り替えに失敗しました"),
        mode.width, mode.height, mode.bits);
  *outWidth = mode.width;
  *outHeight = mode.height;
  m_changed = true;
  // Records which route made the change, because Restore has to undo it by the same route.
  m_changedBy = DisplayKind::kModeList;
  return true;
}

// A mode that could not be set leaves the screen as it is: the window then gets the screen's
// size, not the size it asked for.
bool CDisplaySetting::ChangeBySize(int32_t width, int32_t height, int32_t* outWidth,
                                   int32_t* outHeight) {
  std::vector<platform::DisplayMode> offered;
  // The result is not tested: with nothing offered, found stays false and the function fails
  // below.
  m_modes.ListModes(offered);
  int32_t bestWidth = 9999, bestHeight = 9999;
  bool found = false;
  for (const platform::DisplayMode& mode : offered) {
    if (mode.width >= width && mode.height >= height && mode.width < bestWidth &&
        mode.height < bestHeight) {
      bestWidth = mode.width;
      bestHeight = mode.height;
      found = true;
    }
  }
  if (!found) return false;
  int32_t screenWidth = 0, screenHeight = 0;
  if (!ScreenSize(&screenWidth, &screenHeight)) return false;
  // A screen that already has the chosen size needs no switch; its size is reported and m_changed
  // is left alone.
  if (bestWidth != screenWidth || bestHeight != screenHeight) {
    for (int i = 0; i < kSizeTries; ++i) {
      // This route compares sizes only, so it passes 0 in place of a depth.
      if (m_modes.SetExclusiveMode({bestWidth, bestHeight, 0})) {
        m_changed = true;
        m_changedBy = DisplayKind::kSizeList;
        *outWidth = bestWidth;
        *outHeight = bestHeight;
        return true;
      }
    }
  }
  *outWidth = screenWidth;
  *outHeight = screenHeight;
  return true;
}

bool CDisplaySetting::Restore() {
  if (!m_changed) return true;
  // The size route sets its mode without m_dd, whose Restore would see no mode set and do nothing;
  // it therefore goes to m_modes directly.
  if (m_changedBy == DisplayKind::kSizeList)
    m_modes.RestoreMode();
  else if (!m_dd.Restore())
    return false;
  // Not reached when m_dd fails to restore, so the change still counts as pending and a later call
  // tries again.
  m_changed = false;
  return true;
}

}  // namespace halm0
