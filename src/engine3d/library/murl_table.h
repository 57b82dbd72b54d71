// The MurlEngine script library: its table of 336 functions, the dispatcher and the row ranges
// the table is built from.
//
// Every function first runs the plug-in and instance checks (murl_checks.h: a bad number gives the
// function's failure answer and changes nothing); murl_constants.cpp holds the numbers that only
// write a constant. The rows are split by topic: plug-in functions, bones and skeletons, model
// queries, lights and effects, camera, background pictures, picking, emitters and object properties
// (murl_*_rows.cpp).
#pragma once

#include <cstdint>
#include <span>

#include "iface/library_table.h"

namespace murlengine {

const hll::LibraryTable& MurlEngineLibrary();
// Runs function `number`; false only for a number outside 0-335 (every position has a handler).
bool MurlEngineDispatch(int32_t number, intptr_t* arguments, intptr_t* result);

namespace murllib {

using T = hll::Type;

constexpr int32_t kFunctionCount = 336;

// An entry placed at one number over a range's absent row (the constants, the draw mode).
struct Placed {
  int32_t number;
  hll::Function function;
};

// The row ranges in number order, each defined in its own file. A row is {} only where a placed
// entry (a constant, the draw mode) takes its position.
std::span<const hll::Function> PluginRows();          // 0-7
std::span<const hll::Function> InstanceRows();        // 8-57
std::span<const hll::Function> MotionRows();          // 58-103
std::span<const hll::Function> BoneRows();            // 104-134
std::span<const hll::Function> ModelQueryRows();      // 135-157
std::span<const hll::Function> LightAndEffectRows();  // 158-168
std::span<const hll::Function> CameraRows();          // 169-271
std::span<const hll::Function> BackCgRows();          // 272-290
std::span<const hll::Function> PickingRows();         // 291-298
std::span<const hll::Function> PluginStateRows();     // 299-316
std::span<const hll::Function> EmitterRows();         // 317-335

// The bone drawings of the light and effect range (164, 165), defined with the bone rows.
bool DrawSkeleton(intptr_t* arguments, intptr_t* result);
bool DrawCollisionShapes(intptr_t* arguments, intptr_t* result);

// The model-object property rows of the emitter range (332-335), defined in their own file.
bool GetObjectFlag(intptr_t* arguments, intptr_t* result);
bool SetObjectFlag(intptr_t* arguments, intptr_t* result);
bool GetObjectFloat(intptr_t* arguments, intptr_t* result);
bool SetObjectFloat(intptr_t* arguments, intptr_t* result);

// Entries placed over absent rows of the ranges.
std::span<const Placed> ConstantEntries();
std::span<const Placed> DrawModeEntries();  // 228, 229

}  // namespace murllib

}  // namespace murlengine
