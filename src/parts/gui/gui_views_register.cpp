// RegisterGUIViews: the view maker of the control types.
#include "parts/core/ll_parts.h"
#include "parts/gui/gui_views.h"

namespace partsengine {

// A control type whose view is not built answers null, so its part keeps a plain parts view.
void RegisterGUIViews(CLLPartsFactory& factory) {
  factory.RegisterViewMaker([](int32_t /*type*/, CLLPartsFactory* /*factory*/,
                               CGUIComponentList* /*list*/,
                               CGUIComponent* /*component*/) -> CGUIView* { return nullptr; });
}

}  // namespace partsengine
