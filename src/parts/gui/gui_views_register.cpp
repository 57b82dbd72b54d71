// MakeGUIView and RegisterGUIViews: the view maker of the control types.
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"

namespace partsengine {

// Chooses the view class by type number and returns a new object whose first reference belongs to
// the caller. The view takes the component as its observer while it is constructed.
CGUIView* MakeGUIView(int32_t type, CLLPartsFactory* factory, CGUIComponentList* list,
                      CGUIComponent* component) {
  switch (type) {
    case 0:
      return new CGUIButtonView(factory, list, component);
    case 1:
      return new CGUICheckBoxView(factory, list, component);
    case 2:
      return new CGUIScrollbarView(factory, list, component);
    case 4:
      return new CGUITextBoxView(factory, list, component);
    case 5:
      return new CGUIListBoxView(factory, list, component);
    case 6:
      return new CGUIComboBoxView(factory, list, component);
    case 7:
      return new CGUIMultiTextBoxView(factory, list, component);
    case 8:
      return new CGUILayoutBoxView(factory, list, component);
    case 9:
      return new CGUIRadioButtonBoxView(factory, list, component);
    default:
      // Types without a case here, such as 3 and 10, get no view, so a caller has to check for
      // null.
      return nullptr;
  }
}

// Passes the function itself; no view is made at this point.
void RegisterGUIViews(CLLPartsFactory& factory) { factory.RegisterViewMaker(MakeGUIView); }

}  // namespace partsengine
