// CPartsController: hover, keys and drag and drop of one plain part.
#include "parts/core/parts_controller.h"

#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_input.h"

namespace partsengine {

namespace {

// The cursor when the input can give it.
bool CursorPosition(int32_t& x, int32_t& y) {
  // GetCursor is asked only when the input is ready; on false, callers must not use x and y as a
  // position.
  IPartsInput& input = GetPartsInput();
  return input.IsReady() && input.GetCursor(x, y);
}

}  // namespace

CPartsController::CPartsController(CGUIComponent* component, CEventObserverBase* view)
    : m_component(component), m_subject(view) {
  if (view) m_subject.AddObserver(view);
}

CPartsController::~CPartsController() {
  if (m_focus) NoteFocusChange();
}

CGUIModel& CPartsController::GetModel() { return m_component->GetModel(); }

int32_t CPartsController::GetPartsNumber() const {
  return m_component ? m_component->GetOwnerNumber() : 0;
}

void CPartsController::SetViewState(int32_t state) {
  if (CGUIView* view = m_component ? m_component->GetView() : nullptr) view->SetState(state);
}

// The part's own sound object, made from the name its view passed on.
void CPartsController::PlayStateSound(int32_t state) {
  if (CLLParts* parts = m_component ? m_component->GetLLParts() : nullptr) parts->PlaySound(state);
}

bool CPartsController::HitTest(bool messageWindowShown, int32_t x, int32_t y) {
  // Visibility, alpha and the view are checked before the view's own hit test, so a part drawn
  // with alpha 0 never takes the cursor.
  if (!m_component || !m_component->IsVisible(messageWindowShown)) return false;
  if (m_component->GetDrawAlpha() <= 0) return false;
  CGUIView* view = m_component->GetView();
  return view && view->HitTest(x, y, 1);
}

void CPartsController::SetPosition(float x, float y) {
  CGUIModel& model = GetModel();
  // An unchanged position leaves m_changed as it was, so setting the same place each frame marks
  // nothing as changed.
  if (model.m_x == x && model.m_y == y) return;
  model.m_x = x, model.m_y = y;
  model.m_changed = true;
}

void CPartsController::OnCursorOn() {
  int32_t x = 0, y = 0;
  if (CursorPosition(x, y)) {
    if (!m_cursorOn) {
      m_subject.NotifyCursorEnter(x, y, nullptr);
      PlayStateSound(2);
      // Reset before NotifyCursorOver below, so the first over event after entering reports 0 ms.
      m_hoverMs = 0;
    }
    // OnCursorOff keeps m_pressed, so a press that leaves the part and comes back with the key
    // still down shows state 3 again.
    SetViewState(m_pressed ? 3 : 2);
    m_subject.NotifyCursorOver(x, y, m_hoverMs, nullptr);
    // The last position outlives a leave: coming back at exactly the same point sends enter and
    // over, but no move.
    if (!m_seenPosition || x != m_lastX || y != m_lastY) m_subject.NotifyCursorMove(x, y, nullptr);
    m_lastX = x, m_lastY = y, m_seenPosition = true;
  }
  m_cursorOn = true;
}

void CPartsController::OnCursorOff() {
  // While a dragged part hovers here the hover state must stay; OnDragLeave is what ends it.
  if (m_dropHover) return;
  if (m_cursorOn) {
    int32_t x = 0, y = 0;
    // The leave event goes out even when the cursor can't be read, with (0, 0) as its position.
    if (!CursorPosition(x, y)) x = y = 0;
    m_subject.NotifyCursorLeave(x, y, nullptr);
  }
  SetViewState(1);
  m_cursorOn = false;
}

void CPartsController::OnDrag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (!GetModel().m_drag) return;
  // One start event precedes the first move. This class only sets m_dragging, so the code that
  // ends a drag must clear it or the next drag sends no start.
  if (!m_dragging) m_subject.NotifyDragStart(nullptr);
  m_subject.NotifyDragMove(x0, y0, x1, y1, nullptr);
  m_dragging = true;
}

void CPartsController::OnDragOver(CPartsController* dragged, int32_t x, int32_t y) {
  // Without a dragged part there is nobody to name: only the hover runs.
  if (dragged) {
    const int32_t number = dragged->GetPartsNumber();
    // The first call of a drop hover sends enter only; over events, which carry the position,
    // begin with the second.
    if (!m_dropHover)
      m_subject.NotifyDragEnter(number, nullptr);
    else
      m_subject.NotifyDragOver(number, x, y, nullptr);
  }
  m_dropHover = true;
  OnCursorOn();
}

void CPartsController::OnDragLeave(CPartsController* dragged) {
  if (m_dropHover && dragged) m_subject.NotifyDragLeave(dragged->GetPartsNumber(), nullptr);
  // Must be cleared before OnCursorOff, which returns at once while it is set.
  m_dropHover = false;
  OnCursorOff();
}

void CPartsController::UpdateKeys() {
  std::vector<int32_t> pressed, released, held, repeated;
  m_key.Update(pressed, released, held, repeated);
  for (int32_t key : pressed) {
    // The pressed state is set before the key-down event goes out, so observers already see it.
    if (key == 1 && m_cursorOn && GetModel().m_clickAllowed) {
      SetViewState(3);
      m_pressed = true;
    }
    m_subject.NotifyKeyDown(key, nullptr);
  }
  for (int32_t key : held) m_subject.NotifyKeyHeld(key, nullptr);
  for (int32_t key : repeated) {
    // Mouse buttons repeat only while the cursor is on the part; other keys repeat wherever it is.
    const bool mouse = key == 1 || key == 2 || key == 4;
    if (!mouse || m_cursorOn) m_subject.NotifyKeyRepeat(key, nullptr);
  }
  // Releases come last, so a key reported as both pressed and released in one update sends its
  // down event before its up event.
  for (int32_t key : released) HandleReleased(key);
}

void CPartsController::ReleaseKeys() {
  std::vector<int32_t> released;
  m_key.ReleaseHeldKeys(released);
  // These keys take the normal release path, so a left key let go here over a clickable part with
  // a valid cursor counts as a click.
  for (int32_t key : released) HandleReleased(key);
}

void CPartsController::HandleReleased(int32_t key) {
  if (GetModel().m_clickAllowed) {
    int32_t x = 0, y = 0;
    const bool valid = CursorPosition(x, y);
    if (key == 1) {
      m_pressed = false;
      // Letting go of the left key off the part cancels the click: the view returns to state 1,
      // with no button event, sound or m_clicked.
      if (!m_cursorOn) {
        SetViewState(1);
      } else if (valid) {
        m_subject.NotifyButton(x, y, 1, nullptr);
        SetViewState(2);
        PlayStateSound(3);
        m_clicked = true;
      }
    } else if ((key == 2 || key == 4) && m_cursorOn && valid) {
      m_subject.NotifyButton(x, y, key, nullptr);
    }
  }
  // Sent even when clicks are not allowed, and after any button event for the same key.
  m_subject.NotifyKeyUp(key, nullptr);
}

}  // namespace partsengine
