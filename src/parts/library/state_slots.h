// What the handlers of state-slot functions share: the plain view of the number in argument 0,
// the state slot turned into a kind, outputs written only where the script passed a cell, and the
// ten style values of the font functions.
#pragma once

#include <cstdint>
#include <string>

#include "iface/library_slots.h"
#include "parts/core/char_sprite_property.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "parts/library/parts_engine_library.h"

namespace partsengine::partslib {

inline CGUIPartsView* ViewOf(const intptr_t* a) { return GetPlainView(hll::Int(a, 0)); }

// The view when the state argument at `state` names a slot; null otherwise.
inline CGUIPartsView* ViewWithState(const intptr_t* a, int state) {
  CGUIPartsView* view = ViewOf(a);
  return view && CLLParts::IsValidState(hll::Int(a, state)) ? view : nullptr;
}

// The slot of the state argument at `state`, turned into the kind.
template <typename Kind>
Kind* SlotOf(const intptr_t* a, int state) {
  CGUIPartsView* view = ViewOf(a);
  return view ? view->GetLLParts().GetSpriteAs<Kind>(hll::Int(a, state)) : nullptr;
}

inline void PutInt(const intptr_t* a, int i, int32_t value) {
  if (int32_t* out = hll::IntRef(a, i)) *out = value;
}
inline void PutFloat(const intptr_t* a, int i, float value) {
  if (float* out = hll::FloatRef(a, i)) *out = value;
}
inline void PutString(const intptr_t* a, int i, const std::string& text) {
  if (IString* out = hll::String(a, i)) out->Set(text.c_str());
}

// Argument 1 on, in script order: type, size, r, g, b, weight, edge r, g, b, edge width.
inline CCharSpriteProperty StyleArguments(const intptr_t* a) {
  return CCharSpriteProperty(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3), hll::Int(a, 4),
                             hll::Int(a, 5), hll::Float(a, 6), hll::Float(a, 10), hll::Int(a, 7),
                             hll::Int(a, 8), hll::Int(a, 9));
}

// The same ten as outputs.
inline void PutStyle(const intptr_t* a, const CCharSpriteProperty& s) {
  PutInt(a, 1, s.m_type), PutInt(a, 2, s.m_size);
  PutInt(a, 3, s.m_colour.m_r), PutInt(a, 4, s.m_colour.m_g), PutInt(a, 5, s.m_colour.m_b);
  PutFloat(a, 6, s.m_weight);
  PutInt(a, 7, s.m_edgeColour.m_r), PutInt(a, 8, s.m_edgeColour.m_g);
  PutInt(a, 9, s.m_edgeColour.m_b);
  PutFloat(a, 10, s.m_edge);
}

}  // namespace partsengine::partslib
