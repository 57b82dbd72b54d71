// The PartsEngine library's table, its dispatcher and the part lookups of its handlers.
#include "parts/library/parts_engine_library.h"

#include <array>

#include "iface/vm_access.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "parts/gui/parts_view.h"
#include "platform/check.h"

/*
 * How the table is made. The rows live in range files under this folder, one file per topic:
 * each defines its rows as a constexpr array of hll::Function in declaration order (name, result
 * and parameter types, handler) and answers it from the function that parts_engine_library.h
 * declares for the range. kRanges below lists every range by its first number and row count;
 * the table copies them in that order once, checking that each range fills exactly its place.
 *
 * Every row has its handler. A range's functions change in the range's own file (and handler
 * files beside it), keeping the order, the count, the names and the types.
 */
namespace partsengine {

namespace partslib {

namespace {

struct Range {
  int32_t first;
  int32_t count;
  std::span<const hll::Function> (*rows)();
};

constexpr Range kRanges[] = {
    {0, 21, PartsAndControllerRows}, {21, 8, SceneRows},        {29, 32, ActivityRows},
    {61, 13, MessageRows},           {74, 77, PropertyRows},    {151, 42, TreeAndKeyFrameRows},
    {193, 204, ControlRows},         {397, 90, SpriteKindRows}, {487, 32, FlatRows},
    {519, 24, ConstructionRows},     {543, 9, LayerRows},       {552, 11, StateRows},
};

using Rows = std::array<hll::Function, kFunctionCount>;

Rows BuildRows() {
  Rows rows{};
  int32_t next = 0;
  for (const Range& range : kRanges) {
    std::span<const hll::Function> part = range.rows();
    OMR_CHECK(range.first == next && part.size() == size_t(range.count));
    for (const hll::Function& function : part) {
      OMR_CHECK(function.handler && function.parameters.Valid());
      rows[size_t(next++)] = function;
    }
  }
  OMR_CHECK(next == kFunctionCount);
  return rows;
}

}  // namespace

CGUIPartsView* GetPlainView(int32_t number) {
  return static_cast<CGUIPartsView*>(Stack().GetPartsView(number));
}

CSprite* GetStateSprite(int32_t number, int32_t kind, int32_t state) {
  CGUIPartsView* view = GetPlainView(number);
  return view ? view->GetLLParts().GetSpriteOfType(kind, state) : nullptr;
}

void WriteInts(const std::vector<int32_t>& values, IVMArray* array) {
  WriteIntsToScriptArray(values, array);
}

}  // namespace partslib

const hll::LibraryTable& PartsEngineLibrary() {
  static const partslib::Rows s_rows = partslib::BuildRows();
  static const hll::LibraryTable s_table{"PartsEngine", s_rows};
  return s_table;
}

bool PartsEngineDispatch(int32_t number, intptr_t* arguments, intptr_t* result) {
  return PartsEngineLibrary().Call(number, arguments, result);
}

}  // namespace partsengine
