// The PartsEngine script library: its table and dispatcher, the lookups its handlers share, and
// the row ranges the table is built from.
//
// One rows file per range of numbers (*_rows.cpp). The control rows 193-396 reach every control
// through the controller stack's typed getters, one handler file per control group
// (control_calls.cpp, scroll_bar_calls.cpp, text_list_combo_calls.cpp, multi_text_calls.cpp) over
// the row shapes of control_shapes.h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "iface/library_slots.h"
#include "iface/library_table.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "platform/check.h"

class IVMArray;

namespace partsengine {

class CGUIPartsView;
class CSprite;

// The 563 rows, numbered as the program declares them.
const hll::LibraryTable& PartsEngineLibrary();
// Runs function `number`; false for a number outside the table or when its handler fails.
bool PartsEngineDispatch(int32_t number, intptr_t* arguments, intptr_t* result);

namespace partslib {

using T = hll::Type;

constexpr int32_t kFunctionCount = 563;

// The run's engine; the component makes it before any script runs. Inline: every call passes
// through these.
inline CGUIEngine& Engine() {
  CGUIEngine* engine = GetPartsEngine();
  OMR_CHECK(engine);
  return *engine;
}
inline CGUIScene& MainScene() { return Engine().GetMainScene(); }
inline CGUIControllerStack& Stack() { return MainScene().GetStack(); }
inline CGUIComponentList& List() { return Stack().GetList(); }

// Get or create: the part of a positive number, made under the current controller's main root
// when missing; null for 0 and below.
inline CGUIComponent* GetParts(int32_t number) { return number > 0 ? List().Get(number) : nullptr; }
// Existing only: never creates a block or a part.
inline CGUIComponent* FindParts(int32_t number) {
  return number > 0 ? List().Find(number) : nullptr;
}
// Guarded: as GetParts, but a controller root is refused with the lock line.
inline CGUIComponent* GetGuardedParts(int32_t number) {
  return number > 0 ? Stack().GetComponent(number) : nullptr;
}
// Typed view: the plain parts view of the part (a control view is replaced); null for 0 and
// below.
CGUIPartsView* GetPlainView(int32_t number);
// Typed view of a sprite kind (11-22): the plain parts view whose slot of the state holds a
// sprite of that kind (a sprite of another kind is replaced); null for 0 and below, a state
// outside 0-3 or a kind that has no sprite.
CSprite* GetStateSprite(int32_t number, int32_t kind, int32_t state);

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
