// The display mode a full-screen window uses. Kind 0 picks, from the modes the display offers
// (at least 640 × 480, no duplicates), the smallest that holds the view at the desktop's depth;
// kind 1 picks the smallest size that holds the view and changes nothing when that is the screen
// size; kind 2 keeps the desktop mode and the window merely covers the screen. The mode is given
// back when the window leaves full screen, is minimised or closes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/display_modes.h"

namespace halm0 {

struct ModeRecord {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 0;
  friend bool operator==(const ModeRecord&, const ModeRecord&) = default;
};

enum class DisplayKind : int32_t { kModeList = 0, kSizeList = 1, kDesktop = 2 };

// Kind 0's mode list and the mode it set.
class CDisplayModeDD {
 public:
  static constexpr int32_t kMinWidth = 640;
  static constexpr int32_t kMinHeight = 480;

  explicit CDisplayModeDD(platform::DisplayModes& modes) : m_modes(modes) {}
  // Gives back a mode it set.
  virtual ~CDisplayModeDD();
  CDisplayModeDD(const CDisplayModeDD&) = delete;
  CDisplayModeDD& operator=(const CDisplayModeDD&) = delete;

  // Reads the list once; an empty list shows its message and answers false.
  bool Initialize();
  const std::vector<ModeRecord>& Modes() const { return m_list; }
  // The smallest listed mode with at least this size and depth; false when none.
  bool Choose(int32_t width, int32_t height, int32_t bits, ModeRecord* mode) const;
  bool SetMode(const ModeRecord& mode);
  bool IsModeSet() const { return m_modeSet; }
  // Nothing when no mode was set; failure shows its message.
  bool Restore();

 private:
  platform::DisplayModes& m_modes;
  bool m_initialized = false;
  std::vector<ModeRecord> m_list;
  bool m_modeSet = false;
};

class CDisplaySetting {
 public:
  static constexpr int32_t kSizeTries = 3;

  explicit CDisplaySetting(platform::DisplayModes& modes) : m_modes(modes), m_dd(modes) {}
  // Gives back a changed mode.
  virtual ~CDisplaySetting();
  CDisplaySetting(const CDisplaySetting&) = delete;
  CDisplaySetting& operator=(const CDisplaySetting&) = delete;

  void SetKind(DisplayKind kind) { m_kind = kind; }
  DisplayKind GetKind() const { return m_kind; }
  // Changes the mode for a view of width × height; out: the size the window gets.
  bool Change(int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight);
  bool Restore();
  bool IsChanged() const { return m_changed; }

 private:
  bool ChangeByModeList(int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight);
  bool ChangeBySize(int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight);
  bool ScreenSize(int32_t* width, int32_t* height);

  platform::DisplayModes& m_modes;
  CDisplayModeDD m_dd;
  bool m_initialized = false;
  DisplayKind m_kind = DisplayKind::kDesktop;
  bool m_changed = false;
  DisplayKind m_changedBy = DisplayKind::kModeList;
};

}  // namespace halm0
