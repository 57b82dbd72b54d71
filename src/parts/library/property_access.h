// Handlers of the PartsEngine rows that read or write one field of a part's model: the part is
// got or created from the number in the first slot; for 0 and below a setter does nothing and a
// getter answers the field type's zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "parts/core/gui_component.h"
#include "parts/library/parts_engine_library.h"

namespace partsengine::partslib {

template <class V>
V ReadSlot(const intptr_t* a, int i) {
  if constexpr (std::is_same_v<V, float>)
    return hll::Float(a, i);
  else if constexpr (std::is_same_v<V, bool>)
    return hll::Bool(a, i);
  else
    return hll::Int(a, i);
}

inline void WriteResult(intptr_t* r, int32_t value) { hll::SetInt(r, value); }
inline void WriteResult(intptr_t* r, float value) { hll::SetFloat(r, value); }
inline void WriteResult(intptr_t* r, bool value) { hll::SetBool(r, value); }

// Stores the value and marks the model changed, only when it differs.
template <class V>
void StoreChanged(CGUIModel& model, V& field, V value) {
  if (field == value) return;
  field = value;
  model.m_changed = true;
}

template <auto Field>
bool GetField(intptr_t* a, intptr_t* r) {
  using V = std::remove_reference_t<decltype(std::declval<CGUIModel&>().*Field)>;
  CGUIComponent* part = GetParts(hll::Int(a, 0));
  WriteResult(r, part ? part->GetModel().*Field : V{});
  return true;
}

template <auto Field>
bool SetField(intptr_t* a, intptr_t*) {
  using V = std::remove_reference_t<decltype(std::declval<CGUIModel&>().*Field)>;
  if (CGUIComponent* part = GetParts(hll::Int(a, 0)))
    StoreChanged(part->GetModel(), part->GetModel().*Field, ReadSlot<V>(a, 1));
  return true;
}

// One element of an array field (a colour component, a margin, a rotation axis).
template <auto Field, size_t I>
bool GetElement(intptr_t* a, intptr_t* r) {
  using V =
      typename std::remove_reference_t<decltype(std::declval<CGUIModel&>().*Field)>::value_type;
  CGUIComponent* part = GetParts(hll::Int(a, 0));
  WriteResult(r, part ? (part->GetModel().*Field)[I] : V{});
  return true;
}

template <auto Field, size_t I>
bool SetElement(intptr_t* a, intptr_t*) {
  using V =
      typename std::remove_reference_t<decltype(std::declval<CGUIModel&>().*Field)>::value_type;
  if (CGUIComponent* part = GetParts(hll::Int(a, 0)))
    StoreChanged(part->GetModel(), (part->GetModel().*Field)[I], ReadSlot<V>(a, 1));
  return true;
}

// A component setter of one int (the links that keep counts or side values).
template <void (CGUIComponent::*Setter)(int32_t)>
bool SetThrough(intptr_t* a, intptr_t*) {
  if (CGUIComponent* part = GetParts(hll::Int(a, 0))) (part->*Setter)(hll::Int(a, 1));
  return true;
}

}  // namespace partsengine::partslib
