// PartsEngine functions 409-441: text states. A number of 0 or less or a state outside 0..3 does
// nothing: results 0, outputs untouched.
#include "parts/library/text_kind_calls.h"

#include "parts/library/state_slots.h"
#include "parts/sprites/text_sprite.h"

namespace partsengine::partslib {

// The view and the state are both checked before the style is asked for, so in those two failures
// the caller's style object is left as it was. Past the checks, the result is whatever the view
// answers.
bool GetTextStyle(int32_t number, CCharSpriteProperty& style, int32_t state) {
  CGUIPartsView* view = GetPlainView(number);
  if (!view || !CLLParts::IsValidState(state)) return false;
  return view->GetTextCharProperty(style, state);
}

namespace calls {

namespace {

// Here `state` is the position of the state argument, not the state itself. Getters come through
// here as well as setters, so both use the same slot conversion. Null means there is nothing to
// work on, and the three helpers below test for it.
CTextSprite* Text(const intptr_t* a, int state) { return SlotOf<CTextSprite>(a, state); }

// A setter whose result is 1 when the text slot was there.
template <typename Set>
bool Setter(intptr_t* a, intptr_t* r, int state, Set set) {
  // The position varies with the signature because the state comes last: 1 for
  // DeleteTextFirstLine, 2 after one value, 4 after a colour, 5 after an area.
  CTextSprite* text = Text(a, state);
  // The lambda runs only with a slot at hand, so it can take a reference and leave the null test
  // to this line. The value arguments are read inside it, hence not at all when the slot is
  // missing.
  if (text) set(*text);
  // The result tells that a slot was found, not that the value was new or accepted.
  hll::SetBool(r, text != nullptr);
  return true;
}

// A setter without result.
template <typename Set>
bool VoidSetter(intptr_t* a, int state, Set set) {
  // Handlers built on this have no result, so a missing slot leaves no trace for the script.
  if (CTextSprite* text = Text(a, state)) set(*text);
  return true;
}

// Fits only functions whose arguments are the number and then the state, since the state position
// is fixed at 1.
template <typename Get>
bool IntGetter(intptr_t* a, intptr_t* r, Get get) {
  const CTextSprite* text = Text(a, 1);
  // The cast lets one helper serve numbers and flags: a true flag becomes 1, a false one 0. A 0
  // can also mean that there was no slot.
  hll::SetInt(r, text ? int32_t(get(*text)) : 0);
  return true;
}

}  // namespace

// Argument 1 is the text and argument 2 the state; AddText takes the same layout.
bool SetText(intptr_t* a, intptr_t* r) {
  return Setter(a, r, 2, [&](CTextSprite& t) { t.SetText(hll::Text(a, 1)); });
}

bool GetText(intptr_t* a, intptr_t*) {
  // Without a slot the script's string keeps its old content. It is not cleared.
  if (const CTextSprite* text = Text(a, 2)) PutString(a, 1, text->GetText());
  return true;
}

bool AddText(intptr_t* a, intptr_t* r) {
  return Setter(a, r, 2, [&](CTextSprite& t) { t.AddText(hll::Text(a, 1)); });
}

// There is no value argument, so the state moves up to position 1.
bool DeleteTextFirstLine(intptr_t* a, intptr_t* r) {
  return Setter(a, r, 1, [](CTextSprite& t) { t.DeleteFirstLine(); });
}

bool SetTextSurfaceArea(intptr_t* a, intptr_t* r) {
  // The four values go on in script order, the order in which GetTextSurfaceArea writes its
  // outputs back.
  return Setter(a, r, 5, [&](CTextSprite& t) {
    t.SetSurfaceArea(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3), hll::Int(a, 4));
  });
}

bool GetTextSurfaceArea(intptr_t* a, intptr_t*) {
  if (const CTextSprite* text = Text(a, 5)) {
    const CRect& area = text->GetSurfaceArea();
    // Each output is tested for its own cell, so a script that passes only some of the four still
    // gets those.
    PutInt(a, 1, area.m_x), PutInt(a, 2, area.m_y);
    PutInt(a, 3, area.m_width), PutInt(a, 4, area.m_height);
  }
  return true;
}

// Five values come before the state, which puts it at 6. AddTextHighlight shares this layout, so
// the two can differ only in what the sprite does with the values.
bool SetTextHighlight(intptr_t* a, intptr_t*) {
  return VoidSetter(a, 6, [&](CTextSprite& t) {
    t.SetHighlight(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3), hll::Int(a, 4), hll::Int(a, 5));
  });
}

bool AddTextHighlight(intptr_t* a, intptr_t*) {
  return VoidSetter(a, 6, [&](CTextSprite& t) {
    t.AddHighlight(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3), hll::Int(a, 4), hll::Int(a, 5));
  });
}

bool ClearTextHighlights(intptr_t* a, intptr_t*) {
  return VoidSetter(a, 1, [](CTextSprite& t) { t.ClearHighlights(); });
}

bool SetTextShowLineBreaks(intptr_t* a, intptr_t*) {
  return VoidSetter(a, 2, [&](CTextSprite& t) { t.SetShowLineBreaks(hll::Bool(a, 1)); });
}

// The flag comes back through the integer result as 0 or 1.
bool GetTextShowLineBreaks(intptr_t* a, intptr_t* r) {
  return IntGetter(a, r, [](const CTextSprite& t) { return t.GetShowLineBreaks(); });
}

// Stored and marked changed without a new layout.
bool SetTextCharTime(intptr_t* a, intptr_t*) {
  return VoidSetter(a, 2, [&](CTextSprite& t) { t.SetCharDisplayTime(hll::Int(a, 1)); });
}

bool GetTextCharTime(intptr_t* a, intptr_t* r) {
  return IntGetter(a, r, [](const CTextSprite& t) { return t.GetCharDisplayTime(); });
}

bool SetTextPosition(intptr_t* a, intptr_t*) {
  return VoidSetter(a, 2, [&](CTextSprite& t) { t.SetTextPosition(hll::Int(a, 1)); });
}

bool GetTextPosition(intptr_t* a, intptr_t* r) {
  return IntGetter(a, r, [](const CTextSprite& t) { return t.GetTextPosition(); });
}

bool SetTextTagEnabled(intptr_t* a, intptr_t*) {
  return VoidSetter(a, 2, [&](CTextSprite& t) { t.SetTagProcessing(hll::Bool(a, 1)); });
}

bool GetTextTagEnabled(intptr_t* a, intptr_t* r) {
  return IntGetter(a, r, [](const CTextSprite& t) { return t.GetTagProcessing(); });
}

bool SetTextFont(intptr_t* a, intptr_t* r) {
  // Ten style values fill arguments 1 to 10, which puts the state at 11. The whole style goes
  // through the view, while the single-value font setters below go straight to the text sprite.
  CGUIPartsView* view = ViewWithState(a, 11);
  // The chain stops at the first failure, so the style is read from the arguments only when the
  // view exists and the state is valid. The result is 1 only if the view accepts the style too.
  hll::SetBool(r, view && view->SetTextCharProperty(StyleArguments(a), hll::Int(a, 11)));
  return true;
}

bool GetTextFont(intptr_t* a, intptr_t*) {
  // The style is fetched into a local first. The script's cells are written only after the view
  // has reported success, so a failed lookup changes none of them.
  CCharSpriteProperty style;
  if (CGUIPartsView* view = ViewWithState(a, 11);
      view && view->GetTextCharProperty(style, hll::Int(a, 11)))
    PutStyle(a, style);
  return true;
}

bool SetTextFontType(intptr_t* a, intptr_t* r) {
  return Setter(a, r, 2, [&](CTextSprite& t) { t.SetFontType(hll::Int(a, 1)); });
}

bool SetTextFontSize(intptr_t* a, intptr_t* r) {
  return Setter(a, r, 2, [&](CTextSprite& t) { t.SetFontSize(hll::Int(a, 1)); });
}

// Changes the colour alone; the script need not pass the other seven style values that SetTextFont
// wants.
bool SetTextFontColor(intptr_t* a, intptr_t* r) {
  return Setter(a, r, 4, [&](CTextSprite& t) {
    t.SetFontColor(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3));
  });
}

bool SetTextFontWeight(intptr_t* a, intptr_t* r) {
  // The weight is a float argument and must be read as one; the integer reader fits only the type,
  // size and colour parts of the style.
  return Setter(a, r, 2, [&](CTextSprite& t) { t.SetFontWeight(hll::Float(a, 1)); });
}

bool SetTextFontEdgeColor(intptr_t* a, intptr_t* r) {
  return Setter(a, r, 4, [&](CTextSprite& t) {
    t.SetFontEdgeColor(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3));
  });
}

bool SetTextFontEdgeWeight(intptr_t* a, intptr_t* r) {
  return Setter(a, r, 2, [&](CTextSprite& t) { t.SetFontEdgeWeight(hll::Float(a, 1)); });
}

bool SetTextCharSpace(intptr_t* a, intptr_t* r) {
  return Setter(a, r, 2, [&](CTextSprite& t) { t.SetCharSpacing(hll::Int(a, 1)); });
}

bool SetTextLineSpace(intptr_t* a, intptr_t* r) {
  return Setter(a, r, 2, [&](CTextSprite& t) { t.SetLineSpacing(hll::Int(a, 1)); });
}

bool GetTextCharSpace(intptr_t* a, intptr_t* r) {
  return IntGetter(a, r, [](const CTextSprite& t) { return t.GetCharSpacing(); });
}

bool GetTextLineSpace(intptr_t* a, intptr_t* r) {
  return IntGetter(a, r, [](const CTextSprite& t) { return t.GetLineSpacing(); });
}

bool SetTextRubyFont(intptr_t* a, intptr_t*) {
  // Same argument layout as SetTextFont, but the view's answer is not passed on, as this function
  // has no result.
  if (CGUIPartsView* view = ViewWithState(a, 11))
    view->SetTextRubyCharProperty(StyleArguments(a), hll::Int(a, 11));
  return true;
}

// Works like GetTextFont, with the ruby style in place of the text's own: all ten outputs are
// written, or none.
bool GetTextRubyFont(intptr_t* a, intptr_t*) {
  CCharSpriteProperty style;
  if (CGUIPartsView* view = ViewWithState(a, 11);
      view && view->GetTextRubyCharProperty(style, hll::Int(a, 11)))
    PutStyle(a, style);
  return true;
}

// Stored and marked changed without a new layout.
bool SetTextRubyCharSpace(intptr_t* a, intptr_t*) {
  return VoidSetter(a, 2, [&](CTextSprite& t) { t.SetRubyCharSpacing(hll::Int(a, 1)); });
}

bool GetTextRubyCharSpace(intptr_t* a, intptr_t* r) {
  return IntGetter(a, r, [](const CTextSprite& t) { return t.GetRubyCharSpacing(); });
}

}  // namespace calls

}  // namespace partsengine::partslib
