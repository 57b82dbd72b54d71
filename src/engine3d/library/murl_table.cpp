// The MurlEngine table and its dispatcher.
#include "engine3d/library/murl_table.h"

#include <array>

#include "platform/check.h"

/*
 * The rows live in range files beside this one, each a constexpr array of hll::Function in
 * number order (name, result and parameter types, handler). kRanges lists every range by its
 * first number and row count; the table copies them once, checking each fills exactly its place,
 * then places the constant entries and the draw mode over rows their range leaves absent, and
 * checks that no position is left without a handler.
 */
namespace murlengine {

namespace murllib {

namespace {

struct Range {
  int32_t first;
  int32_t count;
  std::span<const hll::Function> (*rows)();
};

constexpr Range kRanges[] = {
    {0, 8, PluginRows},         {8, 50, InstanceRows},     {58, 46, MotionRows},
    {104, 31, BoneRows},        {135, 23, ModelQueryRows}, {158, 11, LightAndEffectRows},
    {169, 103, CameraRows},     {272, 19, BackCgRows},     {291, 8, PickingRows},
    {299, 18, PluginStateRows}, {317, 19, EmitterRows},
};

using Rows = std::array<hll::Function, kFunctionCount>;

Rows BuildRows() {
  Rows rows{};
  int32_t next = 0;
  for (const Range& range : kRanges) {
    std::span<const hll::Function> part = range.rows();
    OMR_CHECK(range.first == next && part.size() == size_t(range.count));
    for (const hll::Function& function : part) {
      OMR_CHECK(function.parameters.Valid());
      rows[size_t(next++)] = function;
    }
  }
  OMR_CHECK(next == kFunctionCount);
  for (auto placed : {ConstantEntries(), DrawModeEntries()}) {
    for (const Placed& entry : placed) {
      OMR_CHECK(entry.number >= 0 && entry.number < kFunctionCount);
      OMR_CHECK(entry.function.handler && !rows[size_t(entry.number)].handler);
      rows[size_t(entry.number)] = entry.function;
    }
  }
  // Every number of the range is served: the dispatcher refuses only numbers outside it.
  for (const hll::Function& row : rows) OMR_CHECK(row.handler);
  return rows;
}

}  // namespace

}  // namespace murllib

const hll::LibraryTable& MurlEngineLibrary() {
  static const murllib::Rows s_rows = murllib::BuildRows();
  static const hll::LibraryTable s_table{"MurlEngine", s_rows};
  return s_table;
}

bool MurlEngineDispatch(int32_t number, intptr_t* arguments, intptr_t* result) {
  return MurlEngineLibrary().Call(number, arguments, result);
}

}  // namespace murlengine
