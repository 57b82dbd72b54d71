// The input engine (component "TuvoInputEngine"): mouse position in view coordinates, key and
// button states, wheel notches, cursor placement, game controllers and the mouse cursor object,
// for scripts and the parts engine. Most state lives in the main window, reached through the
// main system's lookup. This folder holds the engine, the input objects the main window carries
// for it, the game controllers, the mouse cursor and the TuvoInputEngine library; the parts
// engine reads it through the app's parts input adapter.
#pragma once

#include <cstdint>

#include "iface/component.h"
#include "iface/input.h"
#include "iface/services.h"

namespace tuvo {

class CMouseCursor;

class CTuvoInputEngine {
 public:
  CTuvoInputEngine() = default;
  virtual ~CTuvoInputEngine();
  CTuvoInputEngine(const CTuvoInputEngine&) = delete;
  CTuvoInputEngine& operator=(const CTuvoInputEngine&) = delete;

  // True at once when bound; false without the main system or one of the required services.
  bool BindMainSystem();
  bool IsBound() const { return m_bound; }

  // Made on first request; null only without memory.
  CMouseCursor* GetMouseCursor();

  // The script library's operations; each binds first and answers false or 0 when it cannot.
  bool GetMousePos(int32_t* x, int32_t* y);
  bool SetMousePos(int32_t x, int32_t y);
  bool SetHideMouseCursorByGame(bool hidden);
  bool IsHideMouseCursorByGame();
  void HideMouseCursorByJoypad();
  void ClearMouseWheel();
  void GetMouseWheel(int32_t* up, int32_t* down);
  void ResetJoypadPoll() { m_joysticksPolled = false; }
  int32_t GetJoypadCount();
  bool IsJoypadButtonDown(int32_t index, int32_t button);
  float GetJoypadAxis(int32_t index, int32_t axis);
  bool IsKeyDown(int32_t virtualKey);

 private:
  // Polls the controllers once until ResetJoypadPoll.
  void PollOnce();

  bool m_bound = false;
  bool m_joysticksPolled = false;
  IJoystick* m_joystick = nullptr;  // one reference
  IInputDevice* m_inputDevice = nullptr;
  IMouseWheel* m_wheel = nullptr;
  IMouseCursorPos* m_cursorPos = nullptr;
  IHideMouseCursorByGame* m_hideByGame = nullptr;
  IWindowActiveState* m_activeState = nullptr;
  CMouseCursor* m_cursor = nullptr;
};

// Deletes the previous engine and makes a new, unbound one; true.
bool CreateTuvoInputEngine();
void DestroyTuvoInputEngine();
CTuvoInputEngine* GetTuvoInputEngine();
// The engine's cursor object, made on first request; null without an engine.
CMouseCursor* GetTuvoMouseCursor();
// False when the window is not active, for VK_F10 to VK_F24, or when the key is up; for the
// mouse buttons also when the cursor is not over the view.
bool TuvoIsKeyDown(int32_t virtualKey);

const ComponentDescriptor& TuvoInputEngineComponent();

}  // namespace tuvo
