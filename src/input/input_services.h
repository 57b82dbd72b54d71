// The input objects the main window carries for the input engine: wheel counters, cursor
// placement, cursor options, cursor hiding by the game and the game controllers, with the mouse
// cursor object of the run.
// The main window holds one CWindowInput; while it exists the main system's lookup reaches it
// through WindowInput().
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "iface/input.h"
#include "iface/services.h"
#include "input/joystick.h"
#include "input/mouse_cursor.h"

namespace platform {
class Window;
}

namespace tuvo {

// The cursor as the main window sees it: screen position, and whether it lies inside the client
// area of the focused window.
CursorSample SampleCursor(platform::Window& window);

class CMouseWheel : public IMouseWheel {
 public:
  static constexpr int32_t kNotch = 120;

  void Clear() override { m_up = m_down = 0; }
  int32_t GetUp() override { return m_up; }
  int32_t GetDown() override { return m_down; }
  // A wheel message's signed delta; whole notches are counted, the rest kept for the next.
  void AddDelta(int32_t delta);

 private:
  int32_t m_remainder = 0;
  int32_t m_up = 0;
  int32_t m_down = 0;
};

class CMouseCursorPos : public IMouseCursorPos {
 public:
  // False without the window's placement.
  bool SetPos(int32_t x, int32_t y) override { return m_place && m_place(x, y); }
  // The main window's SetCursorViewPos.
  void SetPlace(std::function<bool(int32_t, int32_t)> place) { m_place = std::move(place); }

 private:
  std::function<bool(int32_t, int32_t)> m_place;
};

class CMouseCursorConfigProxy : public IMouseCursorConfig {
 public:
  // False without a cursor object or for an option other than 0, 1, 2.
  bool Set(int32_t option, bool on) override;
  bool Get(int32_t option, bool* on) override;
  void SetCursor(CMouseCursor* cursor) { m_cursor = cursor; }

 private:
  CMouseCursor* m_cursor = nullptr;
};

// The main system answers its hiding lookup with this proxy, a member of the main window.
class CHideMouseCursorByGameProxy : public IHideMouseCursorByGame {
 public:
  // Nothing without a cursor object.
  void SetHidden(bool hidden) override;
  bool IsHidden() override;
  // The cursor object of the current run; null between runs.
  void SetCursor(IGameHiddenCursor* cursor) { m_cursor = cursor; }

 private:
  IGameHiddenCursor* m_cursor = nullptr;
};

class CWindowInput {
 public:
  CWindowInput();
  ~CWindowInput();
  CWindowInput(const CWindowInput&) = delete;
  CWindowInput& operator=(const CWindowInput&) = delete;

  CMouseWheel& Wheel() { return m_wheel; }
  CMouseCursorPos& CursorPos() { return m_cursorPos; }
  CMouseCursorConfigProxy& CursorConfig() { return m_cursorConfig; }
  // The controller object; null after WM_DESTROY released it.
  CJoystick* Joystick() { return m_joystick; }
  void ReleaseJoystick();

  // The run's cursor object (not owned), or null between runs. Points the proxies at it.
  void SetCursor(CMouseCursor* cursor, CHideMouseCursorByGameProxy* hideProxy);
  CMouseCursor* Cursor() { return m_cursor; }

  // The start of every run: the engine's cursor object (made when needed) with its settings file
  // from the folder and the run's game clock, pointed at by the proxies and the controllers.
  void SetUpCursor(ITimer* clock, std::string_view settingsFolder,
                   CHideMouseCursorByGameProxy* hideProxy);
  // Before a reset and at shutdown: the cursor file saved (when a folder is known).
  void SaveCursor(std::string_view settingsFolder);
  // The cursor shown for good and forgotten.
  void ForgetCursor(CHideMouseCursorByGameProxy* hideProxy);
  // Window messages: a key went down (mouse-button codes excluded), the cursor moved or the
  // timer ticked, a menu was selected.
  void OnKeyDown(int32_t virtualKey, platform::Window& window);
  void OnCursor(platform::Window& window);
  void OnMenuSelect(uint64_t wParam, int64_t lParam);
  // A menu of the window opened or closed: the cursor shows while one is open.
  void SetMenuOpen(bool open);

 private:
  CMouseWheel m_wheel;
  CMouseCursorPos m_cursorPos;
  CMouseCursorConfigProxy m_cursorConfig;
  CJoystick* m_joystick;
  CMouseCursor* m_cursor = nullptr;
};

// The main window's input objects while they exist; null otherwise.
CWindowInput* WindowInput();

}  // namespace tuvo
