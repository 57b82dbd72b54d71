// PartsEngine rows of FLAT animation sprites.
#include "parts/library/flat_functions.h"
#include "parts/library/parts_engine_library.h"

namespace partsengine::partslib {

namespace {

// Numbers 487-518.
constexpr hll::Function kRows[] = {
    {"SetFlat", T::kBool, {T::kInt, T::kString, T::kInt}, flat::SetFlat},
    {"SetFlatPaused", T::kBool, {T::kInt, T::kString, T::kInt}, flat::SetFlatPaused},
    {"GetFlatName", T::kVoid, {T::kInt, T::kRefString, T::kInt}, flat::GetFlatName},
    {"PauseFlat", T::kBool, {T::kInt, T::kInt}, flat::PauseFlat},
    {"ResumeFlat", T::kBool, {T::kInt, T::kInt}, flat::ResumeFlat},
    {"IsFlatAtEnd", T::kBool, {T::kInt, T::kInt}, flat::IsFlatAtEnd},
    {"IsFlatPaused", T::kBool, {T::kInt, T::kInt}, flat::IsFlatPaused},
    {"GetFlatCurrentFrame", T::kInt, {T::kInt, T::kInt}, flat::GetFlatCurrentFrame},
    {"RestartFlat", T::kBool, {T::kInt, T::kInt}, flat::RestartFlat},
    {"SetFlatToEndFrame", T::kBool, {T::kInt, T::kInt}, flat::SetFlatToEndFrame},
    {"SetFlatFrame", T::kBool, {T::kInt, T::kInt, T::kInt}, flat::SetFlatFrame},
    {"GetFlatEndFrame", T::kInt, {T::kInt, T::kInt}, flat::GetFlatEndFrame},
    {"JumpToFlatLabel", T::kVoid, {T::kInt, T::kString, T::kInt}, flat::JumpToFlatLabel},
    {"SetFlatSurfaceArea",
     T::kBool,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt},
     flat::SetFlatSurfaceArea},
    {"GetFlatSurfaceArea",
     T::kVoid,
     {T::kInt, T::kRefInt, T::kRefInt, T::kRefInt, T::kRefInt, T::kInt},
     flat::GetFlatSurfaceArea},
    {"GetFlatCGCount", T::kInt, {T::kInt, T::kInt}, flat::GetFlatCGCount},
    {"GetFlatCGName", T::kVoid, {T::kRefString, T::kInt, T::kInt, T::kInt}, flat::GetFlatCGName},
    {"SetFlatCGReplacement",
     T::kVoid,
     {T::kInt, T::kString, T::kString, T::kInt},
     flat::SetFlatCGReplacement},
    {"GetFlatCGReplacement",
     T::kVoid,
     {T::kRefString, T::kInt, T::kString, T::kInt},
     flat::GetFlatCGReplacement},
    {"RemoveFlatCGReplacement",
     T::kVoid,
     {T::kInt, T::kString, T::kInt},
     flat::RemoveFlatCGReplacement},
    {"ClearFlatCGReplacements", T::kVoid, {T::kInt, T::kInt}, flat::ClearFlatCGReplacements},
    {"GetFlatSoundCount", T::kInt, {T::kInt, T::kInt}, flat::GetFlatSoundCount},
    {"GetFlatSoundName",
     T::kVoid,
     {T::kRefString, T::kInt, T::kInt, T::kInt},
     flat::GetFlatSoundName},
    {"SetFlatSoundReplacement",
     T::kVoid,
     {T::kInt, T::kString, T::kString, T::kInt},
     flat::SetFlatSoundReplacement},
    {"GetFlatSoundReplacement",
     T::kVoid,
     {T::kRefString, T::kInt, T::kString, T::kInt},
     flat::GetFlatSoundReplacement},
    {"RemoveFlatSoundReplacement",
     T::kVoid,
     {T::kInt, T::kString, T::kInt},
     flat::RemoveFlatSoundReplacement},
    {"ClearFlatSoundReplacements", T::kVoid, {T::kInt, T::kInt}, flat::ClearFlatSoundReplacements},
    {"SetFlatSpeed", T::kVoid, {T::kInt, T::kFloat, T::kInt}, flat::SetFlatSpeed},
    {"GetFlatSpeed", T::kFloat, {T::kInt, T::kInt}, flat::GetFlatSpeed},
    {"GetFlatFPS", T::kInt, {T::kInt, T::kInt}, flat::GetFlatFPS},
    {"GetFlatInfoText", T::kVoid, {T::kInt, T::kRefString, T::kInt}, flat::GetFlatInfoText},
    {"ExistsFlat", T::kBool, {T::kString}, flat::ExistsFlat},
};

}  // namespace

std::span<const hll::Function> FlatRows() { return kRows; }

}  // namespace partsengine::partslib
