// The input engine's mouse cursor: shows and hides the system cursor by four rules (idle, key,
// game pad, game) and keeps its three options in "MouseCursorSetting.sav":
//   0  4  "VMC" + NUL
//   4  4  int32 version: 2 when written; 0 to 2 read
//   8  4  idle-hide option, int32 (non-zero: on)
//  12  4  key-hide option, int32        (versions 1 and 2)
//  16  4  pad-hide option, int32        (version 2)
// Options a version lacks are off.
//
// Every visibility change goes through Show and Hide, so the system's display counter moves by
// at most one step from this object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "iface/services.h"

namespace platform {
class CursorDisplay;
}

namespace tuvo {

// Where the cursor is when the main window updates it.
struct CursorSample {
  int32_t x = 0;  // screen pixels
  int32_t y = 0;
  // The window is the foreground window and the cursor lies inside its client area.
  bool insideActiveClient = false;
};

enum class CursorOption : int32_t { kIdle = 0, kKey = 1, kPad = 2 };

// What the game's cursor hiding acts on: the input engine's mouse cursor object.
class IGameHiddenCursor {
 public:
  virtual void SetHiddenByGame(bool hidden) = 0;
  virtual bool IsHiddenByGame() = 0;

 protected:
  ~IGameHiddenCursor() = default;
};

class CMouseCursor : public IGameHiddenCursor {
 public:
  static constexpr const char* kFileName = "MouseCursorSetting.sav";
  static constexpr int32_t kVersion = 2;
  static constexpr uint32_t kIdleDelayMs = 3000;
  static constexpr uint32_t kKeyHideIntervalMs = 1000;

  // Null: the host's cursor counter.
  explicit CMouseCursor(platform::CursorDisplay* display = nullptr);
  virtual ~CMouseCursor();
  CMouseCursor(const CMouseCursor&) = delete;
  CMouseCursor& operator=(const CMouseCursor&) = delete;

  // The main window's WM_MOUSEMOVE and timer tick.
  void Update(const CursorSample& sample);
  void HideByKey();
  void HideByPad();
  void SetHiddenByGame(bool hidden) override;
  bool IsHiddenByGame() override { return m_hiddenByGame; }
  void SetMenuOpen(bool open) { m_menuOpen = open; }
  // The reset confirmation and shutdown: no longer hidden by the game, and shown.
  void ShowForGood();

  // The game clock of the run; null reads as 0.
  void SetClock(ITimer* clock) { m_clock = clock; }

  // Option changes with their side effects; Set stores the value.
  void SetOption(CursorOption option, bool on);
  bool GetOption(CursorOption option) const;

  // folder ends with a separator. A missing file (or a folder of that name) keeps the options.
  bool Load(std::string_view folder);
  bool Save(std::string_view folder) const;

  bool IsShown() const { return m_shown; }
  bool IsHiddenByKey() const { return m_hiddenByKey; }
  bool IsHiddenByPad() const { return m_hiddenByPad; }
  bool IsHiddenByIdle() const { return m_hiddenByIdle; }

 private:
  uint32_t Now() const;
  void Show();
  void Hide();
  void ResetIdle();
  void HideByRule(bool option, bool& hiddenFlag);

  platform::CursorDisplay* m_display;
  bool m_idleOption = false;
  bool m_keyOption = false;
  bool m_padOption = false;
  bool m_menuOpen = false;
  bool m_hiddenByIdle = false;
  int32_t m_lastX = -1;
  int32_t m_lastY = -1;
  uint32_t m_lastMoveTime = 0;
  uint32_t m_lastKeyPadHideTime = 0;
  bool m_hiddenByKey = false;
  bool m_hiddenByPad = false;
  bool m_hiddenByGame = false;
  bool m_shown = true;
  ITimer* m_clock = nullptr;
};

}  // namespace tuvo
