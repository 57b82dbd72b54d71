// CGUIInputController: the frame step of a controller's input.
#include "parts/core/input_controller.h"

#include <algorithm>
#include <cstdint>

#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_controller.h"
#include "parts/core/parts_input.h"
#include "parts/core/parts_services.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/sprite.h"

namespace partsengine {

namespace {

// Turns the polled cursor, buttons, wheel and keys of a frame into notices for controllers. Update
// lists the input root first and then the controllers of the sorted parts, and searches that list
// from the back, so the root is hit last. The press and drop targets carry a press with the first
// button from frame to frame, until EndPress or CancelPress returns both to the root. The second
// button cancels a press. BindRoot supplies the root, and Update does nothing until Enable or a
// loaded state switches the input on.
constexpr int32_t kButtonKeys[3] = {1, 2, 4};

bool Contains(const std::vector<CPartsController*>& list, CPartsController* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

// The hover and key timers grow by the script's elapsed time, which may be any int: they stop at
// the ends of the int range instead of overflowing.
void AddTime(int32_t& timer, int32_t ms) {
  // The sum is made in 64 bits before clamping: 2147483647 plus 16 stays 2147483647.
  timer = int32_t(std::clamp<int64_t>(int64_t(timer) + ms, INT32_MIN, INT32_MAX));
}

}  // namespace

CGUIInputController::CGUIInputController() {
  // The own subject speaks only of cursor moves, the wheel, button releases and keys.
  for (int slot = 0; slot < kEventSlotCount; ++slot) {
    const bool passes = slot == 2 || slot == 4 || slot == 5 || (slot >= 14 && slot <= 17);
    m_subject.SetMask(slot, passes ? 0 : 1);
  }
}

// Binding null gives back the reference taken by BindRoot.
CGUIInputController::~CGUIInputController() { BindRoot(nullptr); }

// Null when no root is bound or when its view is not a CGUIPartsView, so callers have to cope with
// a missing root.
CPartsController* CGUIInputController::RootInput() const {
  auto* view = m_inputRoot ? dynamic_cast<CGUIPartsView*>(m_inputRoot->GetView()) : nullptr;
  return view ? &view->GetInput() : nullptr;
}

void CGUIInputController::BindRoot(CGUIComponent* inputRoot) {
  // The new root is referenced before the old one is released, so binding the same component again
  // cannot drop its last reference in between.
  if (inputRoot) inputRoot->AddRef();
  if (m_inputRoot) m_inputRoot->Release();
  m_inputRoot = inputRoot;
  // Both targets may point into the old root's view, so they are emptied here and set to the new
  // root's controller at the end.
  m_pressTarget = m_dropTarget = nullptr;
  if (!m_inputRoot) return;
  CGUIModel& model = m_inputRoot->GetModel();
  model.m_z = 0;
  model.m_changed = true;
  model.m_clickAllowed = true;
  if (CPartsController* root = RootInput()) root->m_countsAsClick = false;
  if (CLLParts* parts = m_inputRoot->GetLLParts()) {
    parts->SetSpriteType(CLLParts::kHitAreaSprite, 1);
    if (auto* area = dynamic_cast<ISpriteHitArea*>(parts->GetSprite(1))) {
      const auto width = static_cast<float>(GetMainViewWidth());
      const auto height = static_cast<float>(GetMainViewHeight());
      // The hit area covers the whole view, with corners in the order top left, top right, bottom
      // left, bottom right. A view of 1280 by 720 gives (0,0), (1280,0), (0,720), (1280,720).
      const float corners[8] = {0, 0, width, 0, 0, height, width, height};
      area->SetCorners(corners);
    }
  }
  m_inputRoot->Update(0, false, false);
  m_pressTarget = m_dropTarget = RootInput();
}

void CGUIInputController::ClearPress() {
  m_pressTarget = m_dropTarget = RootInput();
  m_lastX = m_lastY = 0;
  m_dragStartX = m_dragStartY = 0;
  m_dragOriginX = m_dragOriginY = 0.0f;
  m_rightCancelLock = false;
}

void CGUIInputController::ReadButtons(bool valid, bool now[3]) const {
  IPartsInput& input = GetPartsInput();
  const bool usable = valid && input.IsReady() && input.IsWindowActive();
  // Without a valid cursor or an active window every button reads as up. A button held while the
  // window loses focus therefore counts as released in the next Update.
  for (int i = 0; i < 3; ++i) now[i] = usable && input.IsKeyDown(kButtonKeys[i]);
}

void CGUIInputController::Enable() {
  if (m_enabled) return;
  m_enabled = true;
  ClearPress();
  m_clickedNumber = 0;
  int32_t x = 0, y = 0;
  IPartsInput& input = GetPartsInput();
  const bool valid = input.IsReady() && input.GetCursor(x, y);
  // Buttons already down become the starting state, so they do not count as a press in the next
  // Update; they have to be let go and pressed again.
  ReadButtons(valid, m_buttons);
}

// The clicked number stays: a script asks for it after disabling the input that recorded it.
void CGUIInputController::Reset() {
  ReleaseKeys();
  // Held keys were reported as released above, but the buttons are forgotten without a notice.
  m_buttons[0] = m_buttons[1] = m_buttons[2] = false;
  m_enabled = false;
  ClearPress();
}

void CGUIInputController::ReleaseKeys() {
  std::vector<int32_t> released;
  m_key.ReleaseHeldKeys(released);
  for (int32_t key : released) m_subject.NotifyKeyUp(key, nullptr);
}

bool CGUIInputController::ReadState(fileimage::CFileImageAnalyser& in) {
  m_enabled = false;
  // Has to come before the reads, since it zeroes the last cursor position that the record then
  // fills. The fields are read in the order WriteState writes them, and a record that ends early
  // gives false.
  ClearPress();
  m_clickedNumber = 0;
  return in.ReadBool(m_enabled) && in.ReadBool(m_validBefore) && in.ReadInt(m_lastX) &&
         in.ReadInt(m_lastY);
}

void CGUIInputController::WriteState(fileimage::CFileImageMaker& out) const {
  out.WriteBool(m_enabled);
  out.WriteBool(m_validBefore);
  out.WriteInt(m_lastX);
  out.WriteInt(m_lastY);
}

void CGUIInputController::CancelPress() {
  CPartsController* press = m_pressTarget;
  if (press) {
    CGUIModel& model = press->GetModel();
    press->SetPosition(m_dragOriginX, m_dragOriginY);
    CEventSubject& subject = press->GetSubject();
    // A draggable target that had not begun to drag still gets a start, a move of no distance and
    // an end, so its listeners see a complete sequence in either case.
    if (model.m_drag) {
      if (!press->m_dragging) subject.NotifyDragStart(nullptr);
      subject.NotifyDragMove(m_dragStartX, m_dragStartY, m_dragStartX, m_dragStartY, nullptr);
      press->m_dragging = true;
    }
    if (press->m_dragging && model.m_drag) subject.NotifyDragEnd(nullptr);
    press->m_dragging = false;
  }
  if (CPartsController* drop = m_dropTarget) {
    if (drop->m_dropHover)
      drop->GetSubject().NotifyDragLeave(press ? press->GetPartsNumber() : 0, nullptr);
    drop->m_dropHover = false;
    drop->OnCursorOff();
  }
  m_pressTarget = m_dropTarget = RootInput();
  m_dragOriginX = m_dragOriginY = 0.0f;
  m_dragStartX = m_dragStartY = 0;
  // Blocks press, drag and hover in Update until the second button is seen up, so holding it
  // cannot start something new.
  m_rightCancelLock = true;
}

// Runs in each unlocked frame with a valid cursor, no new press and the first button up, not just
// at the release. The hover and drag flags therefore decide whether a drop or drag end is sent.
void CGUIInputController::EndPress(int32_t x, int32_t y) {
  CPartsController* press = m_pressTarget;
  const int32_t number = press ? press->GetPartsNumber() : 0;
  if (CPartsController* drop = m_dropTarget) {
    if (drop->m_dropHover) {
      drop->GetSubject().NotifyDrop(number, x, y, nullptr);
      drop->GetSubject().NotifyDragLeave(number, nullptr);
    }
    drop->m_dropHover = false;
    drop->OnCursorOff();
  }
  if (press && press->m_dragging && press->GetModel().m_drag)
    press->GetSubject().NotifyDragEnd(nullptr);
  if (press) press->m_dragging = false;
  m_pressTarget = m_dropTarget = RootInput();
}

void CGUIInputController::Update(int32_t elapsedMs, bool messageWindowShown,
                                 const std::vector<CZSortData*>& sorted) {
  if (!m_enabled) return;
  CPartsController* root = RootInput();
  std::vector<CPartsController*>& list = m_objects;
  list.clear();
  if (root) list.push_back(root);
  for (CZSortData* data : sorted) {
    CGUIComponent* component = data ? data->m_component : nullptr;
    if (CGUIView* view = component ? component->GetView() : nullptr) view->CollectControllers(list);
  }
  // The targets come from an earlier frame and their controllers may be gone. Only the pointers
  // are compared, so a stale one is replaced by the root without being followed.
  if (!Contains(list, m_pressTarget)) m_pressTarget = root;
  if (!Contains(list, m_dropTarget)) m_dropTarget = root;
  for (CPartsController* object : list) {
    AddTime(object->m_hoverMs, elapsedMs);
    AddTime(object->m_key.m_elapsed, elapsedMs);
    // Read again at the end of this update to find the clicked part, so it has to be cleared
    // before the input is handled.
    object->m_clicked = false;
  }

  AddTime(m_key.m_elapsed, elapsedMs);
  std::vector<int32_t> pressedKeys, releasedKeys, heldKeys, repeatedKeys;
  m_key.Update(pressedKeys, releasedKeys, heldKeys, repeatedKeys);
  for (int32_t key : pressedKeys) m_subject.NotifyKeyDown(key, nullptr);
  for (int32_t key : heldKeys) m_subject.NotifyKeyHeld(key, nullptr);
  for (int32_t key : repeatedKeys) m_subject.NotifyKeyRepeat(key, nullptr);
  for (int32_t key : releasedKeys) m_subject.NotifyKeyUp(key, nullptr);
  m_clickedNumber = 0;

  IPartsInput& input = GetPartsInput();
  int32_t x = 0, y = 0;
  const bool valid = input.IsReady() && input.GetCursor(x, y);
  // Standing in the last position makes the cursor count as not moved.
  if (!valid) x = m_lastX, y = m_lastY;
  const bool moved = x != m_lastX || y != m_lastY;
  bool now[3];
  ReadButtons(valid, now);
  bool pressed[3], released[3];
  for (int i = 0; i < 3; ++i) {
    // A button counts as pressed or released only in the frame where it changes; while held it is
    // neither.
    pressed[i] = now[i] && !m_buttons[i];
    released[i] = !now[i] && m_buttons[i];
    m_buttons[i] = now[i];
  }
  int32_t wheelFirst = 0, wheelSecond = 0;
  const bool wheel = input.ReadWheel(wheelFirst, wheelSecond) && (wheelFirst || wheelSecond);
  if (wheel) m_subject.NotifyWheel(wheelFirst, wheelSecond, nullptr);
  if (valid) {
    if (moved) m_subject.NotifyCursorMove(x, y, nullptr);
    for (int i = 0; i < 3; ++i)
      if (released[i]) m_subject.NotifyButton(x, y, kButtonKeys[i], nullptr);
  }

  CPartsController* focus = root;
  for (CPartsController* object : list) {
    if (object->HasFocus()) {
      focus = object;
      break;
    }
  }
  if (pressed[1] && m_pressTarget != root) CancelPress();
  if (!now[1]) m_rightCancelLock = false;

  CPartsController* newFocus = focus;
  if (!m_rightCancelLock && !valid) {
    // Without a valid cursor EndPress is not reached either, so the press target is kept for a
    // later frame.
    if (m_pressTarget && m_pressTarget == focus) m_pressTarget->OnCursorOff();
  } else if (!m_rightCancelLock) {
    // Press: the topmost hit object, skipping those that are neither clickable nor opaque.
    if (pressed[0] || pressed[1] || pressed[2]) {
      // A press that hits nothing gives the focus to the root. Any of the three buttons moves the
      // focus, but only the first sets a press target.
      newFocus = root;
      if (pressed[0]) m_pressTarget = root;
      for (auto at = list.rbegin(); at != list.rend(); ++at) {
        CPartsController* object = *at;
        const CGUIModel& model = object->GetModel();
        if (!model.m_clickAllowed && model.m_onCursorTransparent) continue;
        if (!object->HitTest(messageWindowShown, x, y)) continue;
        if (pressed[0]) {
          m_pressTarget = object;
          // The origin is the position plus the shake at the moment of the press: 100 with a shake
          // of 5 gives 105. Dragging and cancelling both place the part from it.
          m_dragOriginX = model.m_x + static_cast<float>(model.m_shakeX);
          m_dragOriginY = model.m_y + static_cast<float>(model.m_shakeY);
          m_dragStartX = x, m_dragStartY = y;
        }
        newFocus = object;
        break;
      }
      if (newFocus != focus) {
        // The old holder is told and loses the focus before the new one gains it.
        if (focus && focus->HasFocus()) {
          focus->GetSubject().NotifyDeactivated(nullptr);
          focus->SetFocus(false);
        }
        if (newFocus && !newFocus->HasFocus()) {
          newFocus->GetSubject().NotifyActivated(nullptr);
          newFocus->SetFocus(true);
        }
      }
    } else if (!now[0]) {
      EndPress(x, y);
    }

    // Drag: the press target follows the cursor from its place at the press.
    CPartsController* press = m_pressTarget;
    if (press && press != root && press == newFocus && moved && press->GetModel().m_drag) {
      // Measured from the press and not from the last frame, so steps do not add up errors.
      // Pressed at 50 with an origin of 105, a cursor at 62 puts the part at 117.
      press->SetPosition(static_cast<float>(x - m_dragStartX) + m_dragOriginX,
                         static_cast<float>(y - m_dragStartY) + m_dragOriginY);
      press->OnDrag(m_dragStartX, m_dragStartY, x, y);
      m_dropTarget = root;
      bool opaque = false;
      for (auto at = list.rbegin(); at != list.rend(); ++at) {
        CPartsController* object = *at;
        if (object == press) continue;
        // Below the first opaque hit everything is treated as left, even when the cursor is inside
        // it.
        if (opaque || !object->HitTest(messageWindowShown, x, y)) {
          object->OnDragLeave(press);
          continue;
        }
        object->OnDragOver(press, x, y);
        // Each lower hit replaces the one before, so the target ends as the lowest object reached:
        // a transparent object over an opaque one leaves the opaque one.
        m_dropTarget = object;
        if (!object->GetModel().m_onCursorTransparent) opaque = true;
      }
    }

    // Hover: every hit object down to the first opaque one has the cursor.
    bool opaque = false;
    for (auto at = list.rbegin(); at != list.rend(); ++at) {
      CPartsController* object = *at;
      if (!opaque && object->HitTest(messageWindowShown, x, y)) {
        object->OnCursorOn();
        if (!object->GetModel().m_onCursorTransparent) opaque = true;
        continue;
      }
      // Reached by objects that are covered or not hit. Only one that had the cursor is told it
      // left, and one under a dragged part is left to the drag handling.
      if (object->m_dropHover || !object->m_cursorOn) continue;
      int32_t leaveX = 0, leaveY = 0;
      if (input.IsReady()) input.GetCursor(leaveX, leaveY);
      object->GetSubject().NotifyCursorLeave(leaveX, leaveY, nullptr);
      if (CGUIComponent* component = object->GetComponent())
        if (CGUIView* view = component->GetView()) view->SetState(1);
      object->m_cursorOn = false;
    }
  }

  if (newFocus) {
    newFocus->UpdateKeys();
    if (wheel) newFocus->GetSubject().NotifyWheel(wheelFirst, wheelSecond, nullptr);
  }
  // The old focus no longer gets UpdateKeys, so its held keys are let go here.
  if (newFocus != focus && focus) focus->ReleaseKeys();
  // Stored from the second valid frame in a row. After the cursor comes back, the first two frames
  // are both compared with the old position.
  if (valid && m_validBefore) m_lastX = x, m_lastY = y;
  m_validBefore = valid;

  // The first clicked controller in list order wins, and the root stands in when there is none.
  // BindRoot turned the root's m_countsAsClick off, so that case takes the number from the root
  // component below.
  CPartsController* clicked = root;
  for (CPartsController* object : list) {
    if (object->m_clicked) {
      clicked = object;
      break;
    }
  }
  // An update without a click records the input root, which stands for "the background".
  if (clicked && clicked->m_countsAsClick)
    m_clickedNumber = clicked->GetPartsNumber();
  else if (m_inputRoot)
    m_clickedNumber = m_inputRoot->GetNumber();
}

}  // namespace partsengine
