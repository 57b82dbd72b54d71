// Handlers of the PartsEngine rows for text states, and the parts viewer's style lookup.
#pragma once

#include <cstdint>

namespace partsengine {

class CCharSpriteProperty;

namespace partslib {

// The text decoration's style of a part's state, after the same lookup and slot conversion as
// the functions; false for a number of 0 or less or a state outside 0..3.
bool GetTextStyle(int32_t number, CCharSpriteProperty& style, int32_t state);

namespace calls {

bool SetText(intptr_t* arguments, intptr_t* result);
bool GetText(intptr_t* arguments, intptr_t* result);
bool AddText(intptr_t* arguments, intptr_t* result);
bool DeleteTextFirstLine(intptr_t* arguments, intptr_t* result);
bool SetTextSurfaceArea(intptr_t* arguments, intptr_t* result);
bool GetTextSurfaceArea(intptr_t* arguments, intptr_t* result);
bool SetTextHighlight(intptr_t* arguments, intptr_t* result);
bool AddTextHighlight(intptr_t* arguments, intptr_t* result);
bool ClearTextHighlights(intptr_t* arguments, intptr_t* result);
bool SetTextShowLineBreaks(intptr_t* arguments, intptr_t* result);
bool GetTextShowLineBreaks(intptr_t* arguments, intptr_t* result);
bool SetTextCharTime(intptr_t* arguments, intptr_t* result);
bool GetTextCharTime(intptr_t* arguments, intptr_t* result);
bool SetTextPosition(intptr_t* arguments, intptr_t* result);
bool GetTextPosition(intptr_t* arguments, intptr_t* result);
bool SetTextTagEnabled(intptr_t* arguments, intptr_t* result);
bool GetTextTagEnabled(intptr_t* arguments, intptr_t* result);
bool SetTextFont(intptr_t* arguments, intptr_t* result);
bool GetTextFont(intptr_t* arguments, intptr_t* result);
bool SetTextFontType(intptr_t* arguments, intptr_t* result);
bool SetTextFontSize(intptr_t* arguments, intptr_t* result);
bool SetTextFontColor(intptr_t* arguments, intptr_t* result);
bool SetTextFontWeight(intptr_t* arguments, intptr_t* result);
bool SetTextFontEdgeColor(intptr_t* arguments, intptr_t* result);
bool SetTextFontEdgeWeight(intptr_t* arguments, intptr_t* result);
bool SetTextCharSpace(intptr_t* arguments, intptr_t* result);
bool SetTextLineSpace(intptr_t* arguments, intptr_t* result);
bool GetTextCharSpace(intptr_t* arguments, intptr_t* result);
bool GetTextLineSpace(intptr_t* arguments, intptr_t* result);
bool SetTextRubyFont(intptr_t* arguments, intptr_t* result);
bool GetTextRubyFont(intptr_t* arguments, intptr_t* result);
bool SetTextRubyCharSpace(intptr_t* arguments, intptr_t* result);
bool GetTextRubyCharSpace(intptr_t* arguments, intptr_t* result);

}  // namespace calls

}  // namespace partslib

}  // namespace partsengine
