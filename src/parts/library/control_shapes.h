// The shapes of the control rows: Of gets the part as its control (nullptr for a number of 0 or
// less), the model setter or field follows. Shared by the handler files of the control groups.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "parts/library/parts_engine_library.h"
#include "parts/library/property_access.h"
#include "parts/library/state_slots.h"

namespace partsengine::partslib::calls::shapes {

template <auto Of, auto Setter>
bool SetInt(intptr_t* a, intptr_t*) {
  if (auto* view = Of(a)) (view->GetModel().*Setter)(hll::Int(a, 1));
  return true;
}

// Any value but 0 is on.
template <auto Of, auto Setter>
bool SetFlag(intptr_t* a, intptr_t*) {
  if (auto* view = Of(a)) (view->GetModel().*Setter)(hll::Bool(a, 1));
  return true;
}

template <auto Of, auto Setter>
bool SetFloat(intptr_t* a, intptr_t*) {
  if (auto* view = Of(a)) (view->GetModel().*Setter)(hll::Float(a, 1));
  return true;
}

template <auto Of, auto Setter>
bool SetText(intptr_t* a, intptr_t*) {
  if (auto* view = Of(a)) (view->GetModel().*Setter)(std::string(hll::Text(a, 1)));
  return true;
}

template <auto Of, auto Setter>
bool SetTwo(intptr_t* a, intptr_t*) {
  if (auto* view = Of(a)) (view->GetModel().*Setter)(hll::Int(a, 1), hll::Int(a, 2));
  return true;
}

template <auto Of, auto Setter>
bool SetThree(intptr_t* a, intptr_t*) {
  if (auto* view = Of(a))
    (view->GetModel().*Setter)(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3));
  return true;
}

// An int, float or bool field (bools answer 1 or 0).
template <auto Of, auto Field>
bool Get(intptr_t* a, intptr_t* r) {
  auto* view = Of(a);
  using V = std::remove_cvref_t<decltype(view->GetModel().*Field)>;
  WriteResult(r, view ? V(view->GetModel().*Field) : V{});
  return true;
}

template <auto Of, auto Field, size_t I>
bool GetElement(intptr_t* a, intptr_t* r) {
  auto* view = Of(a);
  WriteResult(r, view ? int32_t((view->GetModel().*Field)[I]) : 0);
  return true;
}

// The string goes to the reference in slot 1; nothing is written for no control.
template <auto Of, auto Field>
bool GetString(intptr_t* a, intptr_t*) {
  if (auto* view = Of(a)) PutString(a, 1, view->GetModel().*Field);
  return true;
}

// The ten label-font values of slots 1-10; the view copies the style when it differs.
template <auto Of>
bool SetFont(intptr_t* a, intptr_t*) {
  if (auto* view = Of(a)) view->SetCharProperty(StyleArguments(a));
  return true;
}

// Written only when all ten references are there.
template <auto Of>
bool GetFont(intptr_t* a, intptr_t*) {
  for (int i = 1; i <= 10; ++i)
    if (!a[i]) return true;
  if (auto* view = Of(a)) PutStyle(a, view->GetModel().m_style);
  return true;
}

// The three components of slots 1-3 as one colour.
template <auto Of, auto Setter>
bool SetColor(intptr_t* a, intptr_t*) {
  if (auto* view = Of(a))
    (view->GetModel().*Setter)({hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3)});
  return true;
}

// The ten font values of slots 1-10 handed to the model, which copies them when they differ.
template <auto Of, auto Setter>
bool SetModelFont(intptr_t* a, intptr_t*) {
  if (auto* view = Of(a)) (view->GetModel().*Setter)(StyleArguments(a));
  return true;
}

// Written only when all ten references are there.
template <auto Of, auto Field>
bool GetModelFont(intptr_t* a, intptr_t*) {
  for (int i = 1; i <= 10; ++i)
    if (!a[i]) return true;
  if (auto* view = Of(a)) PutStyle(a, view->GetModel().*Field);
  return true;
}

}  // namespace partsengine::partslib::calls::shapes
