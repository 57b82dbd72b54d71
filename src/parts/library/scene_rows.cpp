// PartsEngine rows of the motion state, the screen thumbnail, the click sound, parts sounds and
// scene keys.
#include <string>

#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/library/parts_engine_library.h"
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine::partslib {

namespace {

// The second scene first, then the main scene; the screen shake offset goes back to 0.
void PushPopMotionState(bool push) {
  Engine().GetSubScene().PushPopState(push);
  Engine().GetMainScene().PushPopState(push);
  if (IPartsSpriteEngine* sprites = GetPartsSpriteEngine()) sprites->SetScreenOffset(0, 0);
}

// The part clicked in the current controller's last update; its input root when none was.
int32_t GetClickedParts() {
  CGUIController* controller = Stack().CurrentOrTop();
  return controller ? controller->GetInput().GetClickedNumber() : 0;
}

// Numbers 21-28.
constexpr hll::Function kRows[] = {
    {"PushPopMotionState",
     T::kVoid,
     {T::kBool},
     [](intptr_t* a, intptr_t*) {
       PushPopMotionState(hll::Bool(a, 0));
       return true;
     }},
    {"SaveScreenThumbnail",
     T::kBool,
     {T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, MainScene().SaveScreenThumbnail(hll::Text(a, 0), hll::Int(a, 1)));
       return true;
     }},
    {"SetClickSound",
     T::kVoid,
     {T::kString},
     [](intptr_t* a, intptr_t*) {
       Stack().m_clickSoundName = hll::Text(a, 0);
       return true;
     }},
    {"GetClickSound",
     T::kVoid,
     {T::kRefString},
     [](intptr_t* a, intptr_t*) {
       if (IString* out = hll::String(a, 0)) out->Set(Stack().m_clickSoundName.c_str());
       return true;
     }},
    {"GetClickedParts",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       hll::SetInt(r, GetClickedParts());
       return true;
     }},
    {"StopPartsSounds",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       Engine().GetSoundManager().StopAll();
       return true;
     }},
    {"AddScreenShakeKey",
     T::kVoid,
     {T::kInt, T::kInt, T::kInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       MainScene().AddShake(hll::Int(a, 0), hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3));
       return true;
     }},
    {"AddMotionSoundKey",
     T::kVoid,
     {T::kString, T::kInt},
     [](intptr_t* a, intptr_t*) {
       MainScene().AddMotionSound(hll::Text(a, 0), hll::Int(a, 1));
       return true;
     }},
};

}  // namespace

std::span<const hll::Function> SceneRows() { return kRows; }

}  // namespace partsengine::partslib
