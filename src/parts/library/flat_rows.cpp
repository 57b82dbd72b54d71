// PartsEngine rows of FLAT animation sprites.
#include "parts/library/parts_engine_library.h"

namespace partsengine::partslib {

namespace {

// Numbers 487-518.
constexpr hll::Function kRows[] = {
    {"SetFlat", T::kBool, {T::kInt, T::kString, T::kInt}, Unbuilt},
    {"SetFlatPaused", T::kBool, {T::kInt, T::kString, T::kInt}, Unbuilt},
    {"GetFlatName", T::kVoid, {T::kInt, T::kRefString, T::kInt}, Unbuilt},
    {"PauseFlat", T::kBool, {T::kInt, T::kInt}, Unbuilt},
    {"ResumeFlat", T::kBool, {T::kInt, T::kInt}, Unbuilt},
    {"IsFlatAtEnd", T::kBool, {T::kInt, T::kInt}, Unbuilt},
    {"IsFlatPaused", T::kBool, {T::kInt, T::kInt}, Unbuilt},
    {"GetFlatCurrentFrame", T::kInt, {T::kInt, T::kInt}, Unbuilt},
    {"RestartFlat", T::kBool, {T::kInt, T::kInt}, Unbuilt},
    {"SetFlatToEndFrame", T::kBool, {T::kInt, T::kInt}, Unbuilt},
    {"SetFlatFrame", T::kBool, {T::kInt, T::kInt, T::kInt}, Unbuilt},
    {"GetFlatEndFrame", T::kInt, {T::kInt, T::kInt}, Unbuilt},
    {"JumpToFlatLabel", T::kVoid, {T::kInt, T::kString, T::kInt}, Unbuilt},
    {"SetFlatSurfaceArea",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt},
     Unbuilt},
    {"GetFlatSurfaceArea",
     T::kVoid,
     {T::kInt, T::kRefInt, T::kRefInt, T::kRefInt, T::kRefInt, T::kInt},
     Unbuilt},
    {"GetFlatCGCount", T::kInt, {T::kInt, T::kInt}, Unbuilt},
    {"GetFlatCGName", T::kVoid, {T::kRefString, T::kInt, T::kInt, T::kInt}, Unbuilt},
    {"SetFlatCGReplacement", T::kVoid, {T::kInt, T::kString, T::kString, T::kInt}, Unbuilt},
    {"GetFlatCGReplacement", T::kVoid, {T::kRefString, T::kInt, T::kString, T::kInt}, Unbuilt},
    {"RemoveFlatCGReplacement", T::kVoid, {T::kInt, T::kString, T::kInt}, Unbuilt},
    {"ClearFlatCGReplacements", T::kVoid, {T::kInt, T::kInt}, Unbuilt},
    {"GetFlatSoundCount", T::kInt, {T::kInt, T::kInt}, Unbuilt},
    {"GetFlatSoundName", T::kVoid, {T::kRefString, T::kInt, T::kInt, T::kInt}, Unbuilt},
    {"SetFlatSoundReplacement", T::kVoid, {T::kInt, T::kString, T::kString, T::kInt}, Unbuilt},
    {"GetFlatSoundReplacement", T::kVoid, {T::kRefString, T::kInt, T::kString, T::kInt}, Unbuilt},
    {"RemoveFlatSoundReplacement", T::kVoid, {T::kInt, T::kString, T::kInt}, Unbuilt},
    {"ClearFlatSoundReplacements", T::kVoid, {T::kInt, T::kInt}, Unbuilt},
    {"SetFlatSpeed", T::kVoid, {T::kInt, T::kFloat, T::kInt}, Unbuilt},
    {"GetFlatSpeed", T::kFloat, {T::kInt, T::kInt}, Unbuilt},
    {"GetFlatFPS", T::kInt, {T::kInt, T::kInt}, Unbuilt},
    {"GetFlatInfoText", T::kVoid, {T::kInt, T::kRefString, T::kInt}, Unbuilt},
    {"ExistsFlat", T::kBool, {T::kString}, Unbuilt},
};

}  // namespace

// Hands the rows of numbers 487-518 to the builder of the library's table. The array is constexpr
// at namespace scope, so it lives for the whole run and the span stays valid after the return. A
// row holds no number of its own: the builder copies the rows in order, so the place in kRows
// fixes it. SetFlat, at index 0, is 487, GetFlatSpeed, at index 28, is 515, and ExistsFlat, at
// index 31, is 518. Moving a row renumbers it and its neighbours, and adding or dropping one
// breaks the count of 32 that the builder checks.
std::span<const hll::Function> FlatRows() { return kRows; }

}  // namespace partsengine::partslib
