// The PartsEngine script library: its table and dispatcher, the lookups its handlers share, and
// the row ranges the table is built from.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "iface/library_slots.h"
#include "iface/library_table.h"

class IVMArray;

namespace partsengine {

class CGUIComponent;
class CGUIControllerStack;
class CGUIComponentList;
class CGUIEngine;
class CGUIPartsView;
class CGUIScene;

// The 563 rows, numbered as the program declares them.
const hll::LibraryTable& PartsEngineLibrary();
// Runs function `number`; false for a number outside the table or a row not built yet.
bool PartsEngineDispatch(int32_t number, intptr_t* arguments, intptr_t* result);

namespace partslib {

using T = hll::Type;

constexpr int32_t kFunctionCount = 563;

// The handler of a row whose function is not built yet: the call fails, so the VM reports it.
bool Unbuilt(intptr_t* arguments, intptr_t* result);

// The run's engine; the component makes it before any script runs.
CGUIEngine& Engine();
CGUIScene& MainScene();
CGUIControllerStack& Stack();
CGUIComponentList& List();

// Get or create: the part of a positive number, made under the current controller's main root
// when missing; null for 0 and below.
CGUIComponent* GetParts(int32_t number);
// Existing only: never creates a block or a part.
CGUIComponent* FindParts(int32_t number);
// Guarded: as GetParts, but a controller root is refused with the lock line.
CGUIComponent* GetGuardedParts(int32_t number);
// Typed view: the plain parts view of the part (a control view is replaced); null for 0 and
// below.
CGUIPartsView* GetPlainView(int32_t number);

// Collected ints into an out-array: one dimension of exactly those values; none collected leaves
// the array untouched.
void WriteInts(const std::vector<int32_t>& values, IVMArray* array);

// The row ranges, each in declaration order, defined in its own file.
std::span<const hll::Function> PartsAndControllerRows();  // 0-20
std::span<const hll::Function> SceneRows();               // 21-28
std::span<const hll::Function> ActivityRows();            // 29-60
std::span<const hll::Function> MessageRows();             // 61-73
std::span<const hll::Function> PropertyRows();            // 74-150
std::span<const hll::Function> TreeAndKeyFrameRows();     // 151-192
std::span<const hll::Function> ControlRows();             // 193-396
std::span<const hll::Function> SpriteKindRows();          // 397-486
std::span<const hll::Function> FlatRows();                // 487-518
std::span<const hll::Function> ConstructionRows();        // 519-542
std::span<const hll::Function> LayerRows();               // 543-551
std::span<const hll::Function> StateRows();               // 552-562

}  // namespace partslib

}  // namespace partsengine
