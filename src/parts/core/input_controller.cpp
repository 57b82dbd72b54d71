// CGUIInputController: the enable state of a controller's input object.
#include "parts/core/input_controller.h"

namespace partsengine {

void CGUIInputController::BindRoot(CGUIComponent* inputRoot, CGUIComponent* mainRoot) {
  m_inputRoot = inputRoot;
  m_mainRoot = mainRoot;
}

void CGUIInputController::Update(int32_t /*elapsedMs*/, bool /*messageWindowShown*/,
                                 const std::vector<CZSortData*>& /*sorted*/) {}

void CGUIInputController::Enable() { m_enabled = true; }

void CGUIInputController::Reset() { m_enabled = false; }

}  // namespace partsengine
