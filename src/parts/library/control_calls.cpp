// The PartsEngine handlers of buttons, check boxes, layout boxes and radio boxes.
#include "parts/library/control_calls.h"

#include <string>

#include "parts/core/gui_controller.h"
#include "parts/gui/parts_view.h"
#include "parts/library/control_shapes.h"
#include "parts/library/parts_engine_library.h"
#include "parts/library/property_access.h"
#include "parts/library/state_slots.h"
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine::partslib::calls {

namespace {

using namespace shapes;

/* ===== the part as a control ===== */

CGUIButtonView* Button(const intptr_t* a) {
  // A number without a view, or with a view of another kind, comes out as null, because
  // dynamic_cast gives null for both. The function is also a template argument of the shapes
  // below, which is how a handler says which kind of control it works on.
  return dynamic_cast<CGUIButtonView*>(Stack().GetButtonView(hll::Int(a, 0)));
}
CGUICheckBoxView* CheckBox(const intptr_t* a) {
  // The same lookup for check boxes; a button's number gives null here if its view is not also a
  // check box.
  return dynamic_cast<CGUICheckBoxView*>(Stack().GetCheckBoxView(hll::Int(a, 0)));
}
CGUILayoutBoxView* Layout(const intptr_t* a) {
  return dynamic_cast<CGUILayoutBoxView*>(Stack().GetLayoutBoxView(hll::Int(a, 0)));
}
CGUIRadioButtonBoxView* Radio(const intptr_t* a) {
  // The radio handlers call this directly and test the result themselves, without a shape.
  return dynamic_cast<CGUIRadioButtonBoxView*>(Stack().GetRadioButtonBoxView(hll::Int(a, 0)));
}

// The unchecked normal CG's size when the CG is known, else the model's.
int32_t CheckBoxSize(const intptr_t* a, bool width) {
  // Width and height share one path, and the flag picks which is returned. Without a check box the
  // answer is 0.
  CGUICheckBoxView* view = CheckBox(a);
  if (!view) return 0;
  const CGUICheckBoxModel& model = view->GetModel();
  // Both start at 0, which below means that the CG gave no size. So without an engine the model's
  // size is used.
  int32_t w = 0, h = 0;
  IPartsSpriteEngine* engine = GetPartsSpriteEngine();
  if (engine) engine->GetCGSize(model.m_cgStates[0], w, h);
  // Each side falls back by itself: a CG size of 120 by 0 would give 120 for the width and the
  // model's own height.
  if (width) return w != 0 ? w : model.m_width;
  return h != 0 ? h : model.m_height;
}

using B = CGUIButtonModel;
using C = CGUICheckBoxModel;
using L = CGUILayoutBoxModel;

}  // namespace

/* ===== buttons ===== */

bool SetButtonSize(intptr_t* a, intptr_t* r) { return SetTwo<Button, &B::SetSize>(a, r); }
// A handler like this only joins a lookup to a member of the model, and the shape does the rest.
// Setters name a method of the model, while getters such as the next one name the field.
bool SetButtonEnabled(intptr_t* a, intptr_t* r) { return SetFlag<Button, &B::SetEnabled>(a, r); }
bool GetButtonEnabled(intptr_t* a, intptr_t* r) { return Get<Button, &B::m_enabled>(a, r); }
bool SetButtonColor(intptr_t* a, intptr_t* r) { return SetThree<Button, &B::SetButtonColor>(a, r); }
// The last template argument is the index into the colour: 0, 1 and 2 for the R, G and B handlers.
// The setter takes the three in one call.
bool GetButtonColorR(intptr_t* a, intptr_t* r) { return GetElement<Button, &B::m_color, 0>(a, r); }
bool GetButtonColorG(intptr_t* a, intptr_t* r) { return GetElement<Button, &B::m_color, 1>(a, r); }
bool GetButtonColorB(intptr_t* a, intptr_t* r) { return GetElement<Button, &B::m_color, 2>(a, r); }
// The font shapes get only the lookup, so the model's font members are not named here.
bool SetButtonFont(intptr_t* a, intptr_t* r) { return SetFont<Button>(a, r); }
bool GetButtonFont(intptr_t* a, intptr_t* r) { return GetFont<Button>(a, r); }
bool SetButtonCG(intptr_t* a, intptr_t* r) { return SetText<Button, &B::SetCGName>(a, r); }
bool GetButtonCGName(intptr_t* a, intptr_t* r) { return GetString<Button, &B::m_cgName>(a, r); }
bool SetButtonFlat(intptr_t* a, intptr_t* r) { return SetText<Button, &B::SetFlatName>(a, r); }
bool GetButtonFlatName(intptr_t* a, intptr_t* r) { return GetString<Button, &B::m_flatName>(a, r); }
bool SetButtonText(intptr_t* a, intptr_t* r) { return SetText<Button, &B::SetText>(a, r); }
bool GetButtonText(intptr_t* a, intptr_t* r) { return GetString<Button, &B::m_text>(a, r); }
bool SetButtonTextPosition(intptr_t* a, intptr_t* r) {
  // SetInt hands the number to the model's setter; nothing in this handler limits its range.
  return SetInt<Button, &B::SetTextPosition>(a, r);
}
bool GetButtonTextPosition(intptr_t* a, intptr_t* r) {
  return Get<Button, &B::m_textPosition>(a, r);
}
bool SetButtonCharSpace(intptr_t* a, intptr_t* r) {
  return SetInt<Button, &B::SetCharSpacing>(a, r);
}
bool GetButtonCharSpace(intptr_t* a, intptr_t* r) { return Get<Button, &B::m_charSpacing>(a, r); }
bool SetButtonLineSpace(intptr_t* a, intptr_t* r) {
  return SetInt<Button, &B::SetLineSpacing>(a, r);
}
bool GetButtonLineSpace(intptr_t* a, intptr_t* r) { return Get<Button, &B::m_lineSpacing>(a, r); }

/* ===== check boxes ===== */

bool SetCheckBoxSize(intptr_t* a, intptr_t* r) { return SetTwo<CheckBox, &C::SetSize>(a, r); }
bool GetCheckBoxWidth(intptr_t* a, intptr_t* r) {
  // The CG's size wins over the model's, so after SetCheckBoxSize this can answer something else
  // than the width that was set.
  WriteResult(r, CheckBoxSize(a, true));
  return true;
}
bool GetCheckBoxHeight(intptr_t* a, intptr_t* r) {
  // The height follows the same rule, but judged on the CG's height alone.
  WriteResult(r, CheckBoxSize(a, false));
  return true;
}
// Through the view: the radio boxes listing it and the owner hear of the change.
bool SetCheckBoxChecked(intptr_t* a, intptr_t*) {
  // A write straight to the model's m_checked would skip the notice that the view gives, so keep
  // this call on the view.
  if (CGUICheckBoxView* view = CheckBox(a)) view->SetChecked(hll::Bool(a, 1));
  return true;
}
// Reading sets off no notice, so this one can go straight to the model.
bool GetCheckBoxChecked(intptr_t* a, intptr_t* r) { return Get<CheckBox, &C::m_checked>(a, r); }
bool SetCheckBoxColor(intptr_t* a, intptr_t* r) {
  return SetThree<CheckBox, &C::SetButtonColor>(a, r);
}
bool GetCheckBoxColorR(intptr_t* a, intptr_t* r) {
  return GetElement<CheckBox, &C::m_color, 0>(a, r);
}
bool GetCheckBoxColorG(intptr_t* a, intptr_t* r) {
  return GetElement<CheckBox, &C::m_color, 1>(a, r);
}
bool GetCheckBoxColorB(intptr_t* a, intptr_t* r) {
  return GetElement<CheckBox, &C::m_color, 2>(a, r);
}
bool SetCheckBoxFont(intptr_t* a, intptr_t* r) { return SetFont<CheckBox>(a, r); }
bool GetCheckBoxFont(intptr_t* a, intptr_t* r) { return GetFont<CheckBox>(a, r); }
bool SetCheckBoxCG(intptr_t* a, intptr_t* r) { return SetText<CheckBox, &C::SetCGName>(a, r); }
bool GetCheckBoxCGName(intptr_t* a, intptr_t* r) { return GetString<CheckBox, &C::m_cgName>(a, r); }
bool SetCheckBoxFlat(intptr_t* a, intptr_t* r) { return SetText<CheckBox, &C::SetFlatName>(a, r); }
bool GetCheckBoxFlatName(intptr_t* a, intptr_t* r) {
  return GetString<CheckBox, &C::m_flatName>(a, r);
}
bool SetCheckBoxText(intptr_t* a, intptr_t* r) { return SetText<CheckBox, &C::SetText>(a, r); }
bool GetCheckBoxText(intptr_t* a, intptr_t* r) { return GetString<CheckBox, &C::m_text>(a, r); }
bool SetCheckBoxTextPosition(intptr_t* a, intptr_t* r) {
  return SetInt<CheckBox, &C::SetTextPosition>(a, r);
}
bool GetCheckBoxTextPosition(intptr_t* a, intptr_t* r) {
  return Get<CheckBox, &C::m_textPosition>(a, r);
}
bool SetCheckBoxButtonMode(intptr_t* a, intptr_t* r) {
  return SetFlag<CheckBox, &C::SetButtonMode>(a, r);
}
bool GetCheckBoxButtonMode(intptr_t* a, intptr_t* r) {
  return Get<CheckBox, &C::m_buttonMode>(a, r);
}
bool SetCheckBoxCharSpace(intptr_t* a, intptr_t* r) {
  return SetInt<CheckBox, &C::SetCharSpacing>(a, r);
}
bool GetCheckBoxCharSpace(intptr_t* a, intptr_t* r) {
  return Get<CheckBox, &C::m_charSpacing>(a, r);
}
bool SetCheckBoxLineSpace(intptr_t* a, intptr_t* r) {
  return SetInt<CheckBox, &C::SetLineSpacing>(a, r);
}
bool GetCheckBoxLineSpace(intptr_t* a, intptr_t* r) {
  return Get<CheckBox, &C::m_lineSpacing>(a, r);
}

/* ===== layout boxes ===== */

bool SetLayoutType(intptr_t* a, intptr_t* r) { return SetInt<Layout, &L::SetLayoutType>(a, r); }
bool GetLayoutType(intptr_t* a, intptr_t* r) { return Get<Layout, &L::m_type>(a, r); }
bool SetLayoutWrap(intptr_t* a, intptr_t*) {
  // Slot 1 is the flag and slot 2 the size as a float. Both go in one call, so a script that
  // changes one has to pass the other again.
  if (CGUILayoutBoxView* view = Layout(a))
    view->GetModel().SetWrap(hll::Bool(a, 1), hll::Float(a, 2));
  return true;
}
bool GetLayoutWrapAllowed(intptr_t* a, intptr_t* r) { return Get<Layout, &L::m_wrap>(a, r); }
bool GetLayoutWrapSize(intptr_t* a, intptr_t* r) { return Get<Layout, &L::m_wrapSize>(a, r); }
bool SetLayoutWrapSizeIsRate(intptr_t* a, intptr_t* r) {
  return SetFlag<Layout, &L::SetWrapSizeIsRate>(a, r);
}
bool GetLayoutWrapSizeIsRate(intptr_t* a, intptr_t* r) {
  return Get<Layout, &L::m_wrapSizeIsRate>(a, r);
}
bool SetLayoutAlignment(intptr_t* a, intptr_t* r) { return SetInt<Layout, &L::SetAlignment>(a, r); }
// The alignment the layout uses; 1 without a box.
bool GetLayoutAlignment(intptr_t* a, intptr_t* r) {
  // SetLayoutAlignment stores a value in the model, but this asks the view for the alignment in
  // effect, so the two may differ.
  CGUILayoutBoxView* view = Layout(a);
  WriteResult(r, view ? view->GetEffectiveAlignment() : 1);
  return true;
}
bool SetLayoutPadding(intptr_t* a, intptr_t*) {
  // The four paddings are set together from slots 1 to 4 and read back singly by the four handlers
  // below, one element each.
  if (CGUILayoutBoxView* view = Layout(a))
    view->GetModel().SetPadding(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3), hll::Int(a, 4));
  return true;
}
bool GetLayoutPadding0(intptr_t* a, intptr_t* r) {
  return GetElement<Layout, &L::m_padding, 0>(a, r);
}
bool GetLayoutPadding1(intptr_t* a, intptr_t* r) {
  return GetElement<Layout, &L::m_padding, 1>(a, r);
}
bool GetLayoutPadding2(intptr_t* a, intptr_t* r) {
  return GetElement<Layout, &L::m_padding, 2>(a, r);
}
bool GetLayoutPadding3(intptr_t* a, intptr_t* r) {
  return GetElement<Layout, &L::m_padding, 3>(a, r);
}

/* ===== radio boxes ===== */

bool IsInRadioBox(intptr_t* a, intptr_t* r) {
  // Slot 0 is the radio box and slot 1 the number looked for in it. A missing box answers false.
  CGUIRadioButtonBoxView* view = Radio(a);
  WriteResult(r, view && view->IsListed(hll::Int(a, 1)));
  return true;
}
bool ClearRadioBox(intptr_t* a, intptr_t*) {
  // Changes to the list go through the view, while the count and index handlers below read the
  // model's list directly.
  if (CGUIRadioButtonBoxView* view = Radio(a)) view->ClearCheckBoxes();
  return true;
}
bool AddRadioBoxCheckBox(intptr_t* a, intptr_t*) {
  // Without a radio box the call does nothing, and being void it tells the script nothing.
  if (CGUIRadioButtonBoxView* view = Radio(a)) view->AddCheckBox(hll::Int(a, 1));
  return true;
}
bool RemoveRadioBoxCheckBox(intptr_t* a, intptr_t*) {
  if (CGUIRadioButtonBoxView* view = Radio(a)) view->RemoveCheckBox(hll::Int(a, 1));
  return true;
}
bool GetRadioBoxCount(intptr_t* a, intptr_t* r) {
  CGUIRadioButtonBoxView* view = Radio(a);
  // The number of entries, and so the bound for GetRadioBoxCheckBox, whose last index is one less.
  WriteResult(r, view ? int32_t(view->GetModel().m_list.size()) : 0);
  return true;
}
// 0 for an index outside the list.
bool GetRadioBoxCheckBox(intptr_t* a, intptr_t* r) {
  CGUIRadioButtonBoxView* view = Radio(a);
  const int32_t index = hll::Int(a, 1);
  // The test of view is part of this flag, so the next line touches the model only when there is
  // one. With a list of 12 and 15, index 1 gives 15, while -1 and 2 give 0. The sign comes before
  // the cast, as a negative index would turn into a huge unsigned one.
  const bool inside = view && index >= 0 && size_t(index) < view->GetModel().m_list.size();
  WriteResult(r, inside ? view->GetModel().m_list[size_t(index)] : 0);
  return true;
}

}  // namespace partsengine::partslib::calls
