// PartsEngine rows of the second scene and of the saved parts state.
#include "parts/library/parts_engine_library.h"
#include "parts/library/scene_state_calls.h"

namespace partsengine::partslib {

namespace {

// Numbers 552-562.
constexpr hll::Function kRows[] = {
    {"RecreateSubScene", T::kVoid, {}, calls::RecreateSubScene},
    {"SetSubSceneTextColor",
     T::kVoid,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt},
     calls::SetSubSceneTextColor},
    {"SetSubSceneMultiplyColor",
     T::kVoid,
     {T::kInt, T::kInt, T::kInt, T::kInt},
     calls::SetSubSceneMultiplyColor},
    {"SetSubSceneAlpha", T::kVoid, {T::kInt, T::kInt}, calls::SetSubSceneAlpha},
    {"SetSubSceneShow", T::kVoid, {T::kInt, T::kBool}, calls::SetSubSceneShow},
    {"SaveState", T::kBool, {T::kArrayInt}, calls::SaveState},
    {"SaveMarkedState", T::kBool, {T::kArrayInt}, calls::SaveMarkedState},
    {"LoadState", T::kBool, {T::kArrayInt}, calls::LoadState},
    {"LoadStateIntoSubScene", T::kBool, {T::kArrayInt}, calls::LoadStateIntoSubScene},
    {"SavePartsState", T::kBool, {T::kInt, T::kArrayInt}, calls::SavePartsState},
    {"LoadPartsState", T::kBool, {T::kInt, T::kArrayInt}, calls::LoadPartsState},
};

}  // namespace

// The span points into kRows, a constexpr table with static storage, so it stays valid after the
// return and the caller owns nothing. A row carries no number of its own; its place stands for it:
// RecreateSubScene, the first row, is 552, SaveState, the sixth, is 557, and LoadPartsState, the
// eleventh, is 562. A row inserted in the middle would therefore shift the number of each row
// after it.
std::span<const hll::Function> StateRows() { return kRows; }

}  // namespace partsengine::partslib
