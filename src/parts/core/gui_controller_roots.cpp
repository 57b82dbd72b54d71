// A controller's hold on its two roots: a reference each and the root mark that locks them.
#include "parts/core/gui_component.h"
#include "parts/core/gui_controller.h"

namespace partsengine {

CGUIController::CGUIController(CGUIComponent* inputRoot, CGUIComponent* mainRoot)
    : m_inputRoot(inputRoot), m_mainRoot(mainRoot) {
  for (CGUIComponent* root : {m_inputRoot, m_mainRoot}) {
    if (!root) continue;
    root->AddRef();
    root->SetController(this);
  }
}

CGUIController::~CGUIController() {
  for (CGUIComponent* root : {m_inputRoot, m_mainRoot}) {
    if (!root) continue;
    root->SetController(nullptr);
    root->Release();
  }
}

}  // namespace partsengine
