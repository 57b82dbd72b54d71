// CPartsController: the input object of one plain parts view (hover, keys, drag and drop),
// raising events on its subject whose default sender is its view.
#pragma once

#include <cstdint>

#include "parts/core/event_subject.h"
#include "parts/sprites/key.h"

namespace partsengine {

class CGUIComponent;
class CGUIModel;

class CPartsController {
 public:
  // The view is the default sender and the first observer of the subject.
  CPartsController(CGUIComponent* component, CEventObserverBase* view);
  // A focused object going away changes what the focus search would find.
  ~CPartsController();
  CPartsController(const CPartsController&) = delete;
  CPartsController& operator=(const CPartsController&) = delete;

  bool HasFocus() const { return m_focus; }
  // Every change of any object's focus is counted, so a controller can keep its last focus
  // search while the count stands.
  void SetFocus(bool focus) {
    if (m_focus == focus) return;
    m_focus = focus;
    NoteFocusChange();
  }
  static uint64_t GetFocusChangeCount() { return s_focusChanges; }
  static void NoteFocusChange() { ++s_focusChanges; }

  bool HitTest(bool messageWindowShown, int32_t x, int32_t y);
  void SetPosition(float x, float y);
  void OnCursorOn();
  void OnCursorOff();
  void OnDrag(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void OnDragOver(CPartsController* dragged, int32_t x, int32_t y);
  void OnDragLeave(CPartsController* dragged);
  void UpdateKeys();
  void ReleaseKeys();

  CGUIComponent* GetComponent() const { return m_component; }
  CGUIModel& GetModel();
  // The parts number events name it by: the outermost owner's.
  int32_t GetPartsNumber() const;
  CEventSubject& GetSubject() { return m_subject; }

  // Read and written by the controller's input object.
  int32_t m_hoverMs = 0;
  bool m_clicked = false;
  bool m_cursorOn = false;
  bool m_dragging = false;
  bool m_dropHover = false;
  bool m_pressed = false;
  // Cleared for an input root: its clicks name no part.
  bool m_countsAsClick = true;
  CKey m_key;  // its elapsed counter is the key timer

 private:
  void HandleReleased(int32_t key);
  void SetViewState(int32_t state);
  // The part's sound of that state (2 on-cursor, 3 click), when it has a name and an object.
  void PlayStateSound(int32_t state);

  static inline uint64_t s_focusChanges = 0;

  bool m_focus = false;
  CGUIComponent* m_component;
  int32_t m_lastX = 0, m_lastY = 0;
  bool m_seenPosition = false;
  CEventSubject m_subject;
};

}  // namespace partsengine
