// PartsEngine rows of the GUI message queue and part tags.
#include "parts/library/parts_engine_library.h"

namespace partsengine::partslib {

namespace {

// Numbers 61-73.
constexpr hll::Function kRows[] = {
    {"ClearMessages", T::kVoid, {}, Unbuilt},
    {"PopMessage", T::kVoid, {}, Unbuilt},
    {"GetMessageSender", T::kInt, {}, Unbuilt},
    {"GetMessageSenderTag", T::kInt, {}, Unbuilt},
    {"GetPartsTag", T::kInt, {T::kInt}, Unbuilt},
    {"GetMessageKind", T::kInt, {}, Unbuilt},
    {"GetMessageArgCount", T::kInt, {}, Unbuilt},
    {"GetMessageArgType", T::kInt, {T::kInt}, Unbuilt},
    {"GetMessageArgInt", T::kInt, {T::kInt}, Unbuilt},
    {"GetMessageArgFloat", T::kFloat, {T::kInt}, Unbuilt},
    {"GetMessageArgBool", T::kBool, {T::kInt}, Unbuilt},
    {"GetMessageArgString", T::kVoid, {T::kInt, T::kRefString}, Unbuilt},
    {"SetPartsTag", T::kVoid, {T::kInt, T::kInt}, Unbuilt},
};

}  // namespace

std::span<const hll::Function> MessageRows() { return kRows; }

}  // namespace partsengine::partslib
