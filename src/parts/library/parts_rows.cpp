// PartsEngine rows of parts, controllers, the frame, input and scene motion.
#include "parts/library/parts_engine_library.h"

namespace partsengine::partslib {

namespace {

// Numbers 0-20.
constexpr hll::Function kRows[] = {
    {"DeleteParts", T::kVoid, {T::kInt}, Unbuilt},
    {"DeleteAllScriptParts", T::kVoid, {T::kArrayInt}, Unbuilt},
    {"GetFreeNumber", T::kInt, {}, Unbuilt},
    {"ExistsParts", T::kBool, {T::kInt}, Unbuilt},
    {"PushController", T::kInt, {T::kInt}, Unbuilt},
    {"PopController", T::kVoid, {T::kArrayInt, T::kInt}, Unbuilt},
    {"SetCurrentController", T::kVoid, {T::kInt}, Unbuilt},
    {"GetCurrentController", T::kInt, {}, Unbuilt},
    {"GetControllerIndex", T::kInt, {T::kInt}, Unbuilt},
    {"GetControllerRoot", T::kInt, {T::kInt}, Unbuilt},
    {"GetControllerCount", T::kInt, {}, Unbuilt},
    {"GetDefaultController", T::kInt, {}, Unbuilt},
    {"Update", T::kVoid, {T::kInt, T::kBool, T::kBool}, Unbuilt},
    {"EnableInput", T::kVoid, {}, Unbuilt},
    {"DisableInput", T::kVoid, {}, Unbuilt},
    {"GetFocusedParts", T::kInt, {}, Unbuilt},
    {"BeginMotion", T::kVoid, {}, Unbuilt},
    {"EndMotion", T::kVoid, {}, Unbuilt},
    {"IsMotionPlaying", T::kBool, {}, Unbuilt},
    {"SkipMotion", T::kVoid, {}, Unbuilt},
    {"SetMotionStep", T::kVoid, {T::kInt, T::kBool}, Unbuilt},
};

}  // namespace

std::span<const hll::Function> PartsAndControllerRows() { return kRows; }

}  // namespace partsengine::partslib
