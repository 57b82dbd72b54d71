// MakeGUIView and RegisterGUIViews: the view maker of the control types.
#include "parts/core/ll_parts.h"
#include "parts/gui/gui_views.h"

namespace partsengine {

CGUIView* MakeGUIView(int32_t /*type*/, CLLPartsFactory* /*factory*/, CGUIComponentList* /*list*/,
                      CGUIComponent* /*component*/) {
  return nullptr;
}

void RegisterGUIViews(CLLPartsFactory& factory) { factory.RegisterViewMaker(MakeGUIView); }

}  // namespace partsengine
