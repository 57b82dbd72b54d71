// CGUIInputController: a controller's input object: cursor, buttons, wheel, keys and drag over
// the parts of its roots, raised as events on its subject (no default sender).
#pragma once

#include <cstdint>

#include "parts/core/event_subject.h"
#include "platform/file_image.h"

namespace partsengine {

class CGUIComponent;

class CGUIInputController {
 public:
  CGUIInputController();
  ~CGUIInputController();

  void BindRoot(CGUIComponent* inputRoot, CGUIComponent* mainRoot);
  void Update(int32_t elapsedMs, bool messageWindowShown);
  // Captures the held mouse buttons so that they are not taken as new presses.
  void Enable();
  // Clears press, hover and drag state and disables input.
  void Reset();
  void CancelPress();
  void EndPress();
  void ReleaseKeys();
  bool ReadState(int32_t version, fileimage::CFileImageAnalyser& in);

  CEventSubject& GetSubject() { return m_subject; }

 private:
  CEventSubject m_subject;
  bool m_enabled = false;
};

}  // namespace partsengine
