// The view classes of the parts types 0..10: the ten control views and the plain parts view.
// Each is made with (parts factory, component list, component), starts with reference count 1
// and adds the component as an observer of itself.
#pragma once

#include <cstdint>
#include <string>

#include "parts/core/event_subject.h"
#include "parts/core/gui_view.h"

class IEXReader;

namespace partsengine {

class CGUIComponent;
class CGUIComponentList;
class CLLPartsFactory;

class CGUIButtonView;
class CGUICheckBoxView;
class CGUIScrollbarView;
class CGUITextBoxView;
class CGUIListBoxView;
class CGUIComboBoxView;
class CGUIMultiTextBoxView;
class CGUILayoutBoxView;
class CGUIRadioButtonBoxView;
class CGUIPartsView;

}  // namespace partsengine
