// PartsEngine rows of the motion state, the screen thumbnail, the click sound, parts sounds and
// scene keys.
#include "parts/library/parts_engine_library.h"

namespace partsengine::partslib {

namespace {

// Numbers 21-28.
constexpr hll::Function kRows[] = {
    {"PushPopMotionState", T::kVoid, {T::kBool}, Unbuilt},
    {"SaveScreenThumbnail", T::kBool, {T::kString, T::kInt}, Unbuilt},
    {"SetClickSound", T::kVoid, {T::kString}, Unbuilt},
    {"GetClickSound", T::kVoid, {T::kRefString}, Unbuilt},
    {"GetClickedParts", T::kInt, {}, Unbuilt},
    {"StopPartsSounds", T::kVoid, {}, Unbuilt},
    {"AddScreenShakeKey", T::kVoid, {T::kInt, T::kInt, T::kInt, T::kInt}, Unbuilt},
    {"AddMotionSoundKey", T::kVoid, {T::kString, T::kInt}, Unbuilt},
};

}  // namespace

std::span<const hll::Function> SceneRows() { return kRows; }

}  // namespace partsengine::partslib
