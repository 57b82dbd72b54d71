// Main-window services the SystemService library binds that no other header declares yet: full
// screen and the mouse cursor's hide options. The main system answers them (GUIDs in
// main_system.h) once the window and input code provide them; until then the lookups are null.
#pragma once

#include <cstdint>

// Full screen of the main window.
class IFullScreen {
 public:
  virtual bool IsFullScreen() = 0;
  // Switches to full screen; false when it could not.
  virtual bool Enter() = 0;
  // Back to the window; false when it could not.
  virtual bool Leave() = 0;
  virtual ~IFullScreen() = default;
};

// The cursor's three hide options: 0 idle, 1 key, 2 game pad.
class IMouseCursorConfig {
 public:
  virtual bool Set(int32_t option, bool on) = 0;
  virtual bool Get(int32_t option, bool* on) = 0;
  virtual ~IMouseCursorConfig() = default;
};
