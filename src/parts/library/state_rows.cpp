// PartsEngine rows of the second scene and of the saved parts state.
#include "parts/library/parts_engine_library.h"

namespace partsengine::partslib {

namespace {

// Numbers 552-562.
constexpr hll::Function kRows[] = {
    {"RecreateSubScene", T::kVoid, {}, Unbuilt},
    {"SetSubSceneTextColor", T::kVoid, {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt}, Unbuilt},
    {"SetSubSceneMultiplyColor", T::kVoid, {T::kInt, T::kInt, T::kInt, T::kInt}, Unbuilt},
    {"SetSubSceneAlpha", T::kVoid, {T::kInt, T::kInt}, Unbuilt},
    {"SetSubSceneShow", T::kVoid, {T::kInt, T::kBool}, Unbuilt},
    {"SaveState", T::kBool, {T::kArrayInt}, Unbuilt},
    {"SaveMarkedState", T::kBool, {T::kArrayInt}, Unbuilt},
    {"LoadState", T::kBool, {T::kArrayInt}, Unbuilt},
    {"LoadStateIntoSubScene", T::kBool, {T::kArrayInt}, Unbuilt},
    {"SavePartsState", T::kBool, {T::kInt, T::kArrayInt}, Unbuilt},
    {"LoadPartsState", T::kBool, {T::kInt, T::kArrayInt}, Unbuilt},
};

}  // namespace

std::span<const hll::Function> StateRows() { return kRows; }

}  // namespace partsengine::partslib
