// The input engine, its component descriptor and the lookup rows of the main window's input
// objects.
#include "input/tuvo_input_engine.h"

#include <new>

#include "iface/component_registry.h"
#include "input/input_services.h"
#include "input/mouse_cursor.h"
#include "input/tuvo_input_engine_library.h"
#include "platform/host/host_services.h"
#include "platform/host/window_messages.h"

namespace tuvo {

namespace {

// Holds the one engine of the process and answers input questions by passing them to services of
// the main window. Each operation first calls BindMainSystem, which looks the services up until
// the required ones are found, then checks the optional service it needs. Controller reads also go
// through PollOnce. The rows near the end hand the main window's own objects out to such lookups,
// and the descriptor ties rows, library and engine lifetime together.
CTuvoInputEngine* g_engine = nullptr;

}  // namespace

CTuvoInputEngine::~CTuvoInputEngine() {
  delete m_cursor;
  if (m_joystick) m_joystick->Release();
}

// Callers may retry freely: a failed attempt leaves m_bound false and the next call looks
// everything up again. After success the pointers are kept for the engine's life.
bool CTuvoInputEngine::BindMainSystem() {
  if (m_bound) return true;
  IMainSystem* mainSystem = GetMainSystem();
  if (!mainSystem) return false;
  m_inputDevice = Lookup<IInputDevice>(mainSystem);
  // An earlier attempt may have found the joystick but not a required service; its reference is
  // given back before the new one is taken.
  if (m_joystick) m_joystick->Release();
  m_joystick = Lookup<IJoystick>(mainSystem).Detach();
  m_wheel = Lookup<IMouseWheel>(mainSystem);
  m_cursorPos = Lookup<IMouseCursorPos>(mainSystem);
  m_hideByGame = Lookup<IHideMouseCursorByGame>(mainSystem);
  m_activeState = Lookup<IWindowActiveState>(mainSystem);
  m_joysticksPolled = false;
  // Only these two are required. The joystick, wheel, cursor position and game hiding may be null,
  // so their users test them.
  m_bound = m_inputDevice && m_activeState;
  return m_bound;
}

// Needs no binding. The new cursor has no clock until someone calls SetClock.
CMouseCursor* CTuvoInputEngine::GetMouseCursor() {
  if (!m_cursor) m_cursor = new (std::nothrow) CMouseCursor;
  return m_cursor;
}

bool CTuvoInputEngine::GetMousePos(int32_t* x, int32_t* y) {
  if (!BindMainSystem() || !x || !y) return false;
  return m_inputDevice->GetMousePos(x, y);
}

bool CTuvoInputEngine::SetMousePos(int32_t x, int32_t y) {
  if (!BindMainSystem() || !m_cursorPos) return false;
  return m_cursorPos->SetPos(x, y);
}

bool CTuvoInputEngine::SetHideMouseCursorByGame(bool hidden) {
  if (!BindMainSystem() || !m_hideByGame) return false;
  m_hideByGame->SetHidden(hidden);
  return true;
}

bool CTuvoInputEngine::IsHideMouseCursorByGame() {
  if (!BindMainSystem() || !m_hideByGame) return false;
  return m_hideByGame->IsHidden();
}

void CTuvoInputEngine::HideMouseCursorByJoypad() {
  if (!BindMainSystem()) return;
  if (CMouseCursor* cursor = GetMouseCursor()) cursor->HideByPad();
}

void CTuvoInputEngine::ClearMouseWheel() {
  if (BindMainSystem() && m_wheel) m_wheel->Clear();
}

void CTuvoInputEngine::GetMouseWheel(int32_t* up, int32_t* down) {
  // Both outputs are written even when unbound, so a script never sees stale notches; either
  // pointer may be null.
  const bool bound = BindMainSystem() && m_wheel;
  if (up) *up = bound ? m_wheel->GetUp() : 0;
  if (down) *down = bound ? m_wheel->GetDown() : 0;
}

int32_t CTuvoInputEngine::GetJoypadCount() {
  if (!BindMainSystem() || !m_joystick) return 0;
  return m_joystick->GetCount();
}

// The caller has checked m_joystick. Buttons and axes read between two resets thus come from the
// same poll, and a failed poll is not repeated before the next reset.
void CTuvoInputEngine::PollOnce() {
  if (m_joysticksPolled) return;
  m_joystick->Poll();
  m_joysticksPolled = true;
}

bool CTuvoInputEngine::IsJoypadButtonDown(int32_t index, int32_t button) {
  if (!BindMainSystem() || !m_joystick) return false;
  PollOnce();
  return m_joystick->IsButtonDown(index, button);
}

float CTuvoInputEngine::GetJoypadAxis(int32_t index, int32_t axis) {
  if (!BindMainSystem() || !m_joystick) return 0.0f;
  PollOnce();
  return m_joystick->GetAxis(index, axis);
}

bool CTuvoInputEngine::IsKeyDown(int32_t virtualKey) {
  if (!BindMainSystem() || !m_activeState->IsActive()) return false;
  // VK_F10 is 0x79, and 14 more gives 0x87, VK_F24.
  if (virtualKey >= platform::VK_F10 && virtualKey <= platform::VK_F10 + 14) return false;
  platform::HostServices* host = platform::ProcessHostServices();
  if (!host || (host->input.GetKeyState(virtualKey) & 0x80) == 0) return false;
  if (virtualKey == platform::VK_LBUTTON || virtualKey == platform::VK_RBUTTON ||
      virtualKey == platform::VK_MBUTTON) {
    // The coordinates are dropped; only the success of the call matters, as it tells whether the
    // cursor is over the view.
    int32_t x = 0, y = 0;
    if (!m_inputDevice->GetMousePos(&x, &y)) return false;
  }
  return true;
}

/* ===== component functions ===== */

bool CreateTuvoInputEngine() {
  // The old engine takes its cursor object with it, so pointers fetched earlier must not be used
  // after this.
  delete g_engine;
  g_engine = new (std::nothrow) CTuvoInputEngine;
  return true;
}

void DestroyTuvoInputEngine() {
  delete g_engine;
  g_engine = nullptr;
}

CTuvoInputEngine* GetTuvoInputEngine() { return g_engine; }

CMouseCursor* GetTuvoMouseCursor() { return g_engine ? g_engine->GetMouseCursor() : nullptr; }

bool TuvoIsKeyDown(int32_t virtualKey) { return g_engine && g_engine->IsKeyDown(virtualKey); }

namespace {

// The main window's input objects; null while no main window exists.
constexpr GuidRow kRows[] = {
    {kGuidMouseWheel,
     []() -> void* {
       CWindowInput* input = WindowInput();
       // The cast comes before the change to void*, because the receiver can only turn the pointer
       // back into this same interface type.
       return input ? static_cast<IMouseWheel*>(&input->Wheel()) : nullptr;
     }},
    {kGuidJoystick,
     []() -> void* {
       CWindowInput* input = WindowInput();
       CJoystick* joystick = input ? input->Joystick() : nullptr;
       if (!joystick) return nullptr;
       // The receiver owns this reference; the engine gives its own back in its destructor.
       joystick->AddRef();
       return static_cast<IJoystick*>(joystick);
     }},
    {kGuidMouseCursorPos,
     []() -> void* {
       CWindowInput* input = WindowInput();
       return input ? static_cast<IMouseCursorPos*>(&input->CursorPos()) : nullptr;
     }},
    {kGuidMouseCursorConfig,
     []() -> void* {
       CWindowInput* input = WindowInput();
       return input ? static_cast<IMouseCursorConfig*>(&input->CursorConfig()) : nullptr;
     }},
};

}  // namespace

const ComponentDescriptor& TuvoInputEngineComponent() {
  // Both statics live until the program ends, so the returned reference stays valid.
  static const hll::LibraryTable* const s_libraries[] = {&TuvoInputEngineLibrary()};
  static const ComponentDescriptor s_descriptor{
      "TuvoInputEngine",
      [](const ComponentContext&) { return CreateTuvoInputEngine(); },
      DestroyTuvoInputEngine,
      {},
      kRows,
      {},
      s_libraries};
  return s_descriptor;
}

}  // namespace tuvo
