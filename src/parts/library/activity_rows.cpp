// PartsEngine rows of activities.
#include "parts/library/parts_engine_library.h"

namespace partsengine::partslib {

namespace {

// Numbers 29-60.
constexpr hll::Function kRows[] = {
    {"ActivityExists", T::kBool, {T::kString}, Unbuilt},
    {"CreateActivity", T::kBool, {T::kString}, Unbuilt},
    {"DeleteActivity", T::kBool, {T::kString, T::kArrayInt}, Unbuilt},
    {"GetActivityText", T::kBool, {T::kRefString, T::kString}, Unbuilt},
    {"CreateActivityFromText", T::kBool, {T::kString, T::kString}, Unbuilt},
    {"LoadActivity", T::kBool, {T::kString, T::kString}, Unbuilt},
    {"SaveActivity", T::kBool, {T::kString, T::kString}, Unbuilt},
    {"ActivityFileExists", T::kBool, {T::kString}, Unbuilt},
    {"AddActivityParts", T::kBool, {T::kString, T::kString, T::kInt}, Unbuilt},
    {"RemoveActivityParts", T::kBool, {T::kString, T::kString}, Unbuilt},
    {"ClearActivityParts", T::kBool, {T::kString}, Unbuilt},
    {"GetActivityPartsCount", T::kInt, {T::kString}, Unbuilt},
    {"GetActivityPartsByIndex",
     T::kBool,
     {T::kInt, T::kString, T::kRefString, T::kRefInt},
     Unbuilt},
    {"ActivityPartsNameExists", T::kBool, {T::kString, T::kString}, Unbuilt},
    {"ActivityPartsNumberExists", T::kBool, {T::kString, T::kInt}, Unbuilt},
    {"GetActivityPartsNumber", T::kInt, {T::kString, T::kString}, Unbuilt},
    {"GetActivityPartsName", T::kVoid, {T::kRefString, T::kString, T::kInt}, Unbuilt},
    {"AddActivityName", T::kVoid, {T::kString, T::kString}, Unbuilt},
    {"RemoveActivityName", T::kVoid, {T::kString, T::kString}, Unbuilt},
    {"ClearActivityNames", T::kVoid, {T::kString}, Unbuilt},
    {"ActivityNameExists", T::kBool, {T::kString, T::kString}, Unbuilt},
    {"SetActivityList", T::kVoid, {T::kString, T::kString, T::kString, T::kInt}, Unbuilt},
    {"AddActivityListItem", T::kVoid, {T::kString, T::kString, T::kString}, Unbuilt},
    {"ActivityListExists", T::kBool, {T::kString, T::kString}, Unbuilt},
    {"GetActivityListCount", T::kInt, {T::kString, T::kString}, Unbuilt},
    {"GetActivityListItem", T::kVoid, {T::kRefString, T::kInt, T::kString, T::kString}, Unbuilt},
    {"GetActivityListValue", T::kInt, {T::kString, T::kString}, Unbuilt},
    {"AddActivityEndKey", T::kVoid, {T::kString, T::kInt}, Unbuilt},
    {"RemoveActivityEndKey", T::kVoid, {T::kString, T::kInt}, Unbuilt},
    {"ActivityEndKeyExists", T::kBool, {T::kString, T::kInt}, Unbuilt},
    {"GetActivityEndKeyCount", T::kInt, {T::kString}, Unbuilt},
    {"GetActivityEndKey", T::kInt, {T::kString, T::kInt}, Unbuilt},
};

}  // namespace

std::span<const hll::Function> ActivityRows() { return kRows; }

}  // namespace partsengine::partslib
