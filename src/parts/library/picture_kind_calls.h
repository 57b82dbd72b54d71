// Handlers of the PartsEngine rows for CG, loop CG, gauge, numeral and hit-area states: each
// finds the plain part, turns the state slot into its kind, and sets or reads one thing.
#pragma once

#include <cstdint>

namespace partsengine::partslib::calls {

// Declares script-callable handlers that share one signature: an array of argument slots, a slot
// for the result, and a bool returned to the caller. That is the same shape as the handlers held
// in the property table, so a handler here can stand in a row as a plain function pointer. The
// families run from still and looped pictures through the two gauges and the numerals to the hit
// areas. By the rule above, a getter also turns the state into its own kind, so asking a state for
// a property of another kind is not a pure read.
bool SetCG(intptr_t* arguments, intptr_t* result);
bool GetCGName(intptr_t* arguments, intptr_t* result);
bool GetCGVariant(intptr_t* arguments, intptr_t* result);
bool SetCGSurfaceArea(intptr_t* arguments, intptr_t* result);
bool GetCGSurfaceArea(intptr_t* arguments, intptr_t* result);
bool SetLoopCG(intptr_t* arguments, intptr_t* result);
bool SetLoopCGSurfaceArea(intptr_t* arguments, intptr_t* result);
bool GetLoopCGSurfaceArea(intptr_t* arguments, intptr_t* result);
bool GetLoopCGName(intptr_t* arguments, intptr_t* result);
bool GetLoopCGFirstNumber(intptr_t* arguments, intptr_t* result);
bool GetLoopCGCount(intptr_t* arguments, intptr_t* result);
bool GetLoopCGTime(intptr_t* arguments, intptr_t* result);
bool SetHGaugeCG(intptr_t* arguments, intptr_t* result);
bool GetHGaugeCGName(intptr_t* arguments, intptr_t* result);
// The rate goes in through one call but comes back through two, numerator and denominator, because
// a handler has a single result slot. A script that needs the fraction has to call both getters.
bool SetHGaugeRate(intptr_t* arguments, intptr_t* result);
bool GetHGaugeNumerator(intptr_t* arguments, intptr_t* result);
bool GetHGaugeDenominator(intptr_t* arguments, intptr_t* result);
bool SetHGaugeSurfaceArea(intptr_t* arguments, intptr_t* result);
bool GetHGaugeSurfaceArea(intptr_t* arguments, intptr_t* result);
// The vertical gauge mirrors the horizontal one handler for handler, seven in each family, so a
// change to the contract of one family normally has to be made in the other as well.
bool SetVGaugeCG(intptr_t* arguments, intptr_t* result);
bool GetVGaugeCGName(intptr_t* arguments, intptr_t* result);
bool SetVGaugeRate(intptr_t* arguments, intptr_t* result);
bool GetVGaugeNumerator(intptr_t* arguments, intptr_t* result);
bool GetVGaugeDenominator(intptr_t* arguments, intptr_t* result);
bool SetVGaugeSurfaceArea(intptr_t* arguments, intptr_t* result);
bool GetVGaugeSurfaceArea(intptr_t* arguments, intptr_t* result);
bool SetNumeralCG(intptr_t* arguments, intptr_t* result);
bool GetNumeralCGName(intptr_t* arguments, intptr_t* result);
// A second way in for the numeral pictures, beside SetNumeralCG. The picture name has one getter
// for both forms, while the widths have a getter of their own.
bool SetNumeralCGWithWidths(intptr_t* arguments, intptr_t* result);
bool GetNumeralWidths(intptr_t* arguments, intptr_t* result);
bool SetNumeralFont(intptr_t* arguments, intptr_t* result);
bool GetNumeralFont(intptr_t* arguments, intptr_t* result);
bool SetNumeralFullWidth(intptr_t* arguments, intptr_t* result);
bool GetNumeralFullWidth(intptr_t* arguments, intptr_t* result);
bool SetNumeralValue(intptr_t* arguments, intptr_t* result);
bool GetNumeralValue(intptr_t* arguments, intptr_t* result);
bool SetNumeralComma(intptr_t* arguments, intptr_t* result);
bool GetNumeralComma(intptr_t* arguments, intptr_t* result);
bool SetNumeralCharSpace(intptr_t* arguments, intptr_t* result);
bool GetNumeralCharSpace(intptr_t* arguments, intptr_t* result);
bool SetNumeralDigits(intptr_t* arguments, intptr_t* result);
bool GetNumeralDigits(intptr_t* arguments, intptr_t* result);
bool SetNumeralSurfaceArea(intptr_t* arguments, intptr_t* result);
bool GetNumeralSurfaceArea(intptr_t* arguments, intptr_t* result);
bool SetNumeralDisplayType(intptr_t* arguments, intptr_t* result);
bool GetNumeralDisplayType(intptr_t* arguments, intptr_t* result);
bool SetNumeralZeroPadding(intptr_t* arguments, intptr_t* result);
bool GetNumeralZeroPadding(intptr_t* arguments, intptr_t* result);
// The hit rectangle has two setters, by size and by corners, but one getter, which answers in
// corners.
bool SetRectDetectionSize(intptr_t* arguments, intptr_t* result);
bool SetRectDetectionCorners(intptr_t* arguments, intptr_t* result);
bool GetRectDetectionCorners(intptr_t* arguments, intptr_t* result);
bool SetRectDetectionSurfaceArea(intptr_t* arguments, intptr_t* result);
bool GetRectDetectionSurfaceArea(intptr_t* arguments, intptr_t* result);
bool SetCGDetectionCG(intptr_t* arguments, intptr_t* result);
bool GetCGDetectionCGName(intptr_t* arguments, intptr_t* result);
bool SetCGDetectionSurfaceArea(intptr_t* arguments, intptr_t* result);
bool GetCGDetectionSurfaceArea(intptr_t* arguments, intptr_t* result);

}  // namespace partsengine::partslib::calls
