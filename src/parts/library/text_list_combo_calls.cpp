// The PartsEngine handlers of text boxes, list boxes and combo boxes.
#include <string>

#include "parts/core/gui_controller.h"
#include "parts/gui/parts_view.h"
#include "parts/library/control_calls.h"
#include "parts/library/control_shapes.h"

namespace partsengine::partslib::calls {

namespace {

using namespace shapes;

// The number is argument 0. The cast gives null when the lookup finds nothing or finds a view of
// another class, so callers need a single test. The shapes take this function as a template
// argument, which ties them to its signature: changing it means changing each use below.
CGUITextBoxView* TextBox(const intptr_t* a) {
  return dynamic_cast<CGUITextBoxView*>(Stack().GetTextBoxView(hll::Int(a, 0)));
}
// Same pattern for list boxes; a number that belongs to another kind of control ends as null here
// too.
CGUIListBoxView* ListBox(const intptr_t* a) {
  return dynamic_cast<CGUIListBoxView*>(Stack().GetListBoxView(hll::Int(a, 0)));
}
CGUIComboBoxView* ComboBox(const intptr_t* a) {
  return dynamic_cast<CGUIComboBoxView*>(Stack().GetComboBoxView(hll::Int(a, 0)));
}

using T = CGUITextBoxModel;
using LB = CGUIListBoxModel;
using CB = CGUIComboBoxModel;

}  // namespace

/* ===== text boxes ===== */

bool SetTextBoxSize(intptr_t* a, intptr_t* r) { return SetTwo<TextBox, &T::SetSize>(a, r); }
// No setter is named here, unlike the list and combo box versions, which hand SetModelFont a
// setter of their model. In this file T is the text box model, while the row tables use T for
// argument types.
bool SetTextBoxFont(intptr_t* a, intptr_t* r) { return SetFont<TextBox>(a, r); }
bool GetTextBoxFont(intptr_t* a, intptr_t* r) { return GetModelFont<TextBox, &T::m_font>(a, r); }
// The usual pair: the write goes through a setter of the model, while the matching getter names
// the field and reads it directly. A renamed field must be changed in the getter as well.
bool SetTextBoxReadOnly(intptr_t* a, intptr_t* r) {
  return SetFlag<TextBox, &T::SetReadOnly>(a, r);
}
bool GetTextBoxReadOnly(intptr_t* a, intptr_t* r) { return Get<TextBox, &T::m_readOnly>(a, r); }
bool SetTextBoxText(intptr_t* a, intptr_t* r) { return SetText<TextBox, &T::SetText>(a, r); }
// Reads the text held by the model. ResetTextBoxEditText, by contrast, acts on the view.
bool GetTextBoxText(intptr_t* a, intptr_t* r) { return GetString<TextBox, &T::m_text>(a, r); }
bool SetTextBoxMaxChars(intptr_t* a, intptr_t* r) { return SetInt<TextBox, &T::SetMaxChars>(a, r); }
bool GetTextBoxMaxChars(intptr_t* a, intptr_t* r) { return Get<TextBox, &T::m_maxChars>(a, r); }
// The three parts are set in one call but read back one at a time, because each getter returns a
// single value. The last template argument picks the element: 0 for R, 1 for G, 2 for B.
bool SetTextBoxBackColor(intptr_t* a, intptr_t* r) {
  return SetColor<TextBox, &T::SetBackColor>(a, r);
}
bool GetTextBoxBackColorR(intptr_t* a, intptr_t* r) {
  return GetElement<TextBox, &T::m_backColor, 0>(a, r);
}
bool GetTextBoxBackColorG(intptr_t* a, intptr_t* r) {
  return GetElement<TextBox, &T::m_backColor, 1>(a, r);
}
bool GetTextBoxBackColorB(intptr_t* a, intptr_t* r) {
  return GetElement<TextBox, &T::m_backColor, 2>(a, r);
}
// Kept in a field of its own, so setting it leaves the normal back colour as it is.
bool SetTextBoxReadOnlyBackColor(intptr_t* a, intptr_t* r) {
  return SetColor<TextBox, &T::SetReadOnlyBackColor>(a, r);
}
bool GetTextBoxReadOnlyBackColorR(intptr_t* a, intptr_t* r) {
  return GetElement<TextBox, &T::m_readOnlyBackColor, 0>(a, r);
}
bool GetTextBoxReadOnlyBackColorG(intptr_t* a, intptr_t* r) {
  return GetElement<TextBox, &T::m_readOnlyBackColor, 1>(a, r);
}
bool GetTextBoxReadOnlyBackColorB(intptr_t* a, intptr_t* r) {
  return GetElement<TextBox, &T::m_readOnlyBackColor, 2>(a, r);
}
bool SetTextBoxFrameColor(intptr_t* a, intptr_t* r) {
  return SetColor<TextBox, &T::SetFrameColor>(a, r);
}
bool GetTextBoxFrameColorR(intptr_t* a, intptr_t* r) {
  return GetElement<TextBox, &T::m_frameColor, 0>(a, r);
}
bool GetTextBoxFrameColorG(intptr_t* a, intptr_t* r) {
  return GetElement<TextBox, &T::m_frameColor, 1>(a, r);
}
bool GetTextBoxFrameColorB(intptr_t* a, intptr_t* r) {
  return GetElement<TextBox, &T::m_frameColor, 2>(a, r);
}
// The script name says Select where the model says Selection; setter and getters meet in
// m_selectionColor.
bool SetTextBoxSelectColor(intptr_t* a, intptr_t* r) {
  return SetColor<TextBox, &T::SetSelectionColor>(a, r);
}
bool GetTextBoxSelectColorR(intptr_t* a, intptr_t* r) {
  return GetElement<TextBox, &T::m_selectionColor, 0>(a, r);
}
bool GetTextBoxSelectColorG(intptr_t* a, intptr_t* r) {
  return GetElement<TextBox, &T::m_selectionColor, 1>(a, r);
}
bool GetTextBoxSelectColorB(intptr_t* a, intptr_t* r) {
  return GetElement<TextBox, &T::m_selectionColor, 2>(a, r);
}
// The text shape serves for setters that take one string, so the CG name uses it just as the box's
// text does.
bool SetTextBoxCG(intptr_t* a, intptr_t* r) { return SetText<TextBox, &T::SetCGName>(a, r); }
bool GetTextBoxCGName(intptr_t* a, intptr_t* r) { return GetString<TextBox, &T::m_cgName>(a, r); }
bool SetTextBoxCharSpace(intptr_t* a, intptr_t* r) {
  return SetInt<TextBox, &T::SetCharSpacing>(a, r);
}
bool GetTextBoxCharSpace(intptr_t* a, intptr_t* r) { return Get<TextBox, &T::m_charSpacing>(a, r); }
// The IME is opened or closed on every call, whatever the stored flag.
bool SetTextBoxInputState(intptr_t* a, intptr_t*) {
  // Goes to the view and not to a setter of the model, since more than a stored flag is involved.
  if (CGUITextBoxView* view = TextBox(a)) view->SetInputState(hll::Bool(a, 1));
  return true;
}
// Reads the flag from the model; it does not ask the IME for its present condition.
bool GetTextBoxInputState(intptr_t* a, intptr_t* r) { return Get<TextBox, &T::m_inputState>(a, r); }
bool ResetTextBoxEditText(intptr_t* a, intptr_t*) {
  if (CGUITextBoxView* view = TextBox(a)) view->ResetEditText();
  return true;
}

/* ===== list boxes ===== */

bool SetListBoxSize(intptr_t* a, intptr_t* r) { return SetTwo<ListBox, &LB::SetSize>(a, r); }
// A row height in the script is the line height of the model.
bool SetListBoxRowHeight(intptr_t* a, intptr_t* r) {
  return SetInt<ListBox, &LB::SetLineHeight>(a, r);
}
bool GetListBoxRowHeight(intptr_t* a, intptr_t* r) { return Get<ListBox, &LB::m_lineHeight>(a, r); }
// Both margins are set together, x first, and read back by two functions.
bool SetListBoxMargin(intptr_t* a, intptr_t* r) { return SetTwo<ListBox, &LB::SetMargin>(a, r); }
bool GetListBoxMarginX(intptr_t* a, intptr_t* r) { return Get<ListBox, &LB::m_marginX>(a, r); }
bool GetListBoxMarginY(intptr_t* a, intptr_t* r) { return Get<ListBox, &LB::m_marginY>(a, r); }
bool SetListBoxCG(intptr_t* a, intptr_t* r) { return SetText<ListBox, &LB::SetCGName>(a, r); }
bool GetListBoxCGName(intptr_t* a, intptr_t* r) { return GetString<ListBox, &LB::m_cgName>(a, r); }
// Through the embedded scroll bar, which clamps; the model keeps the value given.
bool SetListBoxScrollPosition(intptr_t* a, intptr_t*) {
  if (CGUIListBoxView* view = ListBox(a)) view->SetScrollPosition(hll::Int(a, 1));
  return true;
}
// Reads the model, so a script gets back the position it gave, even where the scroll bar clamped
// it.
bool GetListBoxScrollPosition(intptr_t* a, intptr_t* r) {
  return Get<ListBox, &LB::m_scrollPosition>(a, r);
}
// Adding takes only a text, so the one-string shape is enough. Inserting and replacing also need
// an index and are written out.
bool AddListBoxItem(intptr_t* a, intptr_t* r) { return SetText<ListBox, &LB::AddItem>(a, r); }
bool InsertListBoxItem(intptr_t* a, intptr_t*) {
  // The text is copied into a string of its own before it goes to the model. The index is passed
  // on as the script gave it.
  if (CGUIListBoxView* view = ListBox(a))
    view->GetModel().InsertItem(hll::Int(a, 1), std::string(hll::Text(a, 2)));
  return true;
}
bool SetListBoxItem(intptr_t* a, intptr_t*) {
  // Same arguments as InsertListBoxItem, number, index and text, but this one replaces an item, so
  // the two are easily confused.
  if (CGUIListBoxView* view = ListBox(a))
    view->GetModel().SetItem(hll::Int(a, 1), std::string(hll::Text(a, 2)));
  return true;
}
bool GetListBoxItemCount(intptr_t* a, intptr_t* r) {
  CGUIListBoxView* view = ListBox(a);
  // 0 stands both for an empty list and for a number that is not a list box.
  WriteResult(r, view ? view->GetModel().GetItemCount() : 0);
  return true;
}
// An index outside the list writes "".
bool GetListBoxItem(intptr_t* a, intptr_t*) {
  // The two misses differ: a bad index overwrites the output, while a number without a list box
  // leaves it untouched.
  if (CGUIListBoxView* view = ListBox(a)) PutString(a, 2, view->GetModel().GetItem(hll::Int(a, 1)));
  return true;
}
// The integer handed on is an item index; the shape does not care what the number means.
bool RemoveListBoxItem(intptr_t* a, intptr_t* r) { return SetInt<ListBox, &LB::RemoveItem>(a, r); }
bool ClearListBoxItems(intptr_t* a, intptr_t*) {
  if (CGUIListBoxView* view = ListBox(a)) view->GetModel().ClearItems();
  return true;
}
// -1 for no item under the cursor and for no list box.
bool GetListBoxCursorIndex(intptr_t* a, intptr_t* r) {
  CGUIListBoxView* view = ListBox(a);
  // The fallback has to be -1, because 0 is the index of the first item.
  WriteResult(r, view ? view->GetHoverIndex() : -1);
  return true;
}
bool GetListBoxCursorItem(intptr_t* a, intptr_t*) {
  // With no item under the cursor the index is -1, which lies outside the list, so the output
  // becomes "". Without a list box it keeps its old content.
  if (CGUIListBoxView* view = ListBox(a))
    PutString(a, 1, view->GetModel().GetItem(view->GetHoverIndex()));
  return true;
}
bool SetListBoxFont(intptr_t* a, intptr_t* r) {
  return SetModelFont<ListBox, &LB::SetCharProperty>(a, r);
}
bool GetListBoxFont(intptr_t* a, intptr_t* r) { return GetModelFont<ListBox, &LB::m_style>(a, r); }
// The view scrolls the selection into view and raises the selection event even without a
// change.
bool SetListBoxSelectedIndex(intptr_t* a, intptr_t*) {
  // Must go through the view: writing the model's index directly would skip both the scrolling and
  // the event.
  if (CGUIListBoxView* view = ListBox(a)) view->SelectFromScript(hll::Int(a, 1));
  return true;
}
// Gives the selection stored in the model, which is separate from the item under the cursor that
// GetListBoxCursorIndex reports.
bool GetListBoxSelectedIndex(intptr_t* a, intptr_t* r) {
  return Get<ListBox, &LB::m_selectedIndex>(a, r);
}
bool SetListBoxCharSpace(intptr_t* a, intptr_t* r) {
  return SetInt<ListBox, &LB::SetCharSpacing>(a, r);
}
bool GetListBoxCharSpace(intptr_t* a, intptr_t* r) {
  return Get<ListBox, &LB::m_charSpacing>(a, r);
}

/* ===== combo boxes ===== */

bool SetComboBoxSize(intptr_t* a, intptr_t* r) { return SetTwo<ComboBox, &CB::SetSize>(a, r); }
// From here on the combo box handlers repeat the list box pattern on their own model type; the two
// models share no field through this code.
bool SetComboBoxMargin(intptr_t* a, intptr_t* r) { return SetTwo<ComboBox, &CB::SetMargin>(a, r); }
bool GetComboBoxMarginX(intptr_t* a, intptr_t* r) { return Get<ComboBox, &CB::m_marginX>(a, r); }
bool GetComboBoxMarginY(intptr_t* a, intptr_t* r) { return Get<ComboBox, &CB::m_marginY>(a, r); }
bool SetComboBoxCG(intptr_t* a, intptr_t* r) { return SetText<ComboBox, &CB::SetCGName>(a, r); }
bool GetComboBoxCGName(intptr_t* a, intptr_t* r) {
  return GetString<ComboBox, &CB::m_cgName>(a, r);
}
// The combo box has a text of its own in the model, set and read like that of a text box.
bool SetComboBoxText(intptr_t* a, intptr_t* r) { return SetText<ComboBox, &CB::SetText>(a, r); }
bool GetComboBoxText(intptr_t* a, intptr_t* r) { return GetString<ComboBox, &CB::m_text>(a, r); }
bool SetComboBoxFont(intptr_t* a, intptr_t* r) {
  return SetModelFont<ComboBox, &CB::SetCharProperty>(a, r);
}
// Style setter and getter must name the same model field, here m_style; the text box keeps its
// font in m_font instead.
bool GetComboBoxFont(intptr_t* a, intptr_t* r) {
  return GetModelFont<ComboBox, &CB::m_style>(a, r);
}
bool SetComboBoxCharSpace(intptr_t* a, intptr_t* r) {
  return SetInt<ComboBox, &CB::SetCharSpacing>(a, r);
}
bool GetComboBoxCharSpace(intptr_t* a, intptr_t* r) {
  return Get<ComboBox, &CB::m_charSpacing>(a, r);
}

}  // namespace partsengine::partslib::calls
