// CPartsController: the input object of one plain parts view (hover, keys, drag and drop),
// raising events on its subject whose default sender is its view.
#pragma once

#include <cstdint>

#include "parts/core/event_subject.h"

namespace partsengine {

class CGUIComponent;
class CKey;

class CPartsController {
 public:
  explicit CPartsController(CGUIComponent* component);
  ~CPartsController();

  bool HitTest(bool messageWindowShown, int32_t x, int32_t y);
  void SetPosition(float x, float y);
  void OnCursorOn();
  void OnCursorOff();
  void OnDrag(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void OnDragOver(CPartsController* dragged, int32_t x, int32_t y);
  void OnDragLeave(CPartsController* dragged);
  void UpdateKeys();
  void ReleaseKeys();

  CEventSubject& GetSubject() { return m_subject; }

 private:
  CGUIComponent* m_component;
  CKey* m_key = nullptr;
  int32_t m_hoverMs = 0;
  int32_t m_keyTimer = 0;
  bool m_clicked = false;
  bool m_cursorOn = false;
  bool m_focus = false;
  bool m_dragging = false;
  bool m_dropHover = false;
  CEventSubject m_subject;
};

}  // namespace partsengine
