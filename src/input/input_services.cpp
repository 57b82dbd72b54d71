// The main window's input objects.
#include "input/input_services.h"

#include "input/tuvo_input_engine.h"
#include "platform/host/window.h"
#include "platform/host/window_messages.h"

namespace tuvo {

namespace {
// Joins the main window to the run's mouse cursor object and the game controllers. Window messages
// reach CWindowInput, which passes them to the cursor while one is set, and two proxies forward
// option and hiding calls to that same cursor. SetCursor hands the pointer round, so its holders
// change together. SaveCursor has to come before ForgetCursor, which drops the pointer that saving
// needs.
CWindowInput* g_windowInput = nullptr;
}  // namespace

CWindowInput* WindowInput() { return g_windowInput; }

// GetCursorPos gives client coordinates; adding the client area's origin makes them screen ones.
// With the origin at (100, 50), a cursor at (10, 20) samples as (110, 70), while the inside test
// still uses (10, 20).
CursorSample SampleCursor(platform::Window& window) {
  CursorSample sample;
  int32_t cx = 0, cy = 0, left = 0, top = 0, width = 0, height = 0;
  if (!window.GetCursorPos(&cx, &cy)) return sample;
  window.GetClientPos(&left, &top);
  window.GetClientSize(&width, &height);
  sample.x = left + cx;
  sample.y = top + cy;
  sample.insideActiveClient = window.HasFocus() && cx >= 0 && cy >= 0 && cx < width && cy < height;
  return sample;
}

// Deltas add up with their sign across calls: 300 counts two up and keeps 60, then -200 makes
// -140, which counts one down and keeps -20.
void CMouseWheel::AddDelta(int32_t delta) {
  m_remainder += delta;
  while (m_remainder >= kNotch) {
    m_remainder -= kNotch;
    ++m_up;
  }
  while (m_remainder <= -kNotch) {
    m_remainder += kNotch;
    ++m_down;
  }
}

bool CMouseCursorConfigProxy::Set(int32_t option, bool on) {
  if (!m_cursor || option < 0 || option > 2) return false;
  m_cursor->SetOption(CursorOption(option), on);
  return true;
}

bool CMouseCursorConfigProxy::Get(int32_t option, bool* on) {
  if (!m_cursor || !on || option < 0 || option > 2) return false;
  *on = m_cursor->GetOption(CursorOption(option));
  return true;
}

void CHideMouseCursorByGameProxy::SetHidden(bool hidden) {
  if (m_cursor) m_cursor->SetHiddenByGame(hidden);
}

bool CHideMouseCursorByGameProxy::IsHidden() { return m_cursor && m_cursor->IsHiddenByGame(); }

CWindowInput::CWindowInput() : m_joystick(new CJoystick) {
  // The newest main window serves the lookup (tests may hold more than one).
  g_windowInput = this;
}

CWindowInput::~CWindowInput() {
  ReleaseJoystick();
  // A newer window may have taken the slot, and its entry must survive this one's end.
  if (g_windowInput == this) g_windowInput = nullptr;
}

void CWindowInput::ReleaseJoystick() {
  if (!m_joystick) return;
  // Shutdown closes the devices even if another reference keeps the object alive; the null set
  // below makes a later call, as from the destructor, do nothing.
  m_joystick->Shutdown();
  m_joystick->Release();
  m_joystick = nullptr;
}

void CWindowInput::SetCursor(CMouseCursor* cursor, CHideMouseCursorByGameProxy* hideProxy) {
  m_cursor = cursor;
  m_cursorConfig.SetCursor(cursor);
  if (hideProxy) hideProxy->SetCursor(cursor);
  if (m_joystick) m_joystick->SetCursor(cursor);
}

}  // namespace tuvo

namespace tuvo {

void CWindowInput::SetUpCursor(ITimer* clock, std::string_view settingsFolder,
                               CHideMouseCursorByGameProxy* hideProxy) {
  CMouseCursor* cursor = GetTuvoMouseCursor();
  // Runs for a null cursor too, so that no proxy keeps pointing at an earlier one.
  SetCursor(cursor, hideProxy);
  if (!cursor) return;
  if (!settingsFolder.empty()) cursor->Load(settingsFolder);
  cursor->SetClock(clock);
}

void CWindowInput::SaveCursor(std::string_view settingsFolder) {
  if (m_cursor && !settingsFolder.empty()) m_cursor->Save(settingsFolder);
}

void CWindowInput::ForgetCursor(CHideMouseCursorByGameProxy* hideProxy) {
  // Must precede SetCursor, which clears m_cursor.
  if (m_cursor) m_cursor->ShowForGood();
  SetCursor(nullptr, hideProxy);
}

void CWindowInput::OnKeyDown(int32_t virtualKey, platform::Window& window) {
  if (!m_cursor || virtualKey == platform::VK_LBUTTON || virtualKey == platform::VK_RBUTTON ||
      virtualKey == platform::VK_MBUTTON)
    return;
  int32_t x = 0, y = 0, width = 0, height = 0;
  if (!window.GetCursorPos(&x, &y) || !window.GetClientSize(&width, &height)) return;
  if (x >= 0 && y >= 0 && x < width && y < height) m_cursor->HideByKey();
}

void CWindowInput::OnCursor(platform::Window& window) {
  if (m_cursor) m_cursor->Update(SampleCursor(window));
}

void CWindowInput::OnMenuSelect(uint64_t wParam, int64_t lParam) {
  // High word 0xFFFF with no menu: the menu closed.
  SetMenuOpen(!(((wParam >> 16) & 0xFFFF) == 0xFFFF && lParam == 0));
}

void CWindowInput::SetMenuOpen(bool open) {
  if (m_cursor) m_cursor->SetMenuOpen(open);
}

}  // namespace tuvo
