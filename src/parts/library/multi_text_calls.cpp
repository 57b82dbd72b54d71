// The PartsEngine handlers of multi-line text boxes.
#include <string>

#include "parts/core/gui_controller.h"
#include "parts/gui/parts_view.h"
#include "parts/library/control_calls.h"
#include "parts/library/control_shapes.h"

namespace partsengine::partslib::calls {

namespace {

using namespace shapes;

// Answers the script functions of multi-line text boxes by filling in the templates of
// control_shapes.h. Each handler names this lookup as the way to the view, and most also name a
// setter or a field of the model M to work on. The lookup takes the part number from argument 0,
// and its dynamic_cast gives null when the stack's answer is not a multi-line text box. Setters go
// through model methods, apart from SetFont, which names none; getters name the field itself, so a
// renamed or retyped field must be followed here.
CGUIMultiTextBoxView* MultiText(const intptr_t* a) {
  return dynamic_cast<CGUIMultiTextBoxView*>(Stack().GetMultiTextBoxView(hll::Int(a, 0)));
}

using M = CGUIMultiTextBoxModel;

}  // namespace

// Lookup and model method are template arguments, bound at compile time, so a method that does not
// fit the shape fails to build instead of failing in a script.
bool SetMultiTextSize(intptr_t* a, intptr_t* r) { return SetTwo<MultiText, &M::SetSize>(a, r); }
bool SetMultiTextFont(intptr_t* a, intptr_t* r) { return SetFont<MultiText>(a, r); }
bool GetMultiTextFont(intptr_t* a, intptr_t* r) {
  return GetModelFont<MultiText, &M::m_font>(a, r);
}
bool SetMultiTextReadOnly(intptr_t* a, intptr_t* r) {
  return SetFlag<MultiText, &M::SetReadOnly>(a, r);
}
bool GetMultiTextReadOnly(intptr_t* a, intptr_t* r) { return Get<MultiText, &M::m_readOnly>(a, r); }
// The same shape serves SetMultiTextCG below; only the model method decides which string is set.
bool SetMultiTextText(intptr_t* a, intptr_t* r) { return SetText<MultiText, &M::SetText>(a, r); }
bool GetMultiTextText(intptr_t* a, intptr_t* r) { return GetString<MultiText, &M::m_text>(a, r); }
bool SetMultiTextMaxChars(intptr_t* a, intptr_t* r) {
  return SetInt<MultiText, &M::SetMaxChars>(a, r);
}
bool GetMultiTextMaxChars(intptr_t* a, intptr_t* r) { return Get<MultiText, &M::m_maxChars>(a, r); }
bool SetMultiTextBackColor(intptr_t* a, intptr_t* r) {
  return SetColor<MultiText, &M::SetBackColor>(a, r);
}
// One colour is read through three functions, because each answers a single int. The last template
// argument picks the element: 0 for R, 1 for G and 2 for B, as in the other colour getters here.
bool GetMultiTextBackColorR(intptr_t* a, intptr_t* r) {
  return GetElement<MultiText, &M::m_backColor, 0>(a, r);
}
bool GetMultiTextBackColorG(intptr_t* a, intptr_t* r) {
  return GetElement<MultiText, &M::m_backColor, 1>(a, r);
}
bool GetMultiTextBackColorB(intptr_t* a, intptr_t* r) {
  return GetElement<MultiText, &M::m_backColor, 2>(a, r);
}
// The read-only colour has its own field beside m_backColor, so each has its own setter and its
// own three getters.
bool SetMultiTextReadOnlyBackColor(intptr_t* a, intptr_t* r) {
  return SetColor<MultiText, &M::SetReadOnlyBackColor>(a, r);
}
bool GetMultiTextReadOnlyBackColorR(intptr_t* a, intptr_t* r) {
  return GetElement<MultiText, &M::m_readOnlyBackColor, 0>(a, r);
}
bool GetMultiTextReadOnlyBackColorG(intptr_t* a, intptr_t* r) {
  return GetElement<MultiText, &M::m_readOnlyBackColor, 1>(a, r);
}
bool GetMultiTextReadOnlyBackColorB(intptr_t* a, intptr_t* r) {
  return GetElement<MultiText, &M::m_readOnlyBackColor, 2>(a, r);
}
bool SetMultiTextFrameColor(intptr_t* a, intptr_t* r) {
  return SetColor<MultiText, &M::SetFrameColor>(a, r);
}
bool GetMultiTextFrameColorR(intptr_t* a, intptr_t* r) {
  return GetElement<MultiText, &M::m_frameColor, 0>(a, r);
}
bool GetMultiTextFrameColorG(intptr_t* a, intptr_t* r) {
  return GetElement<MultiText, &M::m_frameColor, 1>(a, r);
}
bool GetMultiTextFrameColorB(intptr_t* a, intptr_t* r) {
  return GetElement<MultiText, &M::m_frameColor, 2>(a, r);
}
bool SetMultiTextSelectColor(intptr_t* a, intptr_t* r) {
  return SetColor<MultiText, &M::SetSelectionColor>(a, r);
}
bool GetMultiTextSelectColorR(intptr_t* a, intptr_t* r) {
  return GetElement<MultiText, &M::m_selectionColor, 0>(a, r);
}
bool GetMultiTextSelectColorG(intptr_t* a, intptr_t* r) {
  return GetElement<MultiText, &M::m_selectionColor, 1>(a, r);
}
bool GetMultiTextSelectColorB(intptr_t* a, intptr_t* r) {
  return GetElement<MultiText, &M::m_selectionColor, 2>(a, r);
}
bool SetMultiTextCG(intptr_t* a, intptr_t* r) { return SetText<MultiText, &M::SetCGName>(a, r); }
bool GetMultiTextCGName(intptr_t* a, intptr_t* r) {
  return GetString<MultiText, &M::m_cgName>(a, r);
}
bool SetMultiTextCharSpace(intptr_t* a, intptr_t* r) {
  return SetInt<MultiText, &M::SetCharSpacing>(a, r);
}
bool GetMultiTextCharSpace(intptr_t* a, intptr_t* r) {
  return Get<MultiText, &M::m_charSpacing>(a, r);
}
bool SetMultiTextLineSpace(intptr_t* a, intptr_t* r) {
  return SetInt<MultiText, &M::SetLineSpacing>(a, r);
}
bool GetMultiTextLineSpace(intptr_t* a, intptr_t* r) {
  return Get<MultiText, &M::m_lineSpacing>(a, r);
}

}  // namespace partsengine::partslib::calls
