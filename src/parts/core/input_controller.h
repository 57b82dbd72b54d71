// CGUIInputController: a controller's input object over the parts of its roots, raising events
// on its subject (no default sender). This form keeps the enable state only: routing the cursor,
// buttons and keys to the parts comes with the input engine.
#pragma once

#include <cstdint>
#include <vector>

#include "parts/core/event_subject.h"
#include "platform/file_image.h"

namespace partsengine {

class CGUIComponent;
struct CZSortData;

class CGUIInputController {
 public:
  CGUIInputController() = default;
  CGUIInputController(const CGUIInputController&) = delete;
  CGUIInputController& operator=(const CGUIInputController&) = delete;

  void BindRoot(CGUIComponent* inputRoot, CGUIComponent* mainRoot);
  // The parts in draw order, lowest first.
  void Update(int32_t elapsedMs, bool messageWindowShown, const std::vector<CZSortData*>& sorted);
  // Captures the held mouse buttons so that they are not taken as new presses.
  void Enable();
  // Clears press, hover and drag state and disables input.
  void Reset();
  bool IsEnabled() const { return m_enabled; }

  CEventSubject& GetSubject() { return m_subject; }

 private:
  CEventSubject m_subject;
  CGUIComponent* m_inputRoot = nullptr;
  CGUIComponent* m_mainRoot = nullptr;
  bool m_enabled = false;
};

}  // namespace partsengine
