// Handlers of the PartsEngine rows of the GUI controls: each
// gets the part as that control (made, or its view replaced, for a positive number; for 0 and
// below setters do nothing and getters answer 0) and sets or reads its model.
#pragma once

#include <cstdint>

namespace partsengine::partslib::calls {

// Buttons (193-213).
bool SetButtonSize(intptr_t* arguments, intptr_t* result);
// The SetFlag shape in control_shapes.h treats slot 1 as on for any value but 0, so 2 and -1
// enable a button just as 1 does.
bool SetButtonEnabled(intptr_t* arguments, intptr_t* result);
// Reading is not passive. The getter fetches the part as a button first, so asking about a
// positive number that holds another control replaces that control's view before the answer is
// read.
bool GetButtonEnabled(intptr_t* arguments, intptr_t* result);
// A colour travels as three ints after the part number: the SetColor shape packs slots 1-3 into
// one value and makes a single model call, so the model does not see a half-changed colour.
bool SetButtonColor(intptr_t* arguments, intptr_t* result);
// Reading a colour back takes three calls, one per component, because a handler has a single
// result. An answer of 0 can be a stored component or the reply for a number of 0 or below.
bool GetButtonColorR(intptr_t* arguments, intptr_t* result);
bool GetButtonColorG(intptr_t* arguments, intptr_t* result);
bool GetButtonColorB(intptr_t* arguments, intptr_t* result);
// The font shapes use slots 1-10 for the ten style values, with the part number in slot 0, so a
// font call needs eleven argument slots.
bool SetButtonFont(intptr_t* arguments, intptr_t* result);
// The GetFont shape checks its ten references before it looks the part up. With one of them null
// it returns early, so nothing is written and no part is made or changed.
bool GetButtonFont(intptr_t* arguments, intptr_t* result);
bool SetButtonCG(intptr_t* arguments, intptr_t* result);
// A string answer leaves through the reference in slot 1, not through the result. For a number of
// 0 or below the caller's string keeps its old content, so it cannot be taken as an empty name.
bool GetButtonCGName(intptr_t* arguments, intptr_t* result);
bool SetButtonFlat(intptr_t* arguments, intptr_t* result);
bool GetButtonFlatName(intptr_t* arguments, intptr_t* result);
// The SetText shape builds a std::string from slot 1 for the model setter, so the setter is not
// handed the caller's own buffer.
bool SetButtonText(intptr_t* arguments, intptr_t* result);
bool GetButtonText(intptr_t* arguments, intptr_t* result);
bool SetButtonTextPosition(intptr_t* arguments, intptr_t* result);
bool GetButtonTextPosition(intptr_t* arguments, intptr_t* result);
bool SetButtonCharSpace(intptr_t* arguments, intptr_t* result);
bool GetButtonCharSpace(intptr_t* arguments, intptr_t* result);
bool SetButtonLineSpace(intptr_t* arguments, intptr_t* result);
bool GetButtonLineSpace(intptr_t* arguments, intptr_t* result);

// Check boxes (214-238).
bool SetCheckBoxSize(intptr_t* arguments, intptr_t* result);
// Check boxes have four rows more than buttons: this width and height pair and the button mode
// pair. That makes 25 rows against 21, so row offsets of the two groups do not line up.
bool GetCheckBoxWidth(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxHeight(intptr_t* arguments, intptr_t* result);
// With the SetFlag shape the model receives a bool, so the original number is lost: storing 5 and
// reading a bool field back gives 1.
bool SetCheckBoxChecked(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxChecked(intptr_t* arguments, intptr_t* result);
bool SetCheckBoxColor(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxColorR(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxColorG(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxColorB(intptr_t* arguments, intptr_t* result);
bool SetCheckBoxFont(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxFont(intptr_t* arguments, intptr_t* result);
bool SetCheckBoxCG(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxCGName(intptr_t* arguments, intptr_t* result);
bool SetCheckBoxFlat(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxFlatName(intptr_t* arguments, intptr_t* result);
bool SetCheckBoxText(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxText(intptr_t* arguments, intptr_t* result);
bool SetCheckBoxTextPosition(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxTextPosition(intptr_t* arguments, intptr_t* result);
// Button mode is a property of the check box model. The part stays a check box, so the check box
// rows remain the ones to use; a button row would replace its view.
bool SetCheckBoxButtonMode(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxButtonMode(intptr_t* arguments, intptr_t* result);
bool SetCheckBoxCharSpace(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxCharSpace(intptr_t* arguments, intptr_t* result);
bool SetCheckBoxLineSpace(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxLineSpace(intptr_t* arguments, intptr_t* result);

// Scroll bars (239-257 vertical, 258-276 horizontal).
bool SetVScrollbarSize(intptr_t* arguments, intptr_t* result);
// The vertical and horizontal groups list the same 19 operations in the same order, so a row and
// its twin lie 19 apart: 239 and 258 for the sizes. A row added to one group alone breaks that
// pairing.
bool SetVScrollbarPrevButtonSize(intptr_t* arguments, intptr_t* result);
bool SetVScrollbarNextButtonSize(intptr_t* arguments, intptr_t* result);
bool GetVScrollbarPrevButtonSize(intptr_t* arguments, intptr_t* result);
bool GetVScrollbarNextButtonSize(intptr_t* arguments, intptr_t* result);
// Counting from 239, the total is the sixth vertical row, 244, and its horizontal twin is 263.
bool SetVScrollbarTotal(intptr_t* arguments, intptr_t* result);
bool SetVScrollbarShown(intptr_t* arguments, intptr_t* result);
bool SetVScrollbarPosition(intptr_t* arguments, intptr_t* result);
bool SetVScrollbarRate(intptr_t* arguments, intptr_t* result);
bool SetVScrollbarClickStep(intptr_t* arguments, intptr_t* result);
// The Get shape takes its result type from the model field. Changing a field from int to float
// therefore also changes the type written to the result, and the caller of the row must expect the
// same.
bool GetVScrollbarTotal(intptr_t* arguments, intptr_t* result);
bool GetVScrollbarShown(intptr_t* arguments, intptr_t* result);
bool GetVScrollbarPosition(intptr_t* arguments, intptr_t* result);
bool GetVScrollbarRate(intptr_t* arguments, intptr_t* result);
bool GetVScrollbarClickStep(intptr_t* arguments, intptr_t* result);
bool SetVScrollbarCG(intptr_t* arguments, intptr_t* result);
bool GetVScrollbarCGName(intptr_t* arguments, intptr_t* result);
bool SetVScrollbarFlat(intptr_t* arguments, intptr_t* result);
bool GetVScrollbarFlatName(intptr_t* arguments, intptr_t* result);
bool SetHScrollbarSize(intptr_t* arguments, intptr_t* result);
// The horizontal rows fetch the part as a horizontal bar. Using one on a vertical bar's number
// replaces the view instead of turning the existing bar, so the two sets must not be mixed on one
// part.
bool SetHScrollbarPrevButtonSize(intptr_t* arguments, intptr_t* result);
bool SetHScrollbarNextButtonSize(intptr_t* arguments, intptr_t* result);
bool GetHScrollbarPrevButtonSize(intptr_t* arguments, intptr_t* result);
bool GetHScrollbarNextButtonSize(intptr_t* arguments, intptr_t* result);
bool SetHScrollbarTotal(intptr_t* arguments, intptr_t* result);
bool SetHScrollbarShown(intptr_t* arguments, intptr_t* result);
bool SetHScrollbarPosition(intptr_t* arguments, intptr_t* result);
bool SetHScrollbarRate(intptr_t* arguments, intptr_t* result);
bool SetHScrollbarClickStep(intptr_t* arguments, intptr_t* result);
bool GetHScrollbarTotal(intptr_t* arguments, intptr_t* result);
bool GetHScrollbarShown(intptr_t* arguments, intptr_t* result);
bool GetHScrollbarPosition(intptr_t* arguments, intptr_t* result);
bool GetHScrollbarRate(intptr_t* arguments, intptr_t* result);
bool GetHScrollbarClickStep(intptr_t* arguments, intptr_t* result);
bool SetHScrollbarCG(intptr_t* arguments, intptr_t* result);
bool GetHScrollbarCGName(intptr_t* arguments, intptr_t* result);
bool SetHScrollbarFlat(intptr_t* arguments, intptr_t* result);
bool GetHScrollbarFlatName(intptr_t* arguments, intptr_t* result);

// Text boxes (277-308).
bool SetTextBoxSize(intptr_t* arguments, intptr_t* result);
// The first 29 text box rows, up to the character spacing pair, have the same order as the
// multi-line rows. After that the groups differ, so keep both in step when changing a shared
// operation.
bool SetTextBoxFont(intptr_t* arguments, intptr_t* result);
bool GetTextBoxFont(intptr_t* arguments, intptr_t* result);
bool SetTextBoxReadOnly(intptr_t* arguments, intptr_t* result);
bool GetTextBoxReadOnly(intptr_t* arguments, intptr_t* result);
bool SetTextBoxText(intptr_t* arguments, intptr_t* result);
bool GetTextBoxText(intptr_t* arguments, intptr_t* result);
bool SetTextBoxMaxChars(intptr_t* arguments, intptr_t* result);
bool GetTextBoxMaxChars(intptr_t* arguments, intptr_t* result);
// The four colours of a text box (background, read-only background, frame and selection) each take
// four rows, one setter and three component getters, which is 16 of the 32 rows.
bool SetTextBoxBackColor(intptr_t* arguments, intptr_t* result);
bool GetTextBoxBackColorR(intptr_t* arguments, intptr_t* result);
bool GetTextBoxBackColorG(intptr_t* arguments, intptr_t* result);
bool GetTextBoxBackColorB(intptr_t* arguments, intptr_t* result);
bool SetTextBoxReadOnlyBackColor(intptr_t* arguments, intptr_t* result);
bool GetTextBoxReadOnlyBackColorR(intptr_t* arguments, intptr_t* result);
bool GetTextBoxReadOnlyBackColorG(intptr_t* arguments, intptr_t* result);
bool GetTextBoxReadOnlyBackColorB(intptr_t* arguments, intptr_t* result);
bool SetTextBoxFrameColor(intptr_t* arguments, intptr_t* result);
bool GetTextBoxFrameColorR(intptr_t* arguments, intptr_t* result);
bool GetTextBoxFrameColorG(intptr_t* arguments, intptr_t* result);
bool GetTextBoxFrameColorB(intptr_t* arguments, intptr_t* result);
bool SetTextBoxSelectColor(intptr_t* arguments, intptr_t* result);
bool GetTextBoxSelectColorR(intptr_t* arguments, intptr_t* result);
bool GetTextBoxSelectColorG(intptr_t* arguments, intptr_t* result);
bool GetTextBoxSelectColorB(intptr_t* arguments, intptr_t* result);
bool SetTextBoxCG(intptr_t* arguments, intptr_t* result);
bool GetTextBoxCGName(intptr_t* arguments, intptr_t* result);
bool SetTextBoxCharSpace(intptr_t* arguments, intptr_t* result);
bool GetTextBoxCharSpace(intptr_t* arguments, intptr_t* result);
// Input state and the edit text reset exist for single-line boxes only; the multi-line group has a
// line spacing pair in their place, hence 31 rows there and 32 here.
bool SetTextBoxInputState(intptr_t* arguments, intptr_t* result);
bool GetTextBoxInputState(intptr_t* arguments, intptr_t* result);
bool ResetTextBoxEditText(intptr_t* arguments, intptr_t* result);

// List boxes (309-333).
bool SetListBoxSize(intptr_t* arguments, intptr_t* result);
bool SetListBoxRowHeight(intptr_t* arguments, intptr_t* result);
bool GetListBoxRowHeight(intptr_t* arguments, intptr_t* result);
// The two margins are set by one call but read by two. The SetTwo shape takes them from slots 1
// and 2, in the order in which the model setter expects them.
bool SetListBoxMargin(intptr_t* arguments, intptr_t* result);
bool GetListBoxMarginX(intptr_t* arguments, intptr_t* result);
bool GetListBoxMarginY(intptr_t* arguments, intptr_t* result);
bool SetListBoxCG(intptr_t* arguments, intptr_t* result);
bool GetListBoxCGName(intptr_t* arguments, intptr_t* result);
bool SetListBoxScrollPosition(intptr_t* arguments, intptr_t* result);
bool GetListBoxScrollPosition(intptr_t* arguments, intptr_t* result);
// Item calls do not fit the plain field shapes: those read or write one model member and have no
// slot for an item index.
bool AddListBoxItem(intptr_t* arguments, intptr_t* result);
bool InsertListBoxItem(intptr_t* arguments, intptr_t* result);
bool SetListBoxItem(intptr_t* arguments, intptr_t* result);
bool GetListBoxItemCount(intptr_t* arguments, intptr_t* result);
bool GetListBoxItem(intptr_t* arguments, intptr_t* result);
bool RemoveListBoxItem(intptr_t* arguments, intptr_t* result);
bool ClearListBoxItems(intptr_t* arguments, intptr_t* result);
// The cursor and the selection have separate rows, so neither index may be used in place of the
// other. An answer of 0 by itself does not show that a list box was there.
bool GetListBoxCursorIndex(intptr_t* arguments, intptr_t* result);
bool GetListBoxCursorItem(intptr_t* arguments, intptr_t* result);
bool SetListBoxFont(intptr_t* arguments, intptr_t* result);
bool GetListBoxFont(intptr_t* arguments, intptr_t* result);
bool SetListBoxSelectedIndex(intptr_t* arguments, intptr_t* result);
bool GetListBoxSelectedIndex(intptr_t* arguments, intptr_t* result);
bool SetListBoxCharSpace(intptr_t* arguments, intptr_t* result);
bool GetListBoxCharSpace(intptr_t* arguments, intptr_t* result);

// Combo boxes (334-345).
bool SetComboBoxSize(intptr_t* arguments, intptr_t* result);
// A combo box has its own copies of the margin, CG, text and font rows. Calling the list box
// versions on its number would fetch the part as a list box and replace the view.
bool SetComboBoxMargin(intptr_t* arguments, intptr_t* result);
bool GetComboBoxMarginX(intptr_t* arguments, intptr_t* result);
bool GetComboBoxMarginY(intptr_t* arguments, intptr_t* result);
bool SetComboBoxCG(intptr_t* arguments, intptr_t* result);
bool GetComboBoxCGName(intptr_t* arguments, intptr_t* result);
bool SetComboBoxText(intptr_t* arguments, intptr_t* result);
bool GetComboBoxText(intptr_t* arguments, intptr_t* result);
bool SetComboBoxFont(intptr_t* arguments, intptr_t* result);
bool GetComboBoxFont(intptr_t* arguments, intptr_t* result);
bool SetComboBoxCharSpace(intptr_t* arguments, intptr_t* result);
bool GetComboBoxCharSpace(intptr_t* arguments, intptr_t* result);

// Multi-line text boxes (346-376).
bool SetMultiTextSize(intptr_t* arguments, intptr_t* result);
// There are two font routes in control_shapes.h: SetFont hands the style to the view, SetModelFont
// to a setter of the model. A setter and its getter must name the same stored style, or reads
// return another one.
bool SetMultiTextFont(intptr_t* arguments, intptr_t* result);
bool GetMultiTextFont(intptr_t* arguments, intptr_t* result);
bool SetMultiTextReadOnly(intptr_t* arguments, intptr_t* result);
bool GetMultiTextReadOnly(intptr_t* arguments, intptr_t* result);
bool SetMultiTextText(intptr_t* arguments, intptr_t* result);
bool GetMultiTextText(intptr_t* arguments, intptr_t* result);
bool SetMultiTextMaxChars(intptr_t* arguments, intptr_t* result);
bool GetMultiTextMaxChars(intptr_t* arguments, intptr_t* result);
bool SetMultiTextBackColor(intptr_t* arguments, intptr_t* result);
bool GetMultiTextBackColorR(intptr_t* arguments, intptr_t* result);
bool GetMultiTextBackColorG(intptr_t* arguments, intptr_t* result);
bool GetMultiTextBackColorB(intptr_t* arguments, intptr_t* result);
bool SetMultiTextReadOnlyBackColor(intptr_t* arguments, intptr_t* result);
bool GetMultiTextReadOnlyBackColorR(intptr_t* arguments, intptr_t* result);
bool GetMultiTextReadOnlyBackColorG(intptr_t* arguments, intptr_t* result);
bool GetMultiTextReadOnlyBackColorB(intptr_t* arguments, intptr_t* result);
bool SetMultiTextFrameColor(intptr_t* arguments, intptr_t* result);
bool GetMultiTextFrameColorR(intptr_t* arguments, intptr_t* result);
bool GetMultiTextFrameColorG(intptr_t* arguments, intptr_t* result);
bool GetMultiTextFrameColorB(intptr_t* arguments, intptr_t* result);
bool SetMultiTextSelectColor(intptr_t* arguments, intptr_t* result);
bool GetMultiTextSelectColorR(intptr_t* arguments, intptr_t* result);
bool GetMultiTextSelectColorG(intptr_t* arguments, intptr_t* result);
bool GetMultiTextSelectColorB(intptr_t* arguments, intptr_t* result);
bool SetMultiTextCG(intptr_t* arguments, intptr_t* result);
bool GetMultiTextCGName(intptr_t* arguments, intptr_t* result);
bool SetMultiTextCharSpace(intptr_t* arguments, intptr_t* result);
bool GetMultiTextCharSpace(intptr_t* arguments, intptr_t* result);
// Line spacing closes the multi-line group as rows 375 and 376, where the single-line group has
// its input state rows.
bool SetMultiTextLineSpace(intptr_t* arguments, intptr_t* result);
bool GetMultiTextLineSpace(intptr_t* arguments, intptr_t* result);

// Layout boxes (377-390).
bool SetLayoutType(intptr_t* arguments, intptr_t* result);
bool GetLayoutType(intptr_t* arguments, intptr_t* result);
bool SetLayoutWrap(intptr_t* arguments, intptr_t* result);
// Wrapping is set through one row but read through two, since whether it is allowed and the wrap
// size are separate answers and a handler returns one.
bool GetLayoutWrapAllowed(intptr_t* arguments, intptr_t* result);
bool GetLayoutWrapSize(intptr_t* arguments, intptr_t* result);
// This flag decides how the wrap size is to be read, as a rate or not, so a caller that interprets
// GetLayoutWrapSize needs this value too.
bool SetLayoutWrapSizeIsRate(intptr_t* arguments, intptr_t* result);
bool GetLayoutWrapSizeIsRate(intptr_t* arguments, intptr_t* result);
bool SetLayoutAlignment(intptr_t* arguments, intptr_t* result);
bool GetLayoutAlignment(intptr_t* arguments, intptr_t* result);
bool SetLayoutPadding(intptr_t* arguments, intptr_t* result);
// The GetElement shape fixes the element index at compile time, so an array of four values needs
// four handlers, numbered 0 to 3.
bool GetLayoutPadding0(intptr_t* arguments, intptr_t* result);
bool GetLayoutPadding1(intptr_t* arguments, intptr_t* result);
bool GetLayoutPadding2(intptr_t* arguments, intptr_t* result);
bool GetLayoutPadding3(intptr_t* arguments, intptr_t* result);

// Radio boxes (391-396): they work on listed parts by number and never create one.
bool IsInRadioBox(intptr_t* arguments, intptr_t* result);
// Unlike the getters of the groups above, which make a missing part, these calls leave the set of
// parts as it is, so a number must already be listed to have an effect.
bool ClearRadioBox(intptr_t* arguments, intptr_t* result);
bool AddRadioBoxCheckBox(intptr_t* arguments, intptr_t* result);
bool RemoveRadioBoxCheckBox(intptr_t* arguments, intptr_t* result);
bool GetRadioBoxCount(intptr_t* arguments, intptr_t* result);
bool GetRadioBoxCheckBox(intptr_t* arguments, intptr_t* result);

}  // namespace partsengine::partslib::calls
