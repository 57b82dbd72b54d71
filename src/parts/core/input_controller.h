// CGUIInputController: a controller's input object. Once a frame, for the current controller, it
// reads the cursor, buttons, wheel and keys and drives the input objects of the controller's
// parts: hover, press and focus, drag and drop, right-button cancel. Its own subject reports
// cursor moves, the wheel, button releases and keys only.
#pragma once

#include <cstdint>
#include <vector>

#include "parts/core/event_subject.h"
#include "parts/sprites/key.h"
#include "platform/file_image.h"

namespace partsengine {

class CGUIComponent;
class CPartsController;
struct CZSortData;

class CGUIInputController {
 public:
  CGUIInputController();
  virtual ~CGUIInputController();
  CGUIInputController(const CGUIInputController&) = delete;
  CGUIInputController& operator=(const CGUIInputController&) = delete;

  // Holds the input root and makes it the full-view hit area that stands for "no part"; null
  // lets go of the root.
  void BindRoot(CGUIComponent* inputRoot);
  // The parts in draw order, bottom first.
  void Update(int32_t elapsedMs, bool messageWindowShown, const std::vector<CZSortData*>& sorted);
  // Captures the held mouse buttons so that they are not taken as new presses.
  void Enable();
  // Clears press, hover and drag state and disables input; the clicked number stays.
  void Reset();
  void ReleaseKeys();
  // The input state record: bool enabled, bool cursor valid before, int32 last x, int32 last y.
  bool ReadState(fileimage::CFileImageAnalyser& in);
  void WriteState(fileimage::CFileImageMaker& out) const;

  bool IsEnabled() const { return m_enabled; }
  // The part clicked in the last enabled update (the input root when none was), kept while the
  // input is disabled; 0 from Enable or a state read until the next update.
  int32_t GetClickedNumber() const { return m_clickedNumber; }
  CEventSubject& GetSubject() { return m_subject; }

 private:
  // The input object of the root's plain parts view, looked up at each use: the root's view can
  // be replaced between frames.
  CPartsController* RootInput() const;
  void CancelPress();
  void EndPress(int32_t x, int32_t y);
  void ClearPress();
  void ReadButtons(bool valid, bool now[3]) const;

  CGUIComponent* m_inputRoot = nullptr;
  int32_t m_clickedNumber = 0;
  int32_t m_lastX = 0, m_lastY = 0;
  int32_t m_dragStartX = 0, m_dragStartY = 0;
  bool m_buttons[3] = {false, false, false};  // left, right, middle
  bool m_validBefore = false;
  CKey m_key;
  CPartsController* m_pressTarget = nullptr;
  float m_dragOriginX = 0.0f, m_dragOriginY = 0.0f;
  bool m_rightCancelLock = false;
  CPartsController* m_dropTarget = nullptr;
  bool m_enabled = false;
  CEventSubject m_subject;
  std::vector<CPartsController*> m_objects;  // this frame's list, reused
};

}  // namespace partsengine
