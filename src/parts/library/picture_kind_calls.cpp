// PartsEngine functions 397-408 and 442-486: CG, loop CG, gauge, numeral and hit-area states. A
// number of 0 or less or a state outside 0..3 does nothing: results 0, outputs untouched.
#include "parts/library/picture_kind_calls.h"

#include <string>
#include <vector>

#include "iface/library_slots.h"
#include "parts/core/char_sprite_property.h"
#include "parts/gui/parts_view.h"
#include "parts/library/parts_engine_library.h"
#include "parts/library/state_slots.h"
#include "parts/sprites/cg_detection_sprite.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/gauge_sprite.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "parts/sprites/numeral_sprite.h"
#include "parts/sprites/rectangle_detection_sprite.h"

namespace partsengine::partslib::calls {

namespace {

// Carries out script calls on the CG, loop CG, gauge, numeral and hit-area states of a part. A
// handler usually gets its sprite from SlotOf, telling it which argument holds the state, then
// changes or reads the sprite and fills the result or the output arguments. The state comes last,
// so its index moves with the number of arguments before it. Handlers that ask the part's view
// instead must check the state themselves with IsValidState. Every handler returns true, even when
// nothing was found; a script sees a failure only in the result or in outputs that did not change.
CGUIPartsView* View(const intptr_t* a) { return ViewOf(a); }

// The int is the index of the argument that holds the state, not the state itself: CG(a, 3) takes
// the state from argument 3.
CCGSprite* CG(const intptr_t* a, int state) { return SlotOf<CCGSprite>(a, state); }

// Four outputs from argument 1 on, the state after them.
template <typename Kind>
void PutArea(const intptr_t* a, const Kind* sprite) {
  // Leaving before the writes keeps the script's variables as they were; going on would overwrite
  // them with the zeros below.
  if (!sprite) return;
  int32_t x = 0, y = 0, w = 0, h = 0;
  sprite->GetSurfaceArea(x, y, w, h);
  PutInt(a, 1, x), PutInt(a, 2, y), PutInt(a, 3, w), PutInt(a, 4, h);
}

// Four values from argument 1 on, the state after them; result 1 when the slot was there.
template <typename Kind>
void TakeArea(const intptr_t* a, intptr_t* r, Kind* sprite) {
  // A template, so any sprite class with a fitting SetSurfaceArea can use it. The result says only
  // that the sprite was found, not what the sprite did with the four values.
  if (sprite)
    sprite->SetSurfaceArea(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3), hll::Int(a, 4));
  hll::SetBool(r, sprite != nullptr);
}

}  // namespace

/* ===== CG ===== */

bool SetCG(intptr_t* a, intptr_t* r) {
  // Arguments 1 and 2 are the text and the int for LoadCG, which puts the state at 3. A result of
  // 0 can mean a missing slot or a failed load.
  CCGSprite* cg = CG(a, 3);
  hll::SetBool(r, cg && cg->LoadCG(hll::Text(a, 1), hll::Int(a, 2)));
  return true;
}

// Asks the view by state instead of going through SlotOf, so the state has to be tested here
// before it is passed on.
bool GetCGName(intptr_t* a, intptr_t*) {
  if (CGUIPartsView* view = View(a); view && CLLParts::IsValidState(hll::Int(a, 2)))
    PutString(a, 1, view->GetCGName(hll::Int(a, 2)));
  return true;
}

// An answer of 0 does not tell a missing sprite from a variant of 0.
bool GetCGVariant(intptr_t* a, intptr_t* r) {
  const CCGSprite* cg = CG(a, 1);
  hll::SetInt(r, cg ? cg->GetVariant() : 0);
  return true;
}

// Negative values leave the area as it was; the answer is still 1.
bool SetCGSurfaceArea(intptr_t* a, intptr_t* r) {
  TakeArea(a, r, CG(a, 5));
  return true;
}

bool GetCGSurfaceArea(intptr_t* a, intptr_t*) {
  PutArea(a, CG(a, 5));
  return true;
}

/* ===== loop CG ===== */

bool SetLoopCG(intptr_t* a, intptr_t* r) {
  // A text and three ints come before the state, which therefore sits at 5. The && keeps SetCG
  // from being called on a missing sprite.
  CLoopCGSprite* loop = SlotOf<CLoopCGSprite>(a, 5);
  hll::SetBool(
      r, loop && loop->SetCG(hll::Text(a, 1), hll::Int(a, 2), hll::Int(a, 3), hll::Int(a, 4)));
  return true;
}

bool SetLoopCGSurfaceArea(intptr_t* a, intptr_t* r) {
  TakeArea(a, r, SlotOf<CLoopCGSprite>(a, 5));
  return true;
}

bool GetLoopCGSurfaceArea(intptr_t* a, intptr_t*) {
  PutArea(a, SlotOf<CLoopCGSprite>(a, 5));
  return true;
}

bool GetLoopCGName(intptr_t* a, intptr_t*) {
  // Unlike GetCGName, this reads from the slot's sprite, so SlotOf does the checking and null
  // leaves the string untouched.
  if (const CLoopCGSprite* loop = SlotOf<CLoopCGSprite>(a, 2)) PutString(a, 1, loop->GetCGName());
  return true;
}

bool GetLoopCGFirstNumber(intptr_t* a, intptr_t* r) {
  const CLoopCGSprite* loop = SlotOf<CLoopCGSprite>(a, 1);
  hll::SetInt(r, loop ? loop->GetStart() : 0);
  return true;
}

bool GetLoopCGCount(intptr_t* a, intptr_t* r) {
  const CLoopCGSprite* loop = SlotOf<CLoopCGSprite>(a, 1);
  hll::SetInt(r, loop ? loop->GetCount() : 0);
  return true;
}

bool GetLoopCGTime(intptr_t* a, intptr_t* r) {
  const CLoopCGSprite* loop = SlotOf<CLoopCGSprite>(a, 1);
  hll::SetInt(r, loop ? loop->GetDisplayMs() : 0);
  return true;
}

/* ===== gauges ===== */

namespace {

// Gauge decides which kind of sprite the slot must hold; from there on the shared base
// CGaugeSprite does the work, so one body serves both gauge kinds.
template <typename Gauge>
bool SetGaugeCG(intptr_t* a, intptr_t* r) {
  CGaugeSprite* gauge = SlotOf<Gauge>(a, 2);
  hll::SetBool(r, gauge && gauge->SetCGName(hll::Text(a, 1)));
  return true;
}

// The two floats are handed over as a pair and not divided here: 30 and 100 arrive as 30 and 100,
// not as 0.3, and a second value of 0 reaches the sprite unchanged.
template <typename Gauge>
bool SetGaugeRate(intptr_t* a, intptr_t* r) {
  CGaugeSprite* gauge = SlotOf<Gauge>(a, 3);
  if (gauge) gauge->SetValue(hll::Float(a, 1), hll::Float(a, 2));
  hll::SetBool(r, gauge != nullptr);
  return true;
}

// The flag picks which half of the pair is answered. A missing gauge gives 0 for both halves, so a
// script that divides them must expect a denominator of 0.
template <typename Gauge>
bool GetGaugeValue(intptr_t* a, intptr_t* r, bool numerator) {
  const CGaugeSprite* gauge = SlotOf<Gauge>(a, 1);
  hll::SetFloat(r, !gauge ? 0.0f : numerator ? gauge->GetNumerator() : gauge->GetDenominator());
  return true;
}

}  // namespace

bool SetHGaugeCG(intptr_t* a, intptr_t* r) { return SetGaugeCG<CHGaugeSprite>(a, r); }

// The name comes from the view, which has one getter per gauge kind, so this cannot share a
// template the way the setters do.
bool GetHGaugeCGName(intptr_t* a, intptr_t*) {
  if (CGUIPartsView* view = View(a); view && CLLParts::IsValidState(hll::Int(a, 2)))
    PutString(a, 1, view->GetHGaugeCGName(hll::Int(a, 2)));
  return true;
}

bool SetHGaugeRate(intptr_t* a, intptr_t* r) { return SetGaugeRate<CHGaugeSprite>(a, r); }

bool GetHGaugeNumerator(intptr_t* a, intptr_t* r) {
  return GetGaugeValue<CHGaugeSprite>(a, r, true);
}

bool GetHGaugeDenominator(intptr_t* a, intptr_t* r) {
  return GetGaugeValue<CHGaugeSprite>(a, r, false);
}

bool SetHGaugeSurfaceArea(intptr_t* a, intptr_t* r) {
  TakeArea(a, r, SlotOf<CHGaugeSprite>(a, 5));
  return true;
}

bool GetHGaugeSurfaceArea(intptr_t* a, intptr_t*) {
  PutArea(a, SlotOf<CHGaugeSprite>(a, 5));
  return true;
}

// From here on the gauge functions repeat those above with CVGaugeSprite; a change to one set
// usually belongs in the other too.
bool SetVGaugeCG(intptr_t* a, intptr_t* r) { return SetGaugeCG<CVGaugeSprite>(a, r); }

bool GetVGaugeCGName(intptr_t* a, intptr_t*) {
  if (CGUIPartsView* view = View(a); view && CLLParts::IsValidState(hll::Int(a, 2)))
    PutString(a, 1, view->GetVGaugeCGName(hll::Int(a, 2)));
  return true;
}

bool SetVGaugeRate(intptr_t* a, intptr_t* r) { return SetGaugeRate<CVGaugeSprite>(a, r); }

bool GetVGaugeNumerator(intptr_t* a, intptr_t* r) {
  return GetGaugeValue<CVGaugeSprite>(a, r, true);
}

bool GetVGaugeDenominator(intptr_t* a, intptr_t* r) {
  return GetGaugeValue<CVGaugeSprite>(a, r, false);
}

bool SetVGaugeSurfaceArea(intptr_t* a, intptr_t* r) {
  TakeArea(a, r, SlotOf<CVGaugeSprite>(a, 5));
  return true;
}

bool GetVGaugeSurfaceArea(intptr_t* a, intptr_t*) {
  PutArea(a, SlotOf<CVGaugeSprite>(a, 5));
  return true;
}

/* ===== numerals ===== */

namespace {

// As with CG, the int is an argument index. It varies more here: 1 in plain getters, 2 after a
// single value, 11 after a font, 13 or 14 after the character widths.
CNumeralSprite* Numeral(const intptr_t* a, int state) { return SlotOf<CNumeralSprite>(a, state); }

// A bool setter (argument 1) whose result is 1 when the numeral was there.
template <typename Set>
bool NumeralSetter(intptr_t* a, intptr_t* r, Set set) {
  CNumeralSprite* numeral = Numeral(a, 2);
  if (numeral) set(*numeral, hll::Int(a, 1));
  hll::SetBool(r, numeral != nullptr);
  return true;
}

// The cast lets getters of bool and of int share this body; a bool comes out as 0 or 1.
template <typename Get>
bool NumeralGetter(intptr_t* a, intptr_t* r, Get get) {
  const CNumeralSprite* numeral = Numeral(a, 1);
  hll::SetInt(r, numeral ? int32_t(get(*numeral)) : 0);
  return true;
}

}  // namespace

// 1 whenever the part exists, whatever the character pictures did.
bool SetNumeralCG(intptr_t* a, intptr_t* r) {
  CNumeralSprite* numeral = Numeral(a, 2);
  if (numeral) numeral->SetCGName(hll::Text(a, 1));
  hll::SetBool(r, numeral != nullptr);
  return true;
}

// The view answers the name, so an invalid state must be stopped here; the string then stays as it
// was.
bool GetNumeralCGName(intptr_t* a, intptr_t*) {
  if (CGUIPartsView* view = View(a); view && CLLParts::IsValidState(hll::Int(a, 2)))
    PutString(a, 1, view->GetNumeralCGName(hll::Int(a, 2)));
  return true;
}

// The text is argument 1 and the widths start at 2, so the state at 14 leaves room for twelve
// widths, in arguments 2 to 13. kCharacterCount has to agree with that layout, or the loop would
// run into the state or stop short of it.
bool SetNumeralCGWithWidths(intptr_t* a, intptr_t* r) {
  CNumeralSprite* numeral = Numeral(a, 14);
  if (numeral) {
    std::vector<int32_t> widths(CNumeralSprite::kCharacterCount);
    for (size_t i = 0; i < widths.size(); ++i) widths[i] = hll::Int(a, 2 + int(i));
    numeral->SetCGNameWithWidths(hll::Text(a, 1), widths);
  }
  hll::SetBool(r, numeral != nullptr);
  return true;
}

bool GetNumeralWidths(intptr_t* a, intptr_t*) {
  // There is no text argument here, so widths and state sit one place lower than in the setter:
  // width i goes to argument 1 + i, and the state is argument 13.
  if (const CNumeralSprite* numeral = Numeral(a, 13))
    for (int i = 0; i < CNumeralSprite::kCharacterCount; ++i)
      PutInt(a, 1 + i, numeral->GetWidths()[size_t(i)]);
  return true;
}

bool SetNumeralFont(intptr_t* a, intptr_t*) {
  // The state at 11 leaves arguments 1 to 10 for the style that StyleArguments gathers.
  if (CNumeralSprite* numeral = Numeral(a, 11)) numeral->SetCharProperty(StyleArguments(a));
  return true;
}

bool GetNumeralFont(intptr_t* a, intptr_t*) {
  const CNumeralSprite* numeral = Numeral(a, 11);
  if (!numeral) return true;
  PutStyle(a, numeral->GetCharProperty());
  return true;
}

// Does not use NumeralSetter and leaves the result alone, as do the display type and zero padding
// setters below.
bool SetNumeralFullWidth(intptr_t* a, intptr_t*) {
  if (CNumeralSprite* numeral = Numeral(a, 2)) numeral->SetFullWidth(hll::Bool(a, 1));
  return true;
}

bool GetNumeralFullWidth(intptr_t* a, intptr_t* r) {
  return NumeralGetter(a, r, [](const CNumeralSprite& n) { return n.IsFullWidth(); });
}

// Stored and rebuilt also when unchanged.
bool SetNumeralValue(intptr_t* a, intptr_t* r) {
  return NumeralSetter(a, r, [](CNumeralSprite& n, int32_t v) { n.SetValue(v); });
}

bool GetNumeralValue(intptr_t* a, intptr_t* r) {
  return NumeralGetter(a, r, [](const CNumeralSprite& n) { return n.GetValue(); });
}

bool SetNumeralComma(intptr_t* a, intptr_t* r) {
  // Any value other than 0 switches the comma on, so 1 and -1 do the same.
  return NumeralSetter(a, r, [](CNumeralSprite& n, int32_t v) { n.SetCommaDisplay(v != 0); });
}

bool GetNumeralComma(intptr_t* a, intptr_t* r) {
  return NumeralGetter(a, r, [](const CNumeralSprite& n) { return n.IsCommaDisplay(); });
}

bool SetNumeralCharSpace(intptr_t* a, intptr_t* r) {
  return NumeralSetter(a, r, [](CNumeralSprite& n, int32_t v) { n.SetCharSpacing(v); });
}

bool GetNumeralCharSpace(intptr_t* a, intptr_t* r) {
  return NumeralGetter(a, r, [](const CNumeralSprite& n) { return n.GetCharSpacing(); });
}

// Compared as given, so -3 twice rebuilds twice (it is stored as 0).
bool SetNumeralDigits(intptr_t* a, intptr_t* r) {
  return NumeralSetter(a, r, [](CNumeralSprite& n, int32_t v) { n.SetDigitCount(v); });
}

bool GetNumeralDigits(intptr_t* a, intptr_t* r) {
  return NumeralGetter(a, r, [](const CNumeralSprite& n) { return n.GetDigitCount(); });
}

bool SetNumeralSurfaceArea(intptr_t* a, intptr_t* r) {
  // Goes through the view and not through TakeArea, so part and state are checked here. The result
  // is 1 once both are there, whatever the view does with the values.
  CGUIPartsView* view = View(a);
  const bool found = view && CLLParts::IsValidState(hll::Int(a, 5));
  if (found)
    view->SetNumeralParams(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3), hll::Int(a, 4),
                           hll::Int(a, 5));
  hll::SetBool(r, found);
  return true;
}

bool GetNumeralSurfaceArea(intptr_t* a, intptr_t*) {
  // Reading takes the usual way through the sprite, unlike the setter above.
  PutArea(a, Numeral(a, 5));
  return true;
}

bool SetNumeralDisplayType(intptr_t* a, intptr_t*) {
  if (CNumeralSprite* numeral = Numeral(a, 2)) numeral->SetDisplayType(hll::Int(a, 1));
  return true;
}

bool GetNumeralDisplayType(intptr_t* a, intptr_t* r) {
  return NumeralGetter(a, r, [](const CNumeralSprite& n) { return n.GetDisplayType(); });
}

bool SetNumeralZeroPadding(intptr_t* a, intptr_t*) {
  if (CNumeralSprite* numeral = Numeral(a, 2)) numeral->SetLeadingZerosShown(hll::Bool(a, 1));
  return true;
}

bool GetNumeralZeroPadding(intptr_t* a, intptr_t* r) {
  return NumeralGetter(a, r, [](const CNumeralSprite& n) { return n.AreLeadingZerosShown(); });
}

/* ===== hit areas ===== */

bool SetRectDetectionSize(intptr_t* a, intptr_t* r) {
  CRectangleDetectionSprite* area = SlotOf<CRectangleDetectionSprite>(a, 3);
  if (area) {
    // The script passes whole numbers, but the sprite keeps its corners as floats.
    const float w = float(hll::Int(a, 1)), h = float(hll::Int(a, 2));
    // The corners are x, y pairs that run row by row, not around the edge: a size of 40 by 20
    // gives (0,0), (40,0), (0,20), (40,20).
    const float corners[8] = {0, 0, w, 0, 0, h, w, h};
    // The mode is set on each call because the same slot may have been given free corners before;
    // SetRectDetectionCorners switches it back to false.
    area->SetRectangleMode(true);
    area->SetCorners(corners);
  }
  hll::SetBool(r, area != nullptr);
  return true;
}

bool SetRectDetectionCorners(intptr_t* a, intptr_t*) {
  if (CRectangleDetectionSprite* area = SlotOf<CRectangleDetectionSprite>(a, 9)) {
    float corners[8];
    // Arguments 1 to 8 are taken in the order given, as four x, y pairs like those of
    // SetRectDetectionSize, which puts the state at 9.
    for (int i = 0; i < 8; ++i) corners[i] = float(hll::Int(a, 1 + i));
    area->SetRectangleMode(false);
    area->SetCorners(corners);
  }
  return true;
}

bool GetRectDetectionCorners(intptr_t* a, intptr_t*) {
  CGUIPartsView* view = View(a);
  // The view is asked, not the sprite, so this test stands in for the one SlotOf makes in the
  // setters.
  if (!view || !CLLParts::IsValidState(hll::Int(a, 9))) return true;
  int32_t corners[8];
  // The array starts out unset and all eight values are copied out below, so this call has to fill
  // every one of them.
  view->GetRectangleDetectionArea(corners, hll::Int(a, 9));
  for (int i = 0; i < 8; ++i) PutInt(a, 1 + i, corners[i]);
  return true;
}

bool SetRectDetectionSurfaceArea(intptr_t* a, intptr_t* r) {
  TakeArea(a, r, SlotOf<CRectangleDetectionSprite>(a, 5));
  return true;
}

bool GetRectDetectionSurfaceArea(intptr_t* a, intptr_t*) {
  PutArea(a, SlotOf<CRectangleDetectionSprite>(a, 5));
  return true;
}

bool SetCGDetectionCG(intptr_t* a, intptr_t* r) {
  // A result of 0 covers both a missing slot and a name that SetCGName refused.
  CCGDetectionSprite* area = SlotOf<CCGDetectionSprite>(a, 2);
  hll::SetBool(r, area && area->SetCGName(hll::Text(a, 1)));
  return true;
}

// Same pattern as the other name getters that ask the view: a bad number or state leaves the
// script's string alone.
bool GetCGDetectionCGName(intptr_t* a, intptr_t*) {
  if (CGUIPartsView* view = View(a); view && CLLParts::IsValidState(hll::Int(a, 2)))
    PutString(a, 1, view->GetCGDetectionCGName(hll::Int(a, 2)));
  return true;
}

bool SetCGDetectionSurfaceArea(intptr_t* a, intptr_t* r) {
  TakeArea(a, r, SlotOf<CCGDetectionSprite>(a, 5));
  return true;
}

// Arguments 1 to 4 are outputs here and inputs in the setter; the shared layout is why both find
// the state at 5.
bool GetCGDetectionSurfaceArea(intptr_t* a, intptr_t*) {
  PutArea(a, SlotOf<CCGDetectionSprite>(a, 5));
  return true;
}

}  // namespace partsengine::partslib::calls
