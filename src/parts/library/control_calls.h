// Handlers of the PartsEngine rows of buttons, check boxes, layout boxes and radio boxes: each
// gets the part as that control (made, or its view replaced, for a positive number; for 0 and
// below setters do nothing and getters answer 0) and sets or reads its model.
#pragma once

#include <cstdint>

namespace partsengine::partslib::calls {

// Buttons (193-213).
bool SetButtonSize(intptr_t* arguments, intptr_t* result);
bool SetButtonEnabled(intptr_t* arguments, intptr_t* result);
bool GetButtonEnabled(intptr_t* arguments, intptr_t* result);
bool SetButtonColor(intptr_t* arguments, intptr_t* result);
bool GetButtonColorR(intptr_t* arguments, intptr_t* result);
bool GetButtonColorG(intptr_t* arguments, intptr_t* result);
bool GetButtonColorB(intptr_t* arguments, intptr_t* result);
bool SetButtonFont(intptr_t* arguments, intptr_t* result);
bool GetButtonFont(intptr_t* arguments, intptr_t* result);
bool SetButtonCG(intptr_t* arguments, intptr_t* result);
bool GetButtonCGName(intptr_t* arguments, intptr_t* result);
bool SetButtonFlat(intptr_t* arguments, intptr_t* result);
bool GetButtonFlatName(intptr_t* arguments, intptr_t* result);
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
bool GetCheckBoxWidth(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxHeight(intptr_t* arguments, intptr_t* result);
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
bool SetCheckBoxButtonMode(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxButtonMode(intptr_t* arguments, intptr_t* result);
bool SetCheckBoxCharSpace(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxCharSpace(intptr_t* arguments, intptr_t* result);
bool SetCheckBoxLineSpace(intptr_t* arguments, intptr_t* result);
bool GetCheckBoxLineSpace(intptr_t* arguments, intptr_t* result);

// Layout boxes (377-390).
bool SetLayoutType(intptr_t* arguments, intptr_t* result);
bool GetLayoutType(intptr_t* arguments, intptr_t* result);
bool SetLayoutWrap(intptr_t* arguments, intptr_t* result);
bool GetLayoutWrapAllowed(intptr_t* arguments, intptr_t* result);
bool GetLayoutWrapSize(intptr_t* arguments, intptr_t* result);
bool SetLayoutWrapSizeIsRate(intptr_t* arguments, intptr_t* result);
bool GetLayoutWrapSizeIsRate(intptr_t* arguments, intptr_t* result);
bool SetLayoutAlignment(intptr_t* arguments, intptr_t* result);
bool GetLayoutAlignment(intptr_t* arguments, intptr_t* result);
bool SetLayoutPadding(intptr_t* arguments, intptr_t* result);
bool GetLayoutPadding0(intptr_t* arguments, intptr_t* result);
bool GetLayoutPadding1(intptr_t* arguments, intptr_t* result);
bool GetLayoutPadding2(intptr_t* arguments, intptr_t* result);
bool GetLayoutPadding3(intptr_t* arguments, intptr_t* result);

// Radio boxes (391-396): they work on listed parts by number and never create one.
bool IsInRadioBox(intptr_t* arguments, intptr_t* result);
bool ClearRadioBox(intptr_t* arguments, intptr_t* result);
bool AddRadioBoxCheckBox(intptr_t* arguments, intptr_t* result);
bool RemoveRadioBoxCheckBox(intptr_t* arguments, intptr_t* result);
bool GetRadioBoxCount(intptr_t* arguments, intptr_t* result);
bool GetRadioBoxCheckBox(intptr_t* arguments, intptr_t* result);

}  // namespace partsengine::partslib::calls
