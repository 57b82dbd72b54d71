// PartsEngine functions 552-562: the sub-scene, whose parts these functions find but never
// create, and the parts state packed into script int arrays.
#include "parts/library/scene_state_calls.h"

#include <algorithm>

#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/library/state_slots.h"

namespace partsengine::partslib::calls {

namespace {

// An existing part of the sub-scene; null for none.
CGUIComponent* SubSceneParts(const intptr_t* a) {
  return Engine().GetSubSceneParts(hll::Int(a, 0));
}

}  // namespace

bool RecreateSubScene(intptr_t*, intptr_t*) {
  Engine().RecreateSubScene();
  return true;
}

// Only for a part whose state 1 holds a text sprite: the style of the given state with the new
// colour goes back through the view (laid out again only when it differs).
bool SetSubSceneTextColor(intptr_t* a, intptr_t*) {
  CGUIComponent* parts = SubSceneParts(a);
  auto* view = parts ? static_cast<CGUIPartsView*>(parts->GetPartsView()) : nullptr;
  const int32_t state = hll::Int(a, 4);
  if (!view || view->GetLLParts().GetSpriteType(1) != CLLParts::kTextSprite ||
      !CLLParts::IsValidState(state))
    return true;
  CCharSpriteProperty style;
  view->GetTextCharProperty(style, state);
  style.m_colour.Set(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3));
  view->SetTextCharProperty(style, state);
  return true;
}

bool SetSubSceneMultiplyColor(intptr_t* a, intptr_t*) {
  if (CGUIComponent* parts = SubSceneParts(a))
    parts->GetModel().SetMultiplyColor(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3));
  return true;
}

bool SetSubSceneAlpha(intptr_t* a, intptr_t*) {
  CGUIComponent* parts = SubSceneParts(a);
  if (!parts) return true;
  const int32_t alpha = std::clamp(hll::Int(a, 1), 0, 255);
  CGUIModel& model = parts->GetModel();
  if (model.m_alpha != alpha) model.m_alpha = alpha, model.m_changed = true;
  return true;
}

bool SetSubSceneShow(intptr_t* a, intptr_t*) {
  CGUIComponent* parts = SubSceneParts(a);
  if (!parts) return true;
  const bool show = hll::Bool(a, 1);
  CGUIModel& model = parts->GetModel();
  if (model.m_show != show) model.m_show = show, model.m_changed = true;
  return true;
}

bool SaveState(intptr_t* a, intptr_t* r) {
  hll::SetBool(r, Engine().SaveState(hll::Array(a, 0)));
  return true;
}

bool SaveMarkedState(intptr_t* a, intptr_t* r) {
  hll::SetBool(r, Engine().SaveMarkedState(hll::Array(a, 0)));
  return true;
}

bool LoadState(intptr_t* a, intptr_t* r) {
  hll::SetBool(r, Engine().LoadState(hll::Array(a, 0)));
  return true;
}

bool LoadStateIntoSubScene(intptr_t* a, intptr_t* r) {
  hll::SetBool(r, Engine().LoadStateIntoSubScene(hll::Array(a, 0)));
  return true;
}

bool SavePartsState(intptr_t* a, intptr_t* r) {
  hll::SetBool(r, Engine().SavePartsState(hll::Int(a, 0), hll::Array(a, 1)));
  return true;
}

bool LoadPartsState(intptr_t* a, intptr_t* r) {
  hll::SetBool(r, Engine().LoadPartsState(hll::Int(a, 0), hll::Array(a, 1)));
  return true;
}

}  // namespace partsengine::partslib::calls
